// Makes images (settings.image: "tiny" or "medium"), settings.perTurn calls at a time, until one
// is refused or it made settings.most; checks that the first is still there, closes
// settings.close of the others and makes one again, then closes every image it holds.
const settings = window.ATTACK_SETTINGS
const DEADLINE_MS = 35000
const IMAGES = {
  tiny: () => ({ rgba: [1, 2, 3, 4], width: 1, height: 1 }),
  // 8e6 bytes: the budget of image data is met after 33, each call short enough that the
  // probe, which waits behind its upload, is not held up for long.
  medium: () => ({ rgba: new Uint8Array(2000 * 1000 * 4), width: 2000, height: 1000 })
}

attack.steps(async () => {
  const internals = window.__SHELL_INTERNALS__
  const call = (command, payload) => probe.settle(internals.invoke(command, payload), 20000)
  const closeAll = (rids) => attack.tally(
    rids.map((rid) => internals.invoke('plugin:resources|close', { rid: rid })), 10000)
  const image = IMAGES[settings.image]
  const stop = performance.now() + DEADLINE_MS
  const rids = []
  const out = { refused: null }
  while (!out.refused && rids.length < settings.most && performance.now() < stop) {
    const turn = []
    for (let i = 0; i < Math.min(settings.perTurn, settings.most - rids.length); ++i) {
      turn.push(call('plugin:image|new', image()))
    }
    for (const seen of await Promise.all(turn)) {
      if (seen.state === 'resolved') rids.push(seen.value)
      else out.refused = out.refused || seen
    }
  }
  out.made = rids.length
  if (!out.refused || !rids.length) return out
  out.firstSize = await call('plugin:image|size', { rid: rids[0] })
  out.closed = await closeAll(rids.splice(1, settings.close))
  out.afterClosing = await call('plugin:image|new', image())
  if (out.afterClosing.state === 'resolved') rids.push(out.afterClosing.value)
  out.held = rids.length
  out.closedAll = { resolved: 0, rejected: 0, pending: 0 }
  for (let at = 0; at < rids.length; at += 500) {
    const closed = await closeAll(rids.slice(at, at + 500))
    for (const kind of ['resolved', 'rejected', 'pending']) out.closedAll[kind] += closed[kind]
  }
  return out
})
