(function () {
  'use strict'
  // Taken at document start, before any page script can replace them.
  const stringify = JSON.stringify
  const isView = ArrayBuffer.isView
  const fromEntries = Object.fromEntries
  const createObject = Object.create
  const apply = Reflect.apply
  const MapType = Map
  const Uint8ArrayType = Uint8Array
  const ArrayBufferType = ArrayBuffer
  const typedArrayPrototype = Object.getPrototypeOf(Uint8Array.prototype)
  const ownGetter = (name) => Object.getOwnPropertyDescriptor(typedArrayPrototype, name).get
  const viewBuffer = ownGetter('buffer')
  const viewLength = ownGetter('length')
  const joinElements = typedArrayPrototype.join
  const findText = String.prototype.indexOf
  const sliceText = String.prototype.slice
  const TextDecoderType = TextDecoder
  const decodeText = TextDecoderType.prototype.decode
  const decoder = new TextDecoderType()

  // Bytes travel in the JSON text as an array of decimal numbers. Building that array in JS
  // first (Array.from) costs a JS value per byte, so the replacer puts a placeholder string
  // in each byte array's place, and the numbers are written once the text is done. The
  // placeholder holds a random value of this document that no page code ever sees (the
  // placeholder reaches only stringify), so no page string can equal it.
  const nonce = new Uint32Array(4)
  crypto.getRandomValues(nonce)
  const placeholder = 'shell-bytes-' + Array.prototype.join.call(nonce, '-')
  const quotedPlaceholder = '"' + placeholder + '"'

  // The number text is written as ASCII into a buffer of the encoder's own (at most four
  // characters a byte) and decoded a chunk at a time: in the web view 30e6 bytes take about
  // 150 ms this way and about 670 ms with the engine's join, which makes a string per
  // element. A short array is still joined: setting up the buffer would cost more.
  const chunkBytes = 65536
  const shortBytes = 64

  function numberText(bytes) {
    // The getter and join refuse what is not a usable byte array (another object with the
    // prototype, a detached buffer), as Array.from did.
    const length = apply(viewLength, bytes, [])
    if (length <= shortBytes) return apply(joinElements, bytes, [','])
    const digits = new Uint8ArrayType(4 * (length < chunkBytes ? length : chunkBytes))
    const digitsBuffer = apply(viewBuffer, digits, [])
    let text = ''
    for (let start = 0; start < length; start += chunkBytes) {
      const end = length - start < chunkBytes ? length : start + chunkBytes
      let at = 0
      for (let i = start; i < end; i++) {
        const value = bytes[i]
        if (value >= 100) {
          const hundreds = (value / 100) | 0
          const rest = value - hundreds * 100
          const tens = (rest / 10) | 0
          digits[at] = 48 + hundreds
          digits[at + 1] = 48 + tens
          digits[at + 2] = 48 + rest - tens * 10
          at += 3
        } else if (value >= 10) {
          const tens = (value / 10) | 0
          digits[at] = 48 + tens
          digits[at + 1] = 48 + value - tens * 10
          at += 2
        } else {
          digits[at++] = 48 + value
        }
        digits[at++] = 44 // ','
      }
      // The last chunk without its final comma.
      const used = new Uint8ArrayType(digitsBuffer, 0, end === length ? at - 1 : at)
      const piece = apply(decodeText, decoder, [used])
      text = start === 0 ? piece : text + piece
    }
    return text
  }

  function encodeJson(payload) {
    // Per call: page code run by stringify (toJSON, getters) may itself make a call.
    const found = createObject(null)
    let count = 0
    function replacer(key, value) {
      if (value instanceof MapType) return fromEntries(value)
      if (value instanceof Uint8ArrayType) {
        found[count++] = numberText(value)
        return placeholder
      }
      if (value instanceof ArrayBufferType) {
        found[count++] = numberText(new Uint8ArrayType(value))
        return placeholder
      }
      if (typeof value === 'object' && value !== null && '__SHELL_TO_IPC_KEY__' in value) {
        return value.__SHELL_TO_IPC_KEY__()
      }
      return value
    }
    const text = stringify(payload, replacer)
    if (count === 0) return text
    // Placeholders come out in the order the replacer gave them.
    let out = ''
    let position = 0
    for (let index = 0; index < count; index++) {
      const at = apply(findText, text, [quotedPlaceholder, position])
      out += apply(sliceText, text, [position, at]) + '[' + found[index] + ']'
      position = at + quotedPlaceholder.length
    }
    return out + apply(sliceText, text, [position])
  }

  // Binary data travels as it is; everything else, plain arrays included, as JSON text.
  return function encodePayload(payload) {
    if (payload instanceof ArrayBufferType || isView(payload)) {
      return { contentType: 'application/octet-stream', data: payload }
    }
    return { contentType: 'application/json', data: encodeJson(payload) }
  }
})()
