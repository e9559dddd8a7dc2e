// One large byte payload sent from the page, timed call by call. BENCH (set by the page) =
// {target, size, calls}; target is one of
//   floor-raw   fetch POST of the bytes to floor://localhost/count (answers their count)
//   floor-json  the bridge's payload encoder on {bytes}, then the same POST of its text
//   shell-raw   invoke("plugin:bench|count", bytes): the bridge sends them as they are
//   shell-json  invoke("plugin:bench|count", {bytes}): as a JSON number array
// Byte i is i % 10, so the JSON text is two characters a byte and fits the shell's body limit.
// Around each call the page asks the program for its main thread's worst lateness (the first
// ask resets it). Reports {ready} once the bytes are made, then {payload: {target, calls}}.
"use strict";

function report(value) {
    return fetch("/report", { method: "POST", body: JSON.stringify(value) });
}

function patternBytes(size) {
    const bytes = new Uint8Array(size);
    for (let i = 0; i < size && i < 10; i++) bytes[i] = i;
    for (let filled = 10; filled < size; filled *= 2) {
        bytes.copyWithin(filled, 0, Math.min(filled, size - filled));
    }
    return bytes;
}

function patternSum(size) {
    const whole = Math.floor(size / 10);
    let sum = whole * 45;
    for (let i = 0; i < size % 10; i++) sum += i;
    return sum;
}

function floorPost(body) {
    return fetch("floor://localhost/count", { method: "POST", body }).then((r) => r.json());
}

function floorLateness() {
    return fetch("floor://localhost/lateness", { method: "POST" }).then((r) => r.json());
}

const routes = {
    "floor-raw": {
        send: (bytes) => floorPost(bytes).then((count) => ({ count })),
        lateness: floorLateness,
    },
    "floor-json": {
        send: (bytes, timing) => {
            const start = performance.now();
            const text = window.__benchEncode({ bytes }).data;
            timing.encodeMs = performance.now() - start;
            timing.textLength = text.length;
            return floorPost(text).then((count) => ({ count }));
        },
        lateness: floorLateness,
    },
    "shell-raw": {
        send: (bytes) => window.__SHELL_INTERNALS__.invoke("plugin:bench|count", bytes),
        lateness: () => window.__SHELL_INTERNALS__.invoke("plugin:bench|lateness"),
    },
    "shell-json": {
        send: (bytes) => window.__SHELL_INTERNALS__.invoke("plugin:bench|count", { bytes }),
        lateness: () => window.__SHELL_INTERNALS__.invoke("plugin:bench|lateness"),
    },
};

// The floor counts what it was sent: the bytes, or the JSON text's bytes (all ASCII here).
function checkAnswer(answer, bytes, expectedSum, timing) {
    const expected = "textLength" in timing ? timing.textLength : bytes.length;
    if (!answer || answer.count !== expected) {
        throw new Error("answered " + JSON.stringify(answer) + " for " + expected + " bytes");
    }
    if ("sum" in answer && answer.sum !== expectedSum) {
        throw new Error("sum " + answer.sum + ", expected " + expectedSum);
    }
}

async function run() {
    const config = window.BENCH;
    const route = routes[config.target];
    const bytes = patternBytes(config.size);
    const expectedSum = patternSum(config.size);
    // A small call first: the route works, and its first-call costs are not timed.
    const small = patternBytes(1000);
    const smallTiming = {};
    checkAnswer(await route.send(small, smallTiming), small, patternSum(1000), smallTiming);
    await route.lateness();
    await report({ ready: true });
    // The script reads the UI process's memory before the timed calls.
    await new Promise((resolve) => setTimeout(resolve, 500));
    const calls = [];
    for (let n = 0; n < config.calls; n++) {
        const timing = {};
        await route.lateness();
        const start = performance.now();
        checkAnswer(await route.send(bytes, timing), bytes, expectedSum, timing);
        timing.ms = performance.now() - start;
        timing.latenessUs = await route.lateness();
        calls.push(timing);
    }
    return { target: config.target, calls };
}

run().then(
    (payload) => report({ payload }),
    (error) => report({ payload: { target: window.BENCH.target, error: String(error) } })
);
