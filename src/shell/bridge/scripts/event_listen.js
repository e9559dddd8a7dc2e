// Registers one page listener in this document's listener registry: event name -> event id ->
// {target, handlerId}. The registry and each event's map are read-only and have no prototype,
// so no event name can reach Object.prototype; a record can be replaced by a later listen.
;(function () {
  const registryName = '__internal_unstable_listeners_object_id__'
  const event = __TEMPLATE_event__
  if (window[registryName] === undefined) {
    Object.defineProperty(window, registryName, { value: Object.create(null) })
  }
  const registry = window[registryName]
  if (registry[event] === undefined) {
    Object.defineProperty(registry, event, { value: Object.create(null) })
  }
  Object.defineProperty(registry[event], __TEMPLATE_event_id__, {
    value: { target: __TEMPLATE_target__, handlerId: __TEMPLATE_handler__ },
    configurable: true
  })
})()
