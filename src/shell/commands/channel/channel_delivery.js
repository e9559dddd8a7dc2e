// Channel delivery: a channel message too large to travel inside a script is parked on the
// native side; the shell's script calls this to fetch it and hand it to the channel's callback
// with its index. A failed fetch loses the message and is only logged.
;(function () {
  'use strict'
  const internals = window.__SHELL_INTERNALS__
  const fetchCommand = 'plugin:__SHELL_CHANNEL__|fetch'
  const log = console.error.bind(console)
  Object.defineProperty(internals, 'fetchChannelData', {
    value: function (dataId, callbackId, index) {
      internals
        .invoke(fetchCommand, null, { headers: { 'Shell-Channel-Id': String(dataId) } })
        .then(function (message) {
          internals.runCallback(callbackId, { message: message, index: index })
        }, log)
    }
  })
})()
