// The page scripts' payload encoder (payload_encoder.js), run in a bare script context: its
// JSON text must be the text of the plain encoder that turned byte arrays into JS arrays
// (JSON.stringify with that replacer, below) for every kind of value, and page code that
// replaces built-ins after document start must not change it.
'use strict'
const assert = require('node:assert')
const fs = require('node:fs')
const path = require('node:path')
const vm = require('node:vm')

const source = fs.readFileSync(path.join(process.argv[2], 'payload_encoder.js'), 'utf8')

const plainEncoder = `(function () {
  function replacer(key, value) {
    if (value instanceof Map) return Object.fromEntries(value)
    if (value instanceof Uint8Array) return Array.from(value)
    if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value))
    if (typeof value === 'object' && value !== null && '__SHELL_TO_IPC_KEY__' in value) {
      return value.__SHELL_TO_IPC_KEY__()
    }
    return value
  }
  return (payload) => JSON.stringify(payload, replacer)
})()`

// A context whose random source draws `draws` (the nonce), with both encoders of its realm.
function load(draws) {
  const context = vm.createContext({
    // Node's own, under a class of this context's: the page replaces its members.
    TextDecoder: class extends TextDecoder {},
    crypto: {
      getRandomValues(array) {
        for (let i = 0; i < array.length; i++) array[i] = draws[i]
        return array
      }
    }
  })
  return {
    context,
    encode: vm.runInContext(source, context),
    plain: vm.runInContext(plainEncoder, context),
    run: (code) => vm.runInContext(code, context)
  }
}

// What either encoder gives: the text (or undefined), or the kind of error thrown.
function outcome(encode, value) {
  try {
    const encoded = encode(value)
    return typeof encoded === 'object' ? encoded.data : encoded
  } catch (error) {
    return 'throws ' + error.constructor.name
  }
}

// Values made in the context's realm, as a page makes them; the placeholder of this document
// is shell-bytes-1-2-3-4, and the strings around it have other nonces or are near it.
const cases = `(function () {
  const pattern = (length) => Uint8Array.from({ length }, (_, i) => (i * 7) % 256)
  const big = pattern(200003)
  const buffer = pattern(16).buffer
  class Pixels extends Uint8Array {}
  const detached = new Uint8Array(4)
  return {
    'small bytes': { rgba: new Uint8Array([0, 1, 255]), width: 1 },
    'empty bytes, empty buffer, empty array': [new Uint8Array(0), new ArrayBuffer(0), [], {}],
    'a view into a buffer': { part: new Uint8Array(buffer, 3, 5) },
    'a buffer': { whole: buffer },
    'bytes over several chunks, and a view into them at an offset': {
      big, view: new Uint8Array(big.buffer, 1, 150001)
    },
    'the same bytes twice': [big, big],
    'bytes of whole chunks, and of one byte more': [pattern(131072), pattern(65537)],
    'every byte value': { all: Uint8Array.from({ length: 256 }, (_, i) => 255 - i) },
    'nested bytes': [[new Uint8Array([3])], { x: { y: new ArrayBuffer(2) } }],
    'a Map with bytes': new Map([['a', new Uint8Array([1, 2])], ['b', [new Uint8Array(0)]]]),
    'a Map with bytes as keys': new Map([[new Uint8Array([9, 8]), 1]]),
    'a Map inside a Map': { m: new Map([['inner', new Map([['b', new ArrayBuffer(1)]])]]) },
    'a DataView is an object without members': { view: new DataView(new ArrayBuffer(4)) },
    'other typed arrays are objects of their elements': {
      i16: new Int16Array([-1, 2]), f32: new Float32Array([0.5]),
      clamped: new Uint8ClampedArray([7, 300]), u16: new Uint16Array(0)
    },
    'a subclass of Uint8Array': { p: new Pixels([4, 5]) },
    'bytes from a shared buffer': { s: new Uint8Array(new SharedArrayBuffer(3)) },
    'strings like placeholders': {
      a: 'shell-bytes-5-6-7-8', b: 'shell-bytes-1-2-3-', c: '"shell-bytes-1-2-3-5"',
      d: 'shell-bytes-1-2-3-44', e: 'x"shell-bytes-4-3-2-1', f: 'shell-bytes-1-2-3-4\\\\',
      'shell-bytes-0-0-0-0': new Uint8Array([1]), list: ['shell-bytes-', new Uint8Array([2])]
    },
    'a key to IPC gives bytes': { __SHELL_TO_IPC_KEY__: () => ({ data: new Uint8Array([6]) }) },
    'toJSON gives bytes': { toJSON: () => new Uint8Array([1, 2]) },
    'bytes with their own toJSON': { b: Object.assign(new Uint8Array(1), { toJSON: () => 'own' }) },
    'bytes beside dropped members': [new Uint8Array([1]), undefined, () => 0, { u: undefined }],
    'a number array stays numbers': { n: [0, 1.5, -2, 1e21] },
    'nothing to encode': undefined,
    'a function': () => 0,
    'not bytes, only their prototype': { fake: Object.create(Uint8Array.prototype) },
    'a detached byte array': { detached, detach: () => detached.buffer },
    'a cycle': (() => { const o = { b: new Uint8Array(1) }; o.self = o; return o })(),
    'a bigint': { b: new Uint8Array(1), n: 1n }
  }
})()`

{
  const { encode, plain, run } = load([1, 2, 3, 4])
  const table = run(cases)
  // Detached here, where the context has no structured clone of its own.
  structuredClone(table['a detached byte array'].detach(), {
    transfer: [table['a detached byte array'].detach()]
  })
  for (const [name, value] of Object.entries(table)) {
    const expected = outcome(plain, value)
    assert.strictEqual(outcome(encode, value), expected, name)
  }
  assert.strictEqual(outcome(encode, table['small bytes']), '{"rgba":[0,1,255],"width":1}')
  assert.strictEqual(outcome(encode, table['a detached byte array']), 'throws TypeError')
  assert.strictEqual(outcome(encode, table['not bytes, only their prototype']), 'throws TypeError')
}

// Binary data travels as it is, the same object; everything else as JSON text.
{
  const { encode, run } = load([1, 2, 3, 4])
  for (const code of ['new Uint8Array(2)', 'new ArrayBuffer(2)', 'new DataView(new ArrayBuffer(2))',
    'new Float64Array(1)']) {
    const value = run(code)
    const encoded = encode(value)
    assert.strictEqual(encoded.contentType, 'application/octet-stream', code)
    assert.strictEqual(encoded.data, value, code)
  }
  assert.strictEqual(encode([1]).contentType, 'application/json')
}

// Built-ins that page code replaces after document start change nothing, and none of the
// replacements ever runs while a payload is encoded.
{
  const { encode, run } = load([1, 2, 3, 4])
  const payload = run(`({ rgba: Uint8Array.from({ length: 70000 }, (_, i) => i % 256),
    m: new Map([['b', new ArrayBuffer(2)]]), s: 'x' })`)
  const expected = encode(payload).data
  const calls = run(`
    const calls = new Set()
    const spy = (name) => function () { calls.add(name); return 'page' }
    const typedArrayPrototype = Object.getPrototypeOf(Uint8Array.prototype)
    for (const name of ['buffer', 'byteOffset', 'length']) {
      Object.defineProperty(typedArrayPrototype, name, { get: spy(name), configurable: true })
    }
    typedArrayPrototype.join = spy('join')
    Uint8Array.prototype.join = spy('own join')
    Array.from = spy('Array.from')
    Array.prototype.join = spy('Array join')
    Object.fromEntries = spy('fromEntries')
    Object.create = spy('Object.create')
    Object.getOwnPropertyDescriptor = spy('getOwnPropertyDescriptor')
    Reflect.apply = spy('Reflect.apply')
    String.prototype.indexOf = spy('indexOf')
    String.prototype.slice = spy('slice')
    JSON.stringify = spy('stringify')
    crypto.getRandomValues = spy('getRandomValues')
    TextDecoder.prototype.decode = spy('decode')
    TextDecoder = spy('TextDecoder')
    for (const index of ['0', '1']) {
      Object.defineProperty(Object.prototype, index, { set: spy('setter ' + index) })
    }
    calls`)
  assert.strictEqual(encode(payload).data, expected)
  assert.deepStrictEqual([...calls], [])
}

// The payload of 30e6 bytes, whose JS array of numbers took the plain encoder seconds, is
// encoded whole.
{
  const { encode, run } = load([1, 2, 3, 4])
  const text = encode(run('({ rgba: new Uint8Array(30e6).fill(255), width: 1 })')).data
  assert.strictEqual(text.length, '{"rgba":[],"width":1}'.length + 4 * 30e6 - 1)
  assert.ok(text.startsWith('{"rgba":[255,255,') && text.endsWith(',255,255],"width":1}'))
}
