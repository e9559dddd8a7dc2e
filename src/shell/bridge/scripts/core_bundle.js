// Core bundle: prototype freeze, pattern, routing, core, event delivery, channel delivery, in
// this order.
;(function () {
  'use strict'
  __RAW_freeze_prototype__
  __RAW_pattern__
  __RAW_routing__
  __RAW_core__
  __RAW_event_delivery__
  __RAW_channel_delivery__
})()
