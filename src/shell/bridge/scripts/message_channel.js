// Message channel: window.ipc.postMessage(text) hands a text to the native message handler
// "ipc". The handler and its postMessage are taken now, at document start, so a page that
// later replaces window.webkit or the handler's prototype cannot see what the bridge posts.
;(function () {
  'use strict'
  const handler = window.webkit.messageHandlers.ipc
  const post = handler.postMessage.bind(handler)
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: function postMessage(message) {
        post(message)
      }
    })
  })
})()
