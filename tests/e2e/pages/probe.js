// Shared by the web-content and bridge pages. Everything is taken when this file runs, in the
// page's head, so reports still reach the harness after a page replaces fetch or JSON.
;(function () {
  'use strict'
  const keptFetch = window.fetch.bind(window)
  const keptStringify = JSON.stringify
  const keptSetTimeout = window.setTimeout.bind(window)
  const KeptPromise = Promise
  const keptThen = Promise.prototype.then
  const keptCall = Function.prototype.call.bind(Function.prototype.call)

  function describe(value) {
    if (typeof value === 'string') return value
    if (value instanceof Error) return value.name + ': ' + value.message
    try {
      return keptStringify(value)
    } catch (e) {
      return String(value)
    }
  }

  window.probe = Object.freeze({
    describe: describe,
    report: function (value) {
      return keptFetch('/report', { method: 'POST', body: keptStringify(value) })
    },
    // {state: "resolved" | "rejected" | "pending", value}: how `promise` stands after `ms`.
    settle: function (promise, ms) {
      return new KeptPromise(function (resolve) {
        keptCall(
          keptThen,
          promise,
          function (value) {
            resolve({ state: 'resolved', value: value })
          },
          function (reason) {
            resolve({ state: 'rejected', value: describe(reason) })
          }
        )
        keptSetTimeout(function () {
          resolve({ state: 'pending' })
        }, ms)
      })
    },
    sleep: function (ms) {
      return new KeptPromise(function (resolve) {
        keptSetTimeout(resolve, ms)
      })
    },
    // A random id per document: tells a reload or navigation from the same document.
    documentId: Math.random().toString(36).slice(2)
  })
})()
