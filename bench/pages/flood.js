// A page that emits BENCH.events events to itself, BENCH.window at a time, with two
// listeners (kinds Any and WebviewWindow "main"). Every event must reach each listener once
// and in order. Meanwhile a window query every 100 ms tells how long the main thread takes
// to answer while the flood runs.
"use strict";

function report(value) {
    return fetch("/report", { method: "POST", body: JSON.stringify(value) });
}

(async () => {
    const config = window.BENCH;
    const internals = window.__SHELL_INTERNALS__;
    const invoke = internals.invoke;
    const seen = [[], []];
    const faults = [0, 0];
    const targets = [{ kind: "Any" }, { kind: "WebviewWindow", label: "main" }];
    for (let l = 0; l < 2; l++) {
        const handler = internals.transformCallback((event) => {
            const expected = seen[l].length;
            if (event.payload !== expected) faults[l] += 1;
            seen[l].push(event.payload);
        });
        await invoke("plugin:event|listen", { event: "flood", target: targets[l], handler: handler });
    }
    await report({ ready: true });

    const latencies = [];
    let flooding = true;
    const probe = (async () => {
        while (flooding) {
            const start = performance.now();
            await invoke("plugin:window|title");
            latencies.push(performance.now() - start);
            await new Promise((resolve) => setTimeout(resolve, 100));
        }
    })();

    const start = performance.now();
    for (let i = 0; i < config.events; i += config.window) {
        const batch = [];
        for (let n = i; n < Math.min(i + config.window, config.events); n++)
            batch.push(invoke("plugin:event|emit", { event: "flood", payload: n }));
        await Promise.all(batch);
    }
    // Deliveries follow the answers; wait until both listeners have everything (or 30 s).
    const deadline = performance.now() + 30000;
    while ((seen[0].length < config.events || seen[1].length < config.events) &&
           performance.now() < deadline)
        await new Promise((resolve) => setTimeout(resolve, 20));
    const ms = performance.now() - start;
    flooding = false;
    await probe;
    latencies.sort((a, b) => a - b);
    await report({ flood: { events: config.events, ms: ms, received: [seen[0].length, seen[1].length],
                            outOfOrder: faults, titleQueries: latencies.length,
                            titleMedianMs: latencies[Math.floor(latencies.length / 2)],
                            titleMaxMs: latencies[latencies.length - 1] } });
})().catch((error) => report({ flood: { error: String(error) } }));
