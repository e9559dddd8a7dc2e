// The page's callback registry (core.js), run in a bare script context with a scripted random
// source: ids are what the source draws, except that an id still in use is drawn again.
'use strict'
const assert = require('node:assert')
const fs = require('node:fs')
const path = require('node:path')
const vm = require('node:vm')

const source = fs
  .readFileSync(path.join(process.argv[2], 'core.js'), 'utf8')
  .replaceAll('__TEMPLATE_os_name__', '"linux"')
  .replaceAll('__TEMPLATE_fixed_scheme__', '"shell"')

// The source hands out `draws` first, then distinct values above any the tests script, so an
// id drawn beyond the script shows as an unexpected id. `sourceCalls` counts the draws of a
// batch of ids from the source.
function load(draws) {
  const internals = {}
  let unscripted = 1000000
  const crypto = {
    getRandomValues(array) {
      internals.sourceCalls = (internals.sourceCalls || 0) + 1
      for (let i = 0; i < array.length; i++) {
        array[i] = draws.length > 0 ? draws.shift() : unscripted++
      }
      return array
    }
  }
  const window = { __SHELL_INTERNALS__: internals, crypto, encodeURIComponent }
  vm.runInNewContext(source, { window, setTimeout, console })
  return internals
}

// Two live callbacks never share an id, so each answer reaches its own call.
{
  const internals = load([7, 7, 7, 9])
  const seen = []
  const first = internals.transformCallback((data) => seen.push(['first', data]), true)
  const second = internals.transformCallback((data) => seen.push(['second', data]), true)
  assert.deepStrictEqual([first, second], [7, 9])
  internals.runCallback(second, 2)
  internals.runCallback(first, 1)
  assert.deepStrictEqual(seen, [['second', 2], ['first', 1]])
  assert.strictEqual(internals.callbacks.size, 0)
}

// An id is free again once its once-callback ran or was unregistered.
{
  const internals = load([7, 7, 7])
  internals.runCallback(internals.transformCallback(() => {}, true), null)
  assert.strictEqual(internals.transformCallback(() => {}, false), 7)
  internals.unregisterCallback(7)
  assert.strictEqual(internals.transformCallback(() => {}, false), 7)
}

// Ids come from the random source a batch at a time, and a new batch is drawn when one runs
// out; a hundred live callbacks all get ids of their own.
{
  const internals = load([])
  const ids = new Set()
  for (let i = 0; i < 100; i++) ids.add(internals.transformCallback(() => {}, false))
  assert.strictEqual(ids.size, 100)
  assert.strictEqual(internals.sourceCalls, 2)
}

// invoke sends one message per call with two ids of its own. The callback's answer resolves
// the call and the error's rejects it; either frees both ids. A call made before ipc exists
// is handed over once it does.
;(async function () {
  const internals = load([5, 6, 8, 9])
  const sent = []
  internals.ipc = (message) => sent.push(message)
  const answered = internals.invoke('plugin:app|version', { a: 1 })
  const refused = internals.invoke('plugin:app|name')
  // As text: the default payload is an object of the script's own realm.
  assert.deepStrictEqual(
    sent.map((m) => JSON.stringify([m.cmd, m.callback, m.error, m.payload])),
    ['["plugin:app|version",5,6,{"a":1}]', '["plugin:app|name",8,9,{}]']
  )
  internals.runCallback(5, '1.0.0')
  internals.runCallback(9, 'refused')
  assert.strictEqual(await answered, '1.0.0')
  await assert.rejects(refused, (reason) => reason === 'refused')
  assert.strictEqual(internals.callbacks.size, 0)

  const early = load([])
  const call = early.invoke('plugin:app|version')
  const handedOver = []
  early.ipc = (message) => handedOver.push(message)
  await new Promise((resolve) => setTimeout(resolve, 120))
  assert.strictEqual(handedOver.length, 1)
  early.runCallback(handedOver[0].callback, 'late')
  assert.strictEqual(await call, 'late')
  assert.strictEqual(early.callbacks.size, 0)
})()
