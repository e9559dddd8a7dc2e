// Message channel: window.ipc.postMessage(text) hands a text to the native message handler
// "ipc". The handler exists only in a script world of the bridge's own (message_channel_world.js
// holds it), so page code of no frame, this one's included, can post to it or replace it.
// Texts cross to that world as events on a relay node made here: it is never in the document,
// so page code can neither listen on it nor see its events pass, and it is handed to the other
// world only at document start, before any page script runs. WebKit runs the two worlds'
// scripts in either order, so whichever comes second completes the hand-over: if that world is
// not there yet, this script waits for its request, which must carry the handshake secret both
// scripts were rendered with (page code cannot make it, so it can never get the relay).
// Every built-in used later is taken now, so nothing the page replaces is ever called.
;(function () {
  'use strict'
  const handshake = __TEMPLATE_handshake__
  const dispatch = EventTarget.prototype.dispatchEvent
  const addListener = EventTarget.prototype.addEventListener
  const removeListener = EventTarget.prototype.removeEventListener
  const detailOf = Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get
  const apply = Reflect.apply
  const createObject = Object.create
  const CustomEventType = window.CustomEvent
  const MouseEventType = window.MouseEvent
  const reportError = console.error
  const relay = document.createElement('span')
  let handedOver = false
  let reported = false

  // True if the other world took the relay (it cancels the event).
  function offerRelay() {
    const init = createObject(null)
    init.relatedTarget = relay
    init.cancelable = true
    return !apply(dispatch, document, [new MouseEventType('shell-message-channel', init)])
  }

  function onRequest(event) {
    let detail
    try {
      detail = apply(detailOf, event, [])
    } catch (_) {
      return // not a CustomEvent
    }
    if (detail !== handshake) return
    apply(removeListener, document, ['shell-message-channel-request', onRequest, true])
    handedOver = offerRelay()
  }

  handedOver = offerRelay()
  if (!handedOver) apply(addListener, document, ['shell-message-channel-request', onRequest, true])

  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: function postMessage(message) {
        if (!handedOver) {
          if (!reported) {
            reported = true
            apply(reportError, console, ['The message channel has no native end in this document: what is posted to it is dropped.'])
          }
          return
        }
        const init = createObject(null)
        init.detail = message
        apply(dispatch, relay, [new CustomEventType('message', init)])
      }
    })
  })
})()
