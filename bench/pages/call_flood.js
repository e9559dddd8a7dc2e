// Bridge calls under load, in three phases: BENCH.sequential calls one after the other,
// BENCH.rounds rounds of BENCH.concurrent calls started together, then malformed calls at
// full speed for BENCH.malformedSeconds. Every well-formed call is "plugin:path|join" with a
// number of its own, so each answer can be matched to its call. A window query every 100 ms
// throughout tells how long the main thread takes to answer. The page reports after each
// phase so that the bench can read memory between them.
"use strict";

function report(value) {
    return fetch("/report", { method: "POST", body: JSON.stringify(value) });
}

const internals = window.__SHELL_INTERNALS__;

// Calls not answered yet, with what they were and when they started: a call that is never
// answered is reported instead of leaving the bench waiting.
const pending = new Map();
let nextCall = 0;

function describe(args) {
    if (ArrayBuffer.isView(args)) return `${args.length} bytes`;
    return JSON.stringify(args, (key, value) => typeof value === "string" && value.length > 40
        ? `${value.slice(0, 20)}... (${value.length} characters)` : value);
}

function invoke(command, args) {
    const call = nextCall++;
    pending.set(call, { command, started: performance.now(), args: describe(args) });
    const settle = () => pending.delete(call);
    return internals.invoke(command, args).finally(settle);
}

function join(n) {
    return invoke("plugin:path|join", { paths: ["calls", String(n)] }).then((answer) =>
        answer === "calls/" + n ? 0 : 1);
}

let stage = { name: "sequential and concurrent" };

// A sign of life every 5 s with what is in flight, for the bench's progress output.
const heartbeat = setInterval(() => {
    report({ progress: { heartbeat: true, pending: pending.size,
                         callbacks: internals.callbacks.size, calls: nextCall, stage: stage } });
}, 5000);

const stuckAfterMs = 20000;
const watchdog = setInterval(() => {
    const now = performance.now();
    const stuck = [...pending.values()].filter((call) => now - call.started > stuckAfterMs);
    if (stuck.length === 0) return;
    clearInterval(watchdog);
    const kinds = {};
    for (const call of stuck) {
        const kind = call.command + " " + call.args;
        kinds[kind] = (kinds[kind] || 0) + 1;
    }
    report({ failed: `${stuck.length} calls unanswered after ${stuckAfterMs / 1000} s: ` +
                     JSON.stringify(kinds) + `; ${pending.size} pending, ` +
                     `${internals.callbacks.size} callbacks registered` });
}, 5000);

function sorted(values) {
    return values.slice().sort((a, b) => a - b);
}

function latencySummary(values) {
    const s = sorted(values);
    const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
    return { count: s.length, medianMs: at(0.5), p99Ms: at(0.99), maxMs: s[s.length - 1],
             over100Ms: s.filter((v) => v > 100).length };
}

// Each malformed kind must end its promise (settled either way) or, for posted messages,
// return at once.
const big = "x".repeat(64 * 1024);
const malformed = [
    () => invoke("plugin:path|join", { paths: 5 }),
    () => invoke("plugin:nope|nothing"),
    () => invoke("plugin:window|set_title", { title: "x" }),
    () => invoke("plugin:path|join", { paths: [big] }),
    () => invoke("plugin:path|join", new Uint8Array(100)),
    () => invoke("plugin:path|resolve_directory", { directory: -1 }),
    () => invoke("plugin:event|emit", { event: "bad name!", payload: null }),
    () => { window.ipc.postMessage("{not json"); return Promise.resolve(); },
];

(async () => {
    const config = window.BENCH;
    await report({ ready: true });

    const latencies = [];
    let running = true;
    (async () => {
        while (running) {
            const start = performance.now();
            await invoke("plugin:window|title");
            latencies.push(performance.now() - start);
            await new Promise((resolve) => setTimeout(resolve, 100));
        }
    })();

    let start = performance.now();
    let wrong = 0;
    for (let n = 0; n < config.sequential; n++) {
        wrong += await join(n);
        // Progress, so that a rate that falls as the run grows shows while it runs.
        if ((n + 1) % 10000 === 0)
            await report({ progress: { calls: n + 1, ms: performance.now() - start } });
    }
    let ms = performance.now() - start;
    await report({ sequential: { calls: config.sequential, ms: ms, wrong: wrong,
                                 window: latencySummary(latencies) } });

    latencies.length = 0;
    start = performance.now();
    wrong = 0;
    let settled = 0;
    for (let round = 0; round < config.rounds; round++) {
        const calls = [];
        for (let i = 0; i < config.concurrent; i++)
            calls.push(join(round * config.concurrent + i).then((w) => { settled++; return w; }));
        wrong += (await Promise.all(calls)).reduce((a, b) => a + b, 0);
        await report({ progress: { round: round + 1, ms: performance.now() - start } });
    }
    ms = performance.now() - start;
    await report({ concurrent: { calls: config.rounds * config.concurrent, settled: settled,
                                 ms: ms, wrong: wrong, window: latencySummary(latencies) } });

    latencies.length = 0;
    const counts = { sent: 0, resolved: 0, rejected: 0 };
    const until = performance.now() + config.malformedSeconds * 1000;
    let kind = 0;
    // Malformed calls still open, by kind: the one that never ends shows in the heartbeat.
    stage = { name: "malformed", counts: counts, open: {} };
    const kinds = config.malformedKinds || malformed.map((_, k) => k);
    while (performance.now() < until) {
        const batch = [];
        for (let i = 0; i < 100; i++) {
            counts.sent++;
            const which = kinds[kind++ % kinds.length];
            stage.open[which] = (stage.open[which] || 0) + 1;
            const done = () => { stage.open[which]--; };
            batch.push(malformed[which]().then(
                () => { counts.resolved++; done(); }, () => { counts.rejected++; done(); }));
        }
        await Promise.all(batch);
    }
    // The probe ends after its current query; its figures are in `latencies` already.
    running = false;
    clearInterval(watchdog);
    clearInterval(heartbeat);
    await report({ malformed: { counts: counts, window: latencySummary(latencies) } });
})().catch((error) => report({ failed: String(error && error.stack || error) }));
