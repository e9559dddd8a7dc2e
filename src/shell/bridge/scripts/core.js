// Core: convertFileSrc, the callback registry and invoke.
;(function () {
  'use strict'
  const internals = window.__SHELL_INTERNALS__
  const osName = __TEMPLATE_os_name__
  const fixedScheme = __TEMPLATE_fixed_scheme__
  // The transport builds its request address with convertFileSrc, so the encoder is taken now.
  const encodeComponent = window.encodeURIComponent
  const randomValues = window.crypto.getRandomValues.bind(window.crypto)
  const Uint32ArrayType = Uint32Array

  function define(name, value) {
    Object.defineProperty(internals, name, { value: value })
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    const path = encodeComponent(filePath)
    return osName === 'windows' || osName === 'android'
      ? fixedScheme + '://' + protocol + '.localhost/' + path
      : protocol + '://localhost/' + path
  }

  const callbacks = new Map()

  // Drawn again while taken: a second callback under a live id would replace the first, and
  // the call waiting on it would never settle (likely enough with a thousand calls in flight).
  function newId() {
    let id
    do {
      id = randomId()
    } while (callbacks.has(id))
    return id
  }

  // Drawn from the system's random source a batch at a time: a draw (and an array) per id
  // cost more than the rest of a call's bookkeeping.
  const idBatch = new Uint32ArrayType(64)
  let idBatchNext = idBatch.length

  function randomId() {
    if (idBatchNext === idBatch.length) {
      randomValues(idBatch)
      idBatchNext = 0
    }
    return idBatch[idBatchNext++]
  }

  function unregisterCallback(id) {
    callbacks.delete(id)
  }

  function transformCallback(callback, once) {
    const id = newId()
    callbacks.set(id, function (data) {
      if (once) unregisterCallback(id)
      return callback && callback(data)
    })
    return id
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id)
    if (callback) {
      callback(data)
    } else {
      console.warn(
        "Couldn't find callback id " +
          id +
          '. This can happen when the page was reloaded while a native operation was still running.'
      )
    }
  }

  // Hand-overs made before ipc exists; polled every 50 ms until it does.
  const pending = []

  function flushPending() {
    if (internals.ipc) {
      const ready = pending.splice(0, pending.length)
      for (const handOver of ready) handOver()
    } else {
      setTimeout(flushPending, 50)
    }
  }

  // A call's two callbacks each settle its promise and drop both ids. They are registered
  // here, not through transformCallback, so that a call makes two closures instead of four,
  // and no hand-over once ipc exists: a page with a thousand calls in flight keeps all of
  // them alive until the answers come.
  function invoke(cmd, payload = {}, options) {
    return new Promise(function (resolve, reject) {
      const callback = newId()
      callbacks.set(callback, function (data) {
        callbacks.delete(callback)
        callbacks.delete(error)
        resolve(data)
      })
      const error = newId()
      callbacks.set(error, function (data) {
        callbacks.delete(error)
        callbacks.delete(callback)
        reject(data)
      })
      const message = { cmd: cmd, callback: callback, error: error, payload: payload, options: options }
      if (internals.ipc) {
        internals.ipc(message)
      } else {
        pending.push(function () {
          internals.ipc(message)
        })
        if (pending.length === 1) flushPending()
      }
    })
  }

  define('convertFileSrc', convertFileSrc)
  define('transformCallback', transformCallback)
  define('unregisterCallback', unregisterCallback)
  define('runCallback', runCallback)
  define('callbacks', callbacks)
  define('invoke', invoke)
})()
