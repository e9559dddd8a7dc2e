// Starts 5000 plugin:window|title calls in one turn of its thread, without waiting for any,
// and reports how they settled: about as many as the budget of calls in flight, so some may
// be refused. A larger flood only makes the probe, one more request of this page behind all
// of them, wait longer for WebKit to hand them over (10000 took the probe 0.25-1.4 s).
const CALLS = 5000
const PER_TURN = 5000

attack.steps(async () => {
  const internals = window.__SHELL_INTERNALS__
  const calls = []
  for (let i = 0; i < CALLS; ++i) {
    calls.push(internals.invoke('plugin:window|title'))
    if (i % PER_TURN === PER_TURN - 1) await attack.breathe()
  }
  return await attack.tally(calls, 30000)
})
