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

function load(draws) {
  const internals = {}
  const crypto = {
    getRandomValues(array) {
      assert.ok(draws.length > 0, 'more ids drawn than the test scripted')
      array[0] = draws.shift()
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
