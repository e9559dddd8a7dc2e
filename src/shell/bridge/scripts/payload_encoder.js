(function () {
  'use strict'
  // Taken at document start, before any page script can replace them.
  const stringify = JSON.stringify
  const isView = ArrayBuffer.isView
  const fromEntries = Object.fromEntries
  const arrayFrom = Array.from
  const MapType = Map
  const Uint8ArrayType = Uint8Array
  const ArrayBufferType = ArrayBuffer

  function replacer(key, value) {
    if (value instanceof MapType) return fromEntries(value)
    if (value instanceof Uint8ArrayType) return arrayFrom(value)
    if (value instanceof ArrayBufferType) return arrayFrom(new Uint8ArrayType(value))
    if (typeof value === 'object' && value !== null && '__SHELL_TO_IPC_KEY__' in value) {
      return value.__SHELL_TO_IPC_KEY__()
    }
    return value
  }

  // Binary data travels as it is; everything else, plain arrays included, as JSON text.
  return function encodePayload(payload) {
    if (payload instanceof ArrayBufferType || isView(payload)) {
      return { contentType: 'application/octet-stream', data: payload }
    }
    return { contentType: 'application/json', data: stringify(payload, replacer) }
  }
})()
