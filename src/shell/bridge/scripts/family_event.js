// Event family: unregisterListener drops the page callback of one listener; the page then
// calls the family's unlisten command for the native side. A missing record is passed over.
;(function () {
  'use strict'
  const listenersName = '__internal_unstable_listeners_object_id__'
  Object.defineProperty(window, '__SHELL_EVENT_PLUGIN_INTERNALS__', {
    value: Object.freeze({
      unregisterListener: function (event, eventId) {
        const registry = window[listenersName]
        const listeners = registry && registry[event]
        const listener = listeners && listeners[eventId]
        if (listener) window.__SHELL_INTERNALS__.unregisterCallback(listener.handlerId)
      }
    })
  })
})()
