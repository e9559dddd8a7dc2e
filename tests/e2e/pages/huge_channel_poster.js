// The local page itself posts call messages one byte longer than the bridge's body limit
// through its message channel (window.ipc, the only way to the handler in any document), with
// the page's own call message shape. Each is dropped unread by its length.
const BODY_LIMIT = 64 * 1024 * 1024
const POSTS = 4

attack.steps(async () => {
  const head = '{"cmd":"plugin:window|title","callback":1,"error":2,"payload":{"text":"'
  const tail = '"},"options":{}}'
  const message = head + 'x'.repeat(BODY_LIMIT + 1 - head.length - tail.length) + tail
  const out = { length: message.length, posted: 0, failures: [] }
  for (let i = 0; i < POSTS; ++i) {
    try {
      window.ipc.postMessage(message)
      out.posted++
    } catch (e) {
      out.failures.push(probe.describe(e))
    }
    await probe.sleep(1000)
  }
  return out
})
