// Event delivery: the function that the shell's event scripts call with an event and the ids
// of the listeners to run.
;(function () {
  'use strict'
  const listenersName = '__internal_unstable_listeners_object_id__'
  Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
    value: function (eventData, ids) {
      const registry = window[listenersName]
      const listeners = (registry && registry[eventData.event]) || []
      for (const id of ids) {
        const listener = listeners[id]
        if (listener) {
          eventData.id = id
          window.__SHELL_INTERNALS__.runCallback(listener.handlerId, eventData)
        }
      }
    }
  })
})()
