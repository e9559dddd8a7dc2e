// Zoom hotkeys: Ctrl with minus, equals or plus, or 0, and Ctrl with the wheel, zoom the page
// (Ctrl stands in for the Command key of macOS).
;(function () {
  'use strict'
  const step = 0.2
  const minimum = 0.2
  const maximum = 10
  let zoom = 1

  function apply(level) {
    zoom = Math.min(maximum, Math.max(minimum, level))
    window.__SHELL_INTERNALS__.invoke('plugin:webview|set_webview_zoom', { value: zoom })
  }

  window.addEventListener('keydown', function (event) {
    if (!event.ctrlKey) return
    if (event.key === '-') apply(zoom - step)
    else if (event.key === '=' || event.key === '+') apply(zoom + step)
    else if (event.key === '0') apply(1)
  })

  window.addEventListener(
    'wheel',
    function (event) {
      if (!event.ctrlKey) return
      event.preventDefault()
      apply(event.deltaY < 0 ? zoom + step : zoom - step)
    },
    { passive: false }
  )
})()
