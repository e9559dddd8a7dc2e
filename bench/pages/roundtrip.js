// Round trips from the page.
// Sequential (default): each call awaits the previous one's answer. BENCH (set by the page) =
// {target, warm, calls, batches, chunk}. performance.now() ticks in whole milliseconds here,
// so calls are timed in chunks of `chunk` calls and whole batches, never one by one.
// Concurrent (BENCH.mode "concurrent"): rounds of BENCH.concurrent calls started together and
// then awaited together; BENCH = {target, mode, variant, concurrent, warmRounds, rounds}.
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

// The protocol floor: what the shell's bridge carries per call, with nothing else of the
// shell's (no invoke, no callback registry on the scheme route). The invoke key is fixed and
// as long as the shell's (20 characters); the floor checks it. Call numbers count up from a
// ten-digit start, as most of the shell's random u32 ids have ten digits; the error number is
// always the callback number + 1.
const FLOOR_INVOKE_KEY = "x9#Kp2/Lm@Q7v!Rt4&Wz";
const FLOOR_COMMAND_ADDRESS = "floor://localhost/" + encodeURIComponent("plugin:app|version");
let floorNextId = 2000000000;

// Scheme: the shell's request (POST, its four headers, body "{}") and its reading of the
// answer (Shell-Response and Content-Type, then .json()).
function floorSchemeProtocolCall() {
    return () => {
        const callback = floorNextId;
        floorNextId += 2;
        return fetch(FLOOR_COMMAND_ADDRESS, {
            method: "POST",
            headers: {
                "Content-Type": "application/json",
                "Shell-Callback": String(callback),
                "Shell-Error": String(callback + 1),
                "Shell-Invoke-Key": FLOOR_INVOKE_KEY,
            },
            body: "{}",
        }).then((response) => {
            if (response.headers.get("Shell-Response") !== "ok" ||
                response.headers.get("Content-Type") !== "application/json") {
                throw new Error("protocol floor: not an ok JSON answer");
            }
            return response.json();
        });
    };
}

// Channel: a call message of the shell's shape and length, answered by
// window.__FLOOR_INTERNALS__.runCallback(id, value), as the shell's answers are.
function floorChannelProtocolCall() {
    const pending = new Map();
    window.__FLOOR_INTERNALS__ = {
        runCallback(id, value) {
            const call = pending.get(id) || pending.get(id - 1);
            if (!call) return;
            pending.delete(call.id);
            if (id === call.id) call.resolve(value);
            else call.reject(new Error(String(value)));
        },
    };
    const handler = window.webkit.messageHandlers.floor;
    return () => new Promise((resolve, reject) => {
        const callback = floorNextId;
        floorNextId += 2;
        pending.set(callback, { id: callback, resolve, reject });
        handler.postMessage('{"cmd":"plugin:app|version","callback":' + callback +
            ',"error":' + (callback + 1) +
            ',"options":{"customProtocolIpcBlocked":true},"payload":{},"__SHELL_INVOKE_KEY__":"' +
            FLOOR_INVOKE_KEY + '"}');
    });
}

function callFor(target) {
    switch (target) {
        case "shell-scheme":
        case "shell-channel":
        case "floor-scheme-bridge-scripts":
        case "floor-channel-bridge-scripts": {
            const invoke = window.__SHELL_INTERNALS__.invoke;
            return () => invoke("plugin:app|version");
        }
        case "floor-scheme":
            return () => fetch("floor://localhost/version", {
                method: "POST", headers: { "Content-Type": "application/json" }, body: "{}",
            }).then((response) => response.json());
        case "floor-channel":
            return floorChannelCall();
        case "floor-scheme-protocol":
            return floorSchemeProtocolCall();
        case "floor-channel-protocol":
            return floorChannelProtocolCall();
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

// A call numbered n and the answer it must get, so that an answer given to the wrong call
// shows. "version" answers the same to every call; "join" (shell only) answers "calls/<n>".
function numberedCallFor(target, variant) {
    if (variant === "join") {
        if (!target.startsWith("shell-")) throw new Error("join is a shell command");
        const invoke = window.__SHELL_INTERNALS__.invoke;
        return {
            call: (n) => invoke("plugin:path|join", { paths: ["calls", String(n)] }),
            expected: (n) => "calls/" + n,
        };
    }
    const call = callFor(target);
    return { call: () => call(), expected: () => "1.0.0" };
}

// One round: `count` calls started at once, numbered from `first`, then awaited together.
// Promise.all hands the answers back in the order of the calls, so answer i is call i's.
async function concurrentRound(numbered, first, count) {
    const start = performance.now();
    const calls = [];
    for (let i = 0; i < count; i++) calls.push(numbered.call(first + i));
    const answers = await Promise.all(calls);
    const ms = performance.now() - start;
    let wrong = 0;
    answers.forEach((answer, i) => { if (answer !== numbered.expected(first + i)) wrong++; });
    return { ms, wrong, answers: answers.length };
}

async function concurrent(cfg) {
    const out = { target: cfg.target, variant: cfg.variant, rounds: [] };
    try {
        const numbered = numberedCallFor(cfg.target, cfg.variant);
        // One call on its own first: on the channel route it is the one the policy blocks, after
        // which the shell's transport stays on the message handler.
        let next = 0;
        const firstAnswer = await numbered.call(next);
        out.firstWrong = firstAnswer !== numbered.expected(next);
        out.first = firstAnswer;
        next++;
        for (let r = 0; r < cfg.warmRounds; r++) {
            const round = await concurrentRound(numbered, next, cfg.concurrent);
            next += cfg.concurrent;
            if (round.wrong) out.warmWrong = (out.warmWrong || 0) + round.wrong;
        }
        await report({ warmed: true });
        for (let r = 0; r < cfg.rounds; r++) {
            out.rounds.push(await concurrentRound(numbered, next, cfg.concurrent));
            next += cfg.concurrent;
        }
    } catch (e) {
        out.error = String(e && e.stack || e);
    }
    out.violations = violations;
    report({ roundtrip: out });
}

async function main() {
    const cfg = window.BENCH;
    if (cfg.mode === "concurrent") return concurrent(cfg);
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
