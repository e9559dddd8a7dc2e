// Makes large images (attack.largeImage), settings.calls of them at once, and reports how each
// call settled and how long it took; then checks the size of one image it got and closes every
// one.
const settings = window.ATTACK_SETTINGS
const DEADLINE_MS = 30000

attack.steps(async () => {
  const internals = window.__SHELL_INTERNALS__
  const deadline = probe.sleep(DEADLINE_MS).then(() => ({ state: 'pending' }))
  const calls = []
  for (let i = 0; i < settings.calls; ++i) {
    const began = performance.now()
    const took = () => Math.round(performance.now() - began)
    const call = internals.invoke('plugin:image|new', attack.largeImage())
      .then((value) => ({ state: 'resolved', value: value, ms: took() }),
            (reason) => ({ state: 'rejected', value: probe.describe(reason), ms: took() }))
    calls.push(Promise.race([call, deadline]))
    // Each call encodes its bytes on this thread; the probe gets its turns in between.
    await attack.breathe()
  }
  const out = { outcomes: await Promise.all(calls) }
  const rids = out.outcomes.filter((o) => o.state === 'resolved').map((o) => o.value)
  if (rids.length) {
    out.size = await probe.settle(internals.invoke('plugin:image|size', { rid: rids[0] }), 5000)
  }
  out.closed = await attack.tally(
    rids.map((rid) => internals.invoke('plugin:resources|close', { rid: rid })), 10000)
  return out
})
