// Sequential round trips from the page: each call awaits the previous one's answer.
// BENCH (set by the page) = {target, warm, calls, batches, chunk}. performance.now() ticks in
// whole milliseconds here, so calls are timed in chunks of `chunk` calls and whole batches,
// never one by one.
"use strict";

function report(value) {
    return fetch("/report", { method: "POST", body: JSON.stringify(value) });
}

// A blocked "ipc:" fetch shows up as a violation; the message-channel runs expect one (the
// first call, after which the shell's transport switches over), the scheme runs none.
let violations = 0;
document.addEventListener("securitypolicyviolation", () => { violations += 1; });

function floorChannelCall() {
    // One handler per call number; the native side answers with window.__floorReply(n, value).
    const pending = new Map();
    let next = 1;
    window.__floorReply = (id, value) => {
        const resolve = pending.get(id);
        pending.delete(id);
        if (resolve) resolve(value);
    };
    const handler = window.webkit.messageHandlers.floor;
    return () => new Promise((resolve) => {
        const id = next++;
        pending.set(id, resolve);
        handler.postMessage(String(id));
    });
}

function callFor(target) {
    switch (target) {
        case "shell-scheme":
        case "shell-channel": {
            const invoke = window.__SHELL_INTERNALS__.invoke;
            return () => invoke("plugin:app|version");
        }
        case "floor-scheme":
            return () => fetch("floor://localhost/version", {
                method: "POST", headers: { "Content-Type": "application/json" }, body: "{}",
            }).then((response) => response.json());
        case "floor-channel":
            return floorChannelCall();
    }
    throw new Error("unknown target " + target);
}

async function batch(call, calls, chunk) {
    const chunkMs = [];
    let wrong = 0;
    const start = performance.now();
    let chunkStart = start;
    for (let i = 1; i <= calls; i++) {
        if ((await call()) !== "1.0.0") wrong++;
        if (chunk > 0 && i % chunk === 0) {
            const now = performance.now();
            chunkMs.push(now - chunkStart);
            chunkStart = now;
        }
    }
    return { totalMs: performance.now() - start, chunkMs, wrong };
}

async function main() {
    const cfg = window.BENCH;
    const out = { target: cfg.target, batches: [] };
    try {
        const call = callFor(cfg.target);
        out.first = await call();
        await batch(call, cfg.warm, 0);
        out.violationsAfterWarmUp = violations;
        // The harness reads the processes' CPU times here and at the final report.
        await report({ warmed: true });
        for (let b = 0; b < cfg.batches; b++) {
            out.batches.push(await batch(call, cfg.calls, cfg.chunk));
        }
    } catch (e) {
        out.error = String(e && e.stack || e);
    }
    out.violations = violations;
    report({ roundtrip: out });
}

window.addEventListener("load", () => { main(); });
