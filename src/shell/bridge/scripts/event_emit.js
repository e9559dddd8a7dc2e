// Delivers one event to the listeners of this document whose ids are given.
;(function () {
  const deliver = window['__internal_unstable_listeners_function_id__']
  deliver && deliver({ event: __TEMPLATE_event__, payload: __RAW_payload__ }, __TEMPLATE_ids__)
})()
