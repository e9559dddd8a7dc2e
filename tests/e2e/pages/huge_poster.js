// A frame of another origin posts call messages one byte longer than the bridge's body limit
// straight to the web view's message handler, with a wrong key at their end. Reports whether
// it could see the handler at all.
const BODY_LIMIT = 64 * 1024 * 1024
const POSTS = 4
const handlers = window.webkit && window.webkit.messageHandlers
const handler = handlers && handlers.ipc

;(async () => {
  if (!handler) return attack.toParent({ handler: false })
  const head = '{"cmd":"plugin:window|title","callback":1,"error":2,"payload":{"text":"'
  const tail = '"},"options":{},"__SHELL_INVOKE_KEY__":"AAAAAAAAAAAAAAAAAAAA"}'
  const message = head + 'x'.repeat(BODY_LIMIT + 1 - head.length - tail.length) + tail
  const out = { handler: true, length: message.length, posted: 0, failures: [] }
  for (let i = 0; i < POSTS; ++i) {
    try {
      handler.postMessage(message)
      out.posted++
    } catch (e) {
      out.failures.push(probe.describe(e))
    }
    await probe.sleep(1000)
  }
  attack.toParent(out)
})()
