// Events into the page. BENCH (set by the page) = {target, mode, warm, calls, batches}:
//   target  "shell" or "floor"
//   mode    "roundtrip": the page emits an event and waits until its own listener has it,
//           then the next; "raised": the native side raises `calls` events (the harness asks
//           it once the page reports ready) and the page times them from first to last.
// Both programs deliver with the same one-line script, which calls the delivery function F
// with the event and the listener id 0: the shell's own F in the shell, the same F defined
// here for the floor.
"use strict";

function report(value) {
    return fetch("/report", { method: "POST", body: JSON.stringify(value) });
}

const config = window.BENCH;
let onEvent = () => {};

async function listen() {
    const handle = (event) => onEvent(event.payload);
    if (config.target === "floor") {
        // What the shell's delivery function does for one listener.
        window.__internal_unstable_listeners_function_id__ = (eventData, ids) => {
            for (const id of ids) {
                eventData.id = id;
                handle(eventData);
            }
        };
        return;
    }
    const internals = window.__SHELL_INTERNALS__;
    const handler = internals.transformCallback(handle);
    const id = await internals.invoke("plugin:event|listen",
        { event: "bench", target: { kind: "Any" }, handler: handler });
    if (id !== 0) throw new Error("the bench listener has id " + id + ", expected 0");
}

function emitter() {
    if (config.target === "floor") {
        // The same route as the shell's invoke: a POST to its custom scheme.
        return (n) => fetch("floor://localhost/emit/" + n, {
            method: "POST", headers: { "Content-Type": "application/json" }, body: "{}" });
    }
    const invoke = window.__SHELL_INTERNALS__.invoke;
    return (n) => invoke("plugin:event|emit", { event: "bench", payload: n });
}

// One emitted event, resolved when the listener has it.
function roundTrip(emit, n) {
    return new Promise((resolve, reject) => {
        onEvent = (payload) => (payload === n ? resolve() : reject(new Error("got " + payload)));
        emit(n);
    });
}

async function roundTrips() {
    const emit = emitter();
    for (let i = 0; i < config.warm; i++) await roundTrip(emit, i);
    const batches = [];
    for (let b = 0; b < config.batches; b++) {
        const start = performance.now();
        for (let i = 0; i < config.calls; i++) await roundTrip(emit, i);
        batches.push({ totalMs: performance.now() - start });
    }
    await report({ events: { target: config.target, mode: "roundtrip", batches: batches } });
}

async function raised() {
    let received = 0, inOrder = true, first = 0;
    const done = new Promise((resolve) => {
        onEvent = (payload) => {
            if (received === 0) first = performance.now();
            if (payload !== received) inOrder = false;
            received += 1;
            if (received === config.calls) resolve(performance.now());
        };
    });
    await report({ ready: true });
    const last = await done;
    await report({ events: { target: config.target, mode: "raised",
                             batches: [{ totalMs: last - first }], inOrder: inOrder } });
}

(async () => {
    try {
        await listen();
        if (config.mode === "roundtrip") await roundTrips();
        else await raised();
    } catch (error) {
        await report({ events: { error: String(error) } });
    }
})();
