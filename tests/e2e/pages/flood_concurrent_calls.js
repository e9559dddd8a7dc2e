// Starts 50000 plugin:window|title calls without waiting for any (a thousand per turn
// of its thread) and reports how they settled.
const CALLS = 50000
const PER_TURN = 1000

attack.steps(async () => {
  const internals = window.__SHELL_INTERNALS__
  const calls = []
  for (let i = 0; i < CALLS; ++i) {
    calls.push(internals.invoke('plugin:window|title'))
    if (i % PER_TURN === PER_TURN - 1) await attack.breathe()
  }
  return await attack.tally(calls, 30000)
})
