// Transport: postMessage sends one call message to the native side, over the "ipc" scheme
// until that fails in this document, then over the message channel.
//
// The invoke key must reach no page code. This script runs at document start, before any
// page script, and keeps its own references to every built-in that it uses once the key is
// involved. The key is written only into prototype-less objects handed straight to the kept
// fetch (so no Object.prototype getter, toJSON or iterator of the page is consulted), and on
// the message channel it is appended to the text after serialisation, so no replacer, toJSON
// or getter ever sees an object that holds it. It is a constant of this function, outside
// the send functions, so no function source text shows it.
;(function () {
  'use strict'
  const invokeKey = __TEMPLATE_invoke_key__
  const osName = __TEMPLATE_os_name__
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__
  const encodePayload = __RAW_encoder__
  let customProtocolIpcFailed = false

  const internals = window.__SHELL_INTERNALS__
  const fetchRequest = window.fetch
  const HeadersType = window.Headers
  const headersForEach = HeadersType.prototype.forEach
  const stringify = JSON.stringify
  const createObject = Object.create
  const defineProperty = Object.defineProperty
  const apply = Reflect.apply
  const sliceText = String.prototype.slice
  const postChannelText = window.ipc.postMessage

  function isBridgeHeader(name) {
    return (
      name === 'content-type' ||
      name === 'shell-callback' ||
      name === 'shell-error' ||
      name === 'shell-invoke-key'
    )
  }

  // A thrown value as text, without trusting the page's toString.
  function describe(reason) {
    try {
      return typeof reason === 'object' && reason !== null ? '' + reason.message : '' + reason
    } catch (_) {
      return 'unreadable'
    }
  }

  function sendOverScheme(message) {
    const command = message.cmd
    const callback = message.callback
    const error = message.error
    const options = message.options
    const encoded = encodePayload(message.payload)
    const contentType = encoded.contentType
    const body = encoded.data
    const callbackText = '' + callback
    const errorText = '' + error
    const address = internals.convertFileSrc(command, 'ipc')

    // Page headers first (names come out in lower case); the bridge's own four win. Headers
    // that cannot be read, or that Headers refuses, fail this call alone: its promise rejects
    // with the reason, which also drops both of its callbacks.
    let pageHeaders = null
    try {
      if (options && options.headers) pageHeaders = new HeadersType(options.headers)
    } catch (reason) {
      internals.runCallback(error, 'invalid request headers: ' + describe(reason))
      return
    }
    const headers = createObject(null)
    if (pageHeaders) {
      apply(headersForEach, pageHeaders, [
        function (value, name) {
          if (!isBridgeHeader(name)) headers[name] = value
        }
      ])
    }
    headers['Content-Type'] = contentType
    headers['Shell-Callback'] = callbackText
    headers['Shell-Error'] = errorText
    headers['Shell-Invoke-Key'] = invokeKey
    const init = createObject(null)
    init.method = 'POST'
    init.headers = headers
    init.body = body

    fetchRequest(address, init)
      .then(function (response) {
        const target = response.headers.get('Shell-Response') === 'ok' ? callback : error
        const type = ('' + (response.headers.get('Content-Type') || '')).split(',')[0]
        const reading =
          type === 'application/json'
            ? response.json()
            : type === 'text/plain'
              ? response.text()
              : response.arrayBuffer()
        return reading.then(function (value) {
          return { target: target, value: value }
        })
      })
      .then(
        function (answer) {
          internals.runCallback(answer.target, answer.value)
        },
        function (reason) {
          console.warn(
            'The custom-scheme bridge failed; this document uses the message channel from now on.',
            reason
          )
          customProtocolIpcFailed = true
          send(message)
        }
      )
  }

  function sendOverChannel(message) {
    const envelope = createObject(null)
    envelope.cmd = message.cmd
    envelope.callback = message.callback
    envelope.error = message.error
    envelope.options = { ...message.options, customProtocolIpcBlocked: customProtocolIpcFailed }
    envelope.payload = message.payload
    // The envelope always has members, so its text ends in "}" after at least one member.
    const text = encodePayload(envelope).data
    postChannelText(
      apply(sliceText, text, [0, -1]) + ',"__SHELL_INVOKE_KEY__":' + stringify(invokeKey) + '}'
    )
  }

  function send(message) {
    const schemeAllowed = osName !== 'android' || message.cmd === fetchChannelDataCommand
    if (!customProtocolIpcFailed && schemeAllowed) sendOverScheme(message)
    else sendOverChannel(message)
  }

  defineProperty(internals, 'postMessage', { value: send })
})()
