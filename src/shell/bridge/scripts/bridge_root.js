// Bridge root: the isShell flag and the bridge object, whose only ordinary member is plugins.
;(function () {
  'use strict'
  Object.defineProperty(window, 'isShell', { value: true })
  if (!window.__SHELL_INTERNALS__) {
    Object.defineProperty(window, '__SHELL_INTERNALS__', { value: { plugins: {} } })
  }
})()
