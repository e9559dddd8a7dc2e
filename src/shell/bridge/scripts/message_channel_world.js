// The message channel's native end: the only script of the bridge's own script world, main
// frame only. The web view's message handler "ipc" is registered for this world alone, so page
// code, which runs in the page's world, finds no window.webkit in any frame, and sub-frames run
// nothing in this world. message_channel.js, in the page's world, hands over its relay node at
// document start (see there): each text dispatched on it is posted.
;(function () {
  'use strict'
  const handshake = __TEMPLATE_handshake__
  const handler = window.webkit.messageHandlers.ipc
  const post = handler.postMessage.bind(handler)

  function takeRelay(event) {
    document.removeEventListener('shell-message-channel', takeRelay, true)
    event.preventDefault()
    event.relatedTarget.addEventListener('message', function (message) {
      post(message.detail)
    })
  }

  document.addEventListener('shell-message-channel', takeRelay, true)
  // Answered at once if message_channel.js ran first; otherwise its offer comes when it runs.
  document.dispatchEvent(new CustomEvent('shell-message-channel-request', { detail: handshake }))
})()
