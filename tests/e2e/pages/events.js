// Shared by the event pages: the event family as a page uses it, through the bridge.
;(function () {
  'use strict'
  const internals = window.__SHELL_INTERNALS__
  window.pageEvents = Object.freeze({
    // Listens for `event` with `target`; `onEvent` gets {event, payload, id}. Resolves with the
    // event id.
    listen: function (event, target, onEvent) {
      const handler = internals.transformCallback(onEvent)
      return internals.invoke('plugin:event|listen',
                              { event: event, target: target, handler: handler })
    },
    // Drops the page callback, then the shell's listener.
    unlisten: function (event, id) {
      window.__SHELL_EVENT_PLUGIN_INTERNALS__.unregisterListener(event, id)
      return internals.invoke('plugin:event|unlisten', { event: event, eventId: id })
    },
    emit: function (event, payload) {
      return internals.invoke('plugin:event|emit', payload === undefined
        ? { event: event } : { event: event, payload: payload })
    },
    emitTo: function (target, event, payload) {
      return internals.invoke('plugin:event|emit_to',
                              { target: target, event: event, payload: payload })
    }
  })
})()
