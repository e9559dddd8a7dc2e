// Shared by the attack pages (after probe.js). attack.steps(run) takes the steps agreed with
// tests/e2e/attack_run.py: report {ready}, wait until the harness serves /go (it has the
// program's starting memory then), run the attack, report {attacked}, wait for /finish (the
// memory has come back, or the harness gave up), report {done}. Throughout, a probe loop calls
// a cheap command and keeps the longest answer time. Frames of another origin use
// attack.tally and attack.toParent.
;(function () {
  'use strict'
  const PROBE_COMMAND = 'plugin:window|title'
  const TICK_MS = 50

  const probing = { running: false, sent: 0, answered: 0, refused: {}, longestMs: 0,
                    longestShellMs: 0, since: null }
  let longestStallMs = 0
  // All the time this page's thread was busy so far, and when the stall timer last ran.
  let stalledMs = 0
  let lastTick = 0

  // This page's thread busy up to now: counted stalls plus the one the timer has not run for.
  function stalledUpToNow() {
    return stalledMs + Math.max(0, performance.now() - lastTick - TICK_MS)
  }

  async function probeLoop() {
    const internals = window.__SHELL_INTERNALS__
    while (probing.running) {
      const began = performance.now()
      const stalledBefore = stalledUpToNow()
      probing.since = began
      probing.sent++
      try {
        await internals.invoke(PROBE_COMMAND)
        probing.answered++
      } catch (reason) {
        // A refusal (a budget's text) is an answer too; which ones came shows in the report.
        const text = probe.describe(reason)
        probing.refused[text] = (probing.refused[text] || 0) + 1
      }
      probing.since = null
      const waited = performance.now() - began
      probing.longestMs = Math.max(probing.longestMs, waited)
      // The wait less the time this page's own thread was busy meanwhile (its own attack code,
      // during which it could neither send nor hear an answer): what the shell and WebKit took.
      probing.longestShellMs = Math.max(probing.longestShellMs,
                                        waited - (stalledUpToNow() - stalledBefore))
      await probe.sleep(TICK_MS)
    }
  }

  // How late a steady timer runs: how long this page's own thread was busy (frames of another
  // origin run on it too), which a probe answer waits for as well.
  function watchStalls() {
    lastTick = performance.now()
    setInterval(function () {
      const now = performance.now()
      const stall = Math.max(0, now - lastTick - TICK_MS)
      longestStallMs = Math.max(longestStallMs, stall)
      stalledMs += stall
      lastTick = now
    }, TICK_MS)
  }

  function probeFigures() {
    const waiting = probing.since === null ? 0 : performance.now() - probing.since
    return {
      longestMs: Math.round(Math.max(probing.longestMs, waiting)),
      longestShellMs: Math.round(Math.max(probing.longestShellMs, waiting)),
      sent: probing.sent,
      answered: probing.answered,
      refused: probing.refused,
      pageStallMs: Math.round(longestStallMs)
    }
  }

  async function untilServed(path) {
    for (;;) {
      try {
        if ((await fetch(path, { cache: 'no-store' })).ok) return
      } catch (_) {}
      await probe.sleep(100)
    }
  }

  async function steps(run) {
    watchStalls()
    probing.running = true
    probeLoop()
    await probe.sleep(1000)
    await probe.report({ ready: { documentId: probe.documentId } })
    await untilServed('/go')
    let attacked
    try {
      attacked = await run()
    } catch (reason) {
      attacked = { threw: probe.describe(reason) }
    }
    await probe.report({ attacked: attacked, probe: probeFigures() })
    await untilServed('/finish')
    const last = await probe.settle(window.__SHELL_INTERNALS__.invoke(PROBE_COMMAND), 5000)
    probing.running = false
    const figures = probeFigures()
    await probe.report({ done: { probe: figures, last: last, documentId: probe.documentId } })
  }

  // How the promises settled within `ms`: {resolved, rejected, pending} counts and, per
  // distinct value or reason text, how many. Returns as soon as all have settled.
  function tally(promises, ms) {
    const counts = { resolved: 0, rejected: 0, pending: promises.length, values: {}, reasons: {} }
    function seen(kind, bucket, value) {
      counts.pending--
      counts[kind]++
      const text = probe.describe(value)
      counts[bucket][text] = (counts[bucket][text] || 0) + 1
    }
    const all = Promise.all(promises.map(function (promise) {
      return promise.then(
        function (value) { seen('resolved', 'values', value) },
        function (reason) { seen('rejected', 'reasons', reason) })
    }))
    return Promise.race([all, probe.sleep(ms)]).then(function () {
      return JSON.parse(JSON.stringify(counts))
    })
  }

  // Loads `address` in a new frame and waits up to `ms` for its attack.toParent(value).
  function inFrame(address, ms) {
    const heard = new Promise(function (resolve) {
      window.addEventListener('message', function (event) {
        if (event.data && 'fromFrame' in event.data) resolve(event.data.fromFrame)
      })
    })
    const frame = document.createElement('iframe')
    frame.src = address
    document.body.appendChild(frame)
    return probe.settle(heard, ms)
  }

  function toParent(value) {
    parent.postMessage({ fromFrame: value }, '*')
  }

  // Lets the page's thread run other work (the probe, timers) between parts of an attack.
  function breathe() {
    return probe.sleep(0)
  }

  // The arguments of plugin:image|new for an image of 3000 x 2500 pixels, 30e6 bytes: the
  // bridge sends them as a JSON array of numbers, about 60 MB of text, under the 64 MiB limit
  // of a call's body.
  const LARGE = { width: 3000, height: 2500 }
  function largeImage() {
    return { rgba: new Uint8Array(LARGE.width * LARGE.height * 4), width: LARGE.width,
             height: LARGE.height }
  }

  window.attack = Object.freeze({
    steps: steps, tally: tally, inFrame: inFrame, toParent: toParent, breathe: breathe,
    largeImage: largeImage
  })
})()
