// Routing: ipc(message) sends a call message the way the page pattern says. Only the direct
// pattern exists in this shell, so there is no isolation frame to route through.
;(function () {
  'use strict'
  const internals = window.__SHELL_INTERNALS__
  const pattern = internals.__SHELL_PATTERN__.pattern
  function ipc(message) {
    if (pattern === 'brownfield') {
      internals.postMessage(message)
    } else if (pattern === 'error') {
      console.error('The page bridge found a pattern object that is an error.')
    } else {
      console.error('The page bridge found no pattern that it understands: ' + pattern)
    }
  }
  Object.defineProperty(internals, 'ipc', { value: Object.freeze(ipc) })
})()
