// Window family: elements with data-shell-drag-region drag the window; on macOS a double
// click on one toggles maximisation, provided the pointer did not move.
;(function () {
  'use strict'
  const osName = __TEMPLATE_os_name__
  const attribute = 'data-shell-drag-region'
  let pressX = 0
  let pressY = 0

  function isDragRegion(event) {
    const target = event.target
    if (!target || typeof target.getAttribute !== 'function') return false
    const value = target.getAttribute(attribute)
    return value !== null && value !== 'false'
  }

  document.addEventListener('mousedown', function (event) {
    if (!isDragRegion(event) || event.button !== 0) return
    if (event.detail !== 1 && event.detail !== 2) return
    if (osName === 'macos' && event.detail === 2) {
      pressX = event.clientX
      pressY = event.clientY
      return
    }
    event.preventDefault()
    event.stopImmediatePropagation()
    window.__SHELL_INTERNALS__.invoke('plugin:window|start_dragging')
  })

  if (osName === 'macos') {
    document.addEventListener('mouseup', function (event) {
      if (!isDragRegion(event) || event.button !== 0 || event.detail !== 2) return
      if (event.clientX === pressX && event.clientY === pressY) {
        window.__SHELL_INTERNALS__.invoke('plugin:window|internal_toggle_maximize')
      }
    })
  }
})()
