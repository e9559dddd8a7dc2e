// Shared by the bridge pages: the page's console warnings, in window.warnings (the bridge warns
// when it falls back to the message channel, and when a callback id is unknown).
;(function () {
  'use strict'
  window.warnings = []
  const keptWarn = console.warn.bind(console)
  console.warn = function (...args) {
    window.warnings.push(args.map(probe.describe).join(' '))
    keptWarn(...args)
  }
})()
