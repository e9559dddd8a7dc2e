#!/usr/bin/env python3
"""Bridge round trips: calls from the page, one after the other or many at once, the shell
against the floor.

Routes:
  scheme   shell: `await invoke('plugin:app|version')` over the "ipc" scheme;
           floor: `await fetch('floor://localhost/version', POST '{}')` answered at once.
  channel  shell: the same invoke, on a page whose own Content-Security-Policy
           (connect-src 'self') blocks "ipc:", so the transport falls back to the "ipc"
           message handler after the first call; floor: postMessage to its "floor" handler,
           answered with webkit_web_view_evaluate_javascript.

With --protocol-floor a third program runs beside them, the protocol floor ("floor-protocol"):
the floor program carrying per call what the shell's bridge protocol carries, and no more.
  scheme   fetch('floor://localhost/plugin%3Aapp%7Cversion') with the shell's four request
           headers (Content-Type, Shell-Callback, Shell-Error, Shell-Invoke-Key) and body '{}';
           the floor reads the key from the headers and answers with the shell's four response
           headers; the page reads Shell-Response and Content-Type, then .json().
  channel  postMessage of a call message of the shell's shape and length; the floor finds the
           callback number in the text and answers
           window.__FLOOR_INTERNALS__.runCallback(<id>, "1.0.0").
shell / floor-protocol is then what the shell adds; floor-protocol / floor what the protocol
costs.

--bridge-scripts adds "floor-bridge-scripts": the protocol floor's native side, with the page
calling through the shell's own page scripts (its invoke, callback registry, transport and
payload encoder, read from src/shell/bridge/scripts and served with the page; on the scheme
route the transport's requests go to the "floor" scheme).
Against floor-protocol it shows what the bridge's page side costs in a real web process;
against the shell, what the shell's native side adds.

The shell runs its web process in WebKit's sandbox and the floor does not. --sandbox-pair adds
the two programs that split that difference off: "floor-sandboxed" (the floor with the same
sandbox turned on) and "shell-unsandboxed" (the shell with WebKit's sandbox turned off, as
startup.py --unsandboxed does).

--chain runs five programs that go from the floor to the shell one change at a time: floor,
floor-sandboxed, floor-protocol and floor-bridge-scripts (both of these in the sandbox too),
shell; each step's ratio is then what its one change costs (the sandbox, the protocol, the
bridge's page side, the shell's native side). --pin CPU runs them all on one core, where the
time per call is the CPU spent on it.

Three measurements (--measure):
  wall          sequential calls: calls per second and median latency per call (each batch
                of --calls is timed whole and in chunks of --chunk calls; the page's clock
                ticks in whole milliseconds). Runs interleave floor, shell per route; medians
                over all batches of all runs.
  concurrent    rounds of --concurrent calls started together and awaited together
                (Promise.all): calls per second of each round, medians over all rounds of all
                runs. Runs interleave floor, shell with plugin:app|version and shell with
                plugin:path|join per route; every answer is checked against its call (join's
                answer names the call, so an answer handed to the wrong call shows).
  instructions  instructions per call of the UI process under callgrind
                (--trace-children=no: the web and network processes run natively). Each
                program runs --repeat times with a warm-up and then --small calls, and as
                often with --large calls; the difference in instructions over the difference
                in calls cancels start-up.

Run it under the build lock, alone on the machine, one measurement (and for instructions one
route, ~4 minutes) per lock hold:

    flock /tmp/talvesco-build.lock python3 bench/bridge_roundtrip.py --measure wall
    flock /tmp/talvesco-build.lock python3 bench/bridge_roundtrip.py --measure concurrent
    flock /tmp/talvesco-build.lock python3 bench/bridge_roundtrip.py --measure instructions --routes scheme
    flock /tmp/talvesco-build.lock python3 bench/bridge_roundtrip.py --measure instructions --routes channel
"""

import argparse
import json
import os
import sys

import benchlib
from benchlib import harness

# Blocks the "ipc:" (and "floor:") scheme for fetch, keeps the page's own reports.
CHANNEL_POLICY = ("Content-Security-Policy", "connect-src 'self'")
ROUTES = ("scheme", "channel")
PROGRAMS = ("floor", "shell")
# In the order they run and are printed; the protocol floor only with --protocol-floor.
ALL_PROGRAMS = ("floor", "floor-sandboxed", "floor-protocol", "floor-bridge-scripts",
                "shell-unsandboxed", "shell")
SANDBOX_PAIR = ("floor-sandboxed", "shell-unsandboxed")
# Ratios printed, each when both programs ran: (numerator, denominator).
RATIOS = (("shell", "floor"), ("shell", "floor-protocol"), ("floor-protocol", "floor"),
          ("shell", "floor-sandboxed"), ("shell-unsandboxed", "floor"),
          ("floor-sandboxed", "floor"), ("floor-bridge-scripts", "floor-protocol"),
          ("shell", "floor-bridge-scripts"))
# --chain: one change per step from the floor to the shell, every step after the first in
# WebKit's sandbox, as the shell runs.
CHAIN = ("floor", "floor-sandboxed", "floor-protocol", "floor-bridge-scripts", "shell")
CHAIN_RATIOS = (("floor-sandboxed", "floor"), ("floor-protocol", "floor-sandboxed"),
                ("floor-bridge-scripts", "floor-protocol"), ("shell", "floor-bridge-scripts"),
                ("shell", "floor"))
# The page each program runs: the sandbox pair runs the page of the program it varies.
PAGE_PROGRAM = {"floor-sandboxed": "floor", "shell-unsandboxed": "shell"}


def page_target(program_name, route):
    if program_name == "floor-protocol":
        return f"floor-{route}-protocol"
    if program_name == "floor-bridge-scripts":
        return f"floor-{route}-bridge-scripts"
    return f"{PAGE_PROGRAM.get(program_name, program_name)}-{route}"


# BENCH_BRIDGE_SCRIPTS names another folder of them, to try a change to the page side.
SCRIPTS = os.environ.get("BENCH_BRIDGE_SCRIPTS") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "src", "shell", "bridge", "scripts")
# What the shell puts into its placeholders (script_rendering.cpp); the invoke key is the
# protocol floor's, so that the floor answers the calls.
BRIDGE_VALUES = {"os_name": "macos", "fixed_scheme": "http", "pattern": {"pattern": "brownfield"},
                 "invoke_key": "x9#Kp2/Lm@Q7v!Rt4&Wz", "handshake": "h8#Kp2/Lm@Q7v!Rt4&Wz",
                 "fetch_channel_data_command": "plugin:__SHELL_CHANNEL__|fetch"}


def bridge_page_scripts():
    """The shell's page scripts that make and answer a call, in the shell's order, for the
    floor: its scheme and message handler are "floor", and its answers go to
    __FLOOR_INTERNALS__."""
    def read(name):
        with open(os.path.join(SCRIPTS, name)) as f:
            text = f.read()
        for key, value in BRIDGE_VALUES.items():
            text = text.replace(f"__TEMPLATE_{key}__", json.dumps(value))
        return text
    def replaced(text, old, new):
        # A script that no longer has the text would send its calls elsewhere unnoticed.
        if old not in text:
            raise ValueError(f"the bridge's page scripts no longer contain {old!r}")
        return text.replace(old, new)
    # The floor's handler is in the page's world: the message channel's end that the shell
    # runs in a world of its own runs there too, first, and posts to the floor's handler.
    channel_end = replaced(read("message_channel_world.js"), "messageHandlers.ipc",
                           "messageHandlers.floor")
    channel = read("message_channel.js")
    transport = replaced(replaced(read("transport.js"), "__RAW_encoder__",
                                  read("payload_encoder.js")),
                         "convertFileSrc(command, 'ipc')", "convertFileSrc(command, 'floor')")
    parts = [channel_end, channel, read("bridge_root.js"), transport, read("pattern.js"), read("routing.js"),
             read("core.js"),
             "window.__FLOOR_INTERNALS__ = window.__SHELL_INTERNALS__;\n"]
    return "\n".join(parts).encode()


def ratio_pairs(programs, chain):
    return [(a, b) for a, b in (CHAIN_RATIOS if chain else RATIOS)
            if a in programs and b in programs]


def serve(server, program_name, route, config):
    config = dict(config, target=page_target(program_name, route))
    page = benchlib.read_page("roundtrip.html").replace(
        b"__CONFIG__", json.dumps(config).encode())
    server.route("/", page, headers=[CHANNEL_POLICY] if route == "channel" else [])
    server.route("/roundtrip.js", benchlib.read_page("roundtrip.js"),
                 content_type="text/javascript; charset=utf-8")
    server.route("/bridge.js", bridge_page_scripts() if program_name == "floor-bridge-scripts"
                 else b"", content_type="text/javascript; charset=utf-8")


def checked(result, route, batches, stderr):
    """The page's report, with every sign that the run measured something else refused."""
    name = result.get("target")
    if "error" in result:
        raise harness.Failure(f"{name}: page error {result['error']}\n{stderr}")
    if result.get("first") != "1.0.0":
        raise harness.Failure(f"{name}: first answer {result.get('first')!r}\n{stderr}")
    if len(result["batches"]) != batches or any(b["wrong"] for b in result["batches"]):
        raise harness.Failure(f"{name}: wrong answers or missing batches: {result}")
    check_violations(result, route)
    return result


def check_violations(result, route):
    name = result.get("target")
    # The shell's channel run must have switched over at its first call and stayed there.
    expected = 1 if (route == "channel" and (name.startswith("shell")
                                             or name.endswith("bridge-scripts"))) else 0
    if route == "channel" and result.get("violations") != expected:
        raise harness.Failure(f"{name}: {result.get('violations')} blocked scheme requests, "
                              f"expected {expected}")
    if route == "scheme" and result.get("violations"):
        raise harness.Failure(f"{name}: scheme requests blocked")


def checked_concurrent(result, route, rounds, concurrent, stderr):
    """The concurrent page's report: every answer present and matched to its call."""
    name = f"{result.get('target')} ({result.get('variant')})"
    if "error" in result:
        raise harness.Failure(f"{name}: page error {result['error']}\n{stderr}")
    if result.get("firstWrong") is not False:
        raise harness.Failure(f"{name}: first answer {result.get('first')!r}\n{stderr}")
    if result.get("warmWrong"):
        raise harness.Failure(f"{name}: {result['warmWrong']} wrong answers while warming up")
    if len(result["rounds"]) != rounds or any(
            r["wrong"] or r["answers"] != concurrent for r in result["rounds"]):
        raise harness.Failure(f"{name}: wrong or missing answers or rounds: {result['rounds']}")
    check_violations(result, route)
    return result


def run_page(program, display, server, timeout, grace=0.0, perf_path=None,
             perf_period=1000, perf_cpu=None):
    """Runs one page; returns its report, the program's standard error, and the CPU seconds
    each process spent between the end of the warm-up and the final report. With `perf_path`,
    the same stretch is recorded there by perf."""
    benchlib.drain(server)
    app = harness.App(program, display)
    perf = None
    try:
        before = None
        report = benchlib.next_report_with(server, ("warmed", "roundtrip"), timeout)
        if "warmed" in report:
            if perf_path:
                perf = benchlib.PerfRecord(benchlib.roles(app.process.pid).values(), perf_path,
                                           perf_period, perf_cpu)
            before = benchlib.process_cpu(app.process.pid)
            report = benchlib.next_report_with(server, ("roundtrip",), timeout)
        cpu = {}
        if before is not None:
            after = benchlib.process_cpu(app.process.pid)
            cpu = {role: after[role] - before[role] for role in before if role in after}
        return report["roundtrip"], app.stderr(), cpu
    finally:
        if perf:
            perf.stop()
        benchlib.end(app, grace)


def paired_ratios(run_rates, pairs, routes, key=lambda name, route: (name, route)):
    """Ratios taken within each run, where the programs ran minutes apart at most, and their
    median over runs: the host's speed drifts by up to a third between runs, which medians
    over all runs of each program alone carry into their ratio."""
    rows = []
    for route in routes:
        for a, b in pairs:
            ratios = [rates[key(a, route)] / rates[key(b, route)] for rates in run_rates
                      if key(a, route) in rates and key(b, route) in rates]
            if ratios:
                rows.append([route, f"{a} / {b}", f"{benchlib.median(ratios):.3f}",
                             f"{min(ratios):.3f}-{max(ratios):.3f}", str(len(ratios))])
    return benchlib.table(["route", "ratio", "median of runs", "range", "runs"], rows)


def width(names):
    return max(len(name) for name in names)


# --- wall time -----------------------------------------------------------------------------

def measure_wall(args, programs, display, server):
    config = {"warm": args.warm, "calls": args.calls, "batches": args.batches,
              "chunk": args.chunk}
    names = list(programs)
    rates = {(p, r): [] for p in names for r in ROUTES}
    latencies = {(p, r): [] for p in names for r in ROUTES}
    cpu_per_call = {(p, r): {"ui": [], "web": [], "network": []}
                    for p in names for r in ROUTES}
    run_rates = []
    for run in range(1, args.runs + 1):
        run_rates.append({})
        for route in args.routes:
            for name in names:
                serve(server, name, route, config)
                perf_path = (os.path.join(args.perf_dir, f"{name}-{route}-{run}.data")
                             if args.perf_dir else None)
                report, stderr, cpu = run_page(programs[name], display, server, args.timeout,
                                               perf_path=perf_path,
                                               perf_period=args.perf_period,
                                               perf_cpu=args.perf_cpu)
                checked(report, route, args.batches, stderr)
                for role, seconds in cpu.items():
                    cpu_per_call[name, route][role].append(
                        seconds * 1000 / (args.calls * args.batches))
                run_rates[-1][name, route] = benchlib.median(
                    [args.calls / (b["totalMs"] / 1000) for b in report["batches"]])
                for b in report["batches"]:
                    rates[name, route].append(args.calls / (b["totalMs"] / 1000))
                    per_call = [ms / args.chunk for ms in b["chunkMs"]]
                    latencies[name, route].append(benchlib.median(per_call))
                line = " ".join(f"{args.calls / (b['totalMs'] / 1000):6.0f}/s"
                                for b in report["batches"])
                print(f"run {run} {route:7s} {name:{width(names)}s} {line}", file=sys.stderr)

    print(f"round trips, wall time: {args.runs} interleaved runs x {args.batches} batches of "
          f"{args.calls} sequential calls (after {args.warm} warm-up calls), medians")
    pairs = ratio_pairs(names, args.chain)
    rows = []
    for route in args.routes:
        rate = {name: benchlib.median(rates[name, route]) for name in names}
        latency = {name: benchlib.median(latencies[name, route]) for name in names}
        rows.append([route] + [f"{rate[name]:.0f}" for name in names]
                    + [f"{rate[a] / rate[b]:.3f}" for a, b in pairs]
                    + [f"{latency[name]:.3f}" for name in names]
                    + [("met" if rate["shell"] / rate["floor"] >= 0.95 else "missed")
                       if ("shell", "floor") in pairs else "-"])
    print(benchlib.table(["route"] + [f"{name} calls/s" for name in names]
                         + [f"{a}/{b}" for a, b in pairs]
                         + [f"{name} ms/call" for name in names] + ["target >= 0.95"], rows))
    print("ratios within runs (each run's median batch rates)")
    print(paired_ratios(run_rates, pairs, args.routes))
    print("CPU per call (ms; median of runs; from /proc, whole batches)")
    rows = []
    for route in args.routes:
        for name in names:
            c = cpu_per_call[name, route]
            rows.append([f"{route} {name}"] + [f"{benchlib.median(c[role]):.3f}"
                                               for role in ("ui", "web", "network")])
    print(benchlib.table(["route program", "UI process", "web process", "network process"],
                         rows))


# --- concurrent calls ----------------------------------------------------------------------

def measure_concurrent(args, programs, display, server):
    # The floor answers every call alike; "join" makes the shell's answers differ per call, so
    # that one handed to the wrong call would show.
    contestants = [(name, "version") for name in programs if name != "shell"]
    if "shell" in programs:
        contestants += [("shell", v) for v in args.variants]
    references = [name for name in ("floor", "floor-sandboxed", "floor-protocol",
                                    "floor-bridge-scripts") if name in programs]
    rates = {(p, v, r): [] for p, v in contestants for r in ROUTES}
    cpu_per_call = {(p, v, r): {"ui": [], "web": [], "network": []}
                    for p, v in contestants for r in ROUTES}
    calls_per_run = args.rounds * args.concurrent
    run_rates = []
    for run in range(1, args.runs + 1):
        run_rates.append({})
        for route in args.routes:
            for name, variant in contestants:
                serve(server, name, route,
                      {"mode": "concurrent", "variant": variant, "concurrent": args.concurrent,
                       "warmRounds": args.warm_rounds, "rounds": args.rounds})
                report, stderr, cpu = run_page(programs[name], display, server, args.timeout)
                checked_concurrent(report, route, args.rounds, args.concurrent, stderr)
                for role, seconds in cpu.items():
                    cpu_per_call[name, variant, route][role].append(
                        seconds * 1e6 / calls_per_run)
                round_rates = [args.concurrent / (r["ms"] / 1000) for r in report["rounds"]]
                rates[name, variant, route].extend(round_rates)
                run_rates[-1][name, variant, route] = benchlib.median(round_rates)
                print(f"run {run} {route:7s} {name:{width(programs)}s} {variant:7s} median "
                      f"{benchlib.median(round_rates):6.0f}/s (rounds "
                      f"{min(round_rates):.0f}-{max(round_rates):.0f})", file=sys.stderr)

    print(f"concurrent calls: {args.runs} interleaved runs x {args.rounds} rounds of "
          f"{args.concurrent} calls started together and awaited together (after "
          f"{args.warm_rounds} warm-up rounds), every answer checked against its call; "
          f"medians over all rounds")
    rows = []
    for route in args.routes:
        reference_rate = {ref: benchlib.median(rates[ref, "version", route])
                          for ref in references}
        for name, variant in contestants:
            rate = benchlib.median(rates[name, variant, route])
            values = rates[name, variant, route]
            verdict = "-" if name != "shell" or "floor" not in references else (
                ("met" if rate / reference_rate["floor"] >= 0.9 else "missed")
                if variant == "version" else "(other command)")
            rows.append([f"{route} {name} {variant}", str(len(values)), f"{rate:.0f}",
                         f"{min(values):.0f}-{max(values):.0f}"]
                        + [f"{rate / reference_rate[ref]:.3f}" for ref in references]
                        + [verdict])
    print(benchlib.table(["route program command", "rounds", "calls/s", "range"]
                         + [f"/ {ref}" for ref in references] + ["target >= 0.9"], rows))
    print("ratios within runs (each run's median round rate; the shell calling version)")
    print(paired_ratios(run_rates, ratio_pairs(list(programs), args.chain), args.routes,
                        key=lambda name, route: (name, "version", route)))
    print("CPU per call (microseconds; median of runs; from /proc, timed rounds)")
    rows = []
    for route in args.routes:
        for name, variant in contestants:
            c = cpu_per_call[name, variant, route]
            rows.append([f"{route} {name} {variant}"] + [f"{benchlib.median(c[role]):.1f}"
                                                         for role in ("ui", "web", "network")])
    print(benchlib.table(["route program command", "UI process", "web process",
                          "network process"], rows))


# --- instructions --------------------------------------------------------------------------

def callgrind_run(args, program, name, route, calls, repeat, display, server, out_dir):
    out = os.path.join(out_dir, f"callgrind.{name}-{route}-{calls}-{repeat}.out")
    if os.path.exists(out):
        os.unlink(out)
    wrapper = benchlib.Wrapper(["valgrind", "--tool=callgrind", "--trace-children=no",
                                f"--callgrind-out-file={out}"], program)
    try:
        serve(server, name, route,
              {"warm": args.warm_instructions, "calls": calls, "batches": 1, "chunk": 0})
        report, stderr, _ = run_page(wrapper.path, display, server, args.callgrind_timeout,
                                     grace=args.callgrind_timeout)
        checked(report, route, 1, stderr)
    finally:
        wrapper.remove()
    return benchlib.callgrind_total(out)


def measure_instructions(args, programs, display, server):
    os.makedirs(args.profile_dir, exist_ok=True)
    names = list(programs)
    results = {}
    for route in args.routes:
        totals = {(name, calls): [] for name in names for calls in (args.small, args.large)}
        # Interleaved like the wall-time runs, so a disturbance hits all programs alike.
        for repeat in range(1, args.repeat + 1):
            for calls in (args.small, args.large):
                for name in names:
                    timer = benchlib.Timer()
                    total = callgrind_run(args, programs[name], name, route, calls, repeat,
                                          display, server, args.profile_dir)
                    totals[name, calls].append(total)
                    print(f"{route:7s} {name:{width(names)}s} {calls:5d} calls: {total:,} Ir "
                          f"({timer.seconds():.0f} s)", file=sys.stderr)
        for name in names:
            small = benchlib.median(totals[name, args.small])
            large = benchlib.median(totals[name, args.large])
            spread = max(max(v) - min(v) for v in
                         (totals[name, args.small], totals[name, args.large]))
            results[name, route] = ((large - small) / (args.large - args.small),
                                    spread / (args.large - args.small))

    print(f"round trips, UI-process instructions per call (callgrind; median totals of "
          f"{args.repeat} run(s) with {args.large} and with {args.small} calls after "
          f"{args.warm_instructions} warm-up calls; difference / {args.large - args.small})")
    pairs = ratio_pairs(names, args.chain)
    rows = []
    for route in args.routes:
        ir = {name: results[name, route][0] for name in names}
        rows.append([route] + [f"{ir[name]:,.0f}" for name in names]
                    + [f"{ir[a] / ir[b]:.2f}" for a, b in pairs]
                    + [("met" if ir["shell"] / ir["floor"] <= 1.15 else "missed")
                       if ("shell", "floor") in pairs else "-"]
                    + [" / ".join(f"{results[name, route][1]:,.0f}" for name in names)
                       if args.repeat > 1 else "-"])
    print(benchlib.table(["route"] + [f"{name} Ir/call" for name in names]
                         + [f"{a}/{b}" for a, b in pairs]
                         + ["target <= 1.15", "spread per call " + " / ".join(names)], rows))
    print(f"profiles: {args.profile_dir}/callgrind.<program>-<route>-<calls>-<repeat>.out "
          f"(see bench/callgrind_diff.py)")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--measure", choices=("wall", "concurrent", "instructions"),
                        default="wall")
    parser.add_argument("--routes", nargs="+", choices=ROUTES, default=list(ROUTES))
    parser.add_argument("--shell", default=benchlib.DEFAULT_SHELL)
    parser.add_argument("--floor", default=benchlib.DEFAULT_FLOOR)
    parser.add_argument("--protocol-floor", action="store_true",
                        help="also run the protocol floor (the floor carrying what the bridge "
                             "protocol carries per call), between the floor and the shell")
    parser.add_argument("--programs", nargs="+", choices=ALL_PROGRAMS,
                        help="the programs to run, instead of floor and shell (with "
                             "--protocol-floor, floor-protocol too); kept in the order "
                             + ", ".join(ALL_PROGRAMS))
    parser.add_argument("--bridge-scripts", action="store_true",
                        help="also run the protocol floor with the page calling through the "
                             "shell's own page scripts")
    parser.add_argument("--sandbox-pair", action="store_true",
                        help="also run the floor with WebKit's sandbox on and the shell with "
                             "it off")
    parser.add_argument("--chain", action="store_true",
                        help="run " + ", ".join(CHAIN) + ": each one change from the one "
                             "before, the protocol floor and the floor with the bridge scripts "
                             "in WebKit's sandbox as well, so that every step's ratio is what "
                             "that change costs")
    parser.add_argument("--pin", type=int, metavar="CPU",
                        help="run every program (all its processes) on this core alone "
                             "(taskset): the time per call is then the CPU spent on it, free "
                             "of where the scheduler puts the two processes of a call")
    parser.add_argument("--warm", type=int, default=1000, help="warm-up calls per run (wall)")
    parser.add_argument("--calls", type=int, default=2000, help="calls per batch (wall)")
    parser.add_argument("--batches", type=int, default=2, help="batches per run (wall)")
    parser.add_argument("--runs", type=int, default=8,
                        help="interleaved runs (wall, concurrent)")
    parser.add_argument("--chunk", type=int, default=100, help="calls per timed chunk (wall)")
    parser.add_argument("--concurrent", type=int, default=1000,
                        help="calls started together per round (concurrent)")
    parser.add_argument("--rounds", type=int, default=20,
                        help="timed rounds per run (concurrent)")
    parser.add_argument("--warm-rounds", type=int, default=3,
                        help="warm-up rounds per run (concurrent)")
    parser.add_argument("--variants", nargs="+", choices=("version", "join"),
                        default=["version", "join"],
                        help="the shell's commands (concurrent): plugin:app|version, answered "
                             "alike to every call as the floor does, and plugin:path|join, whose "
                             "answer names its call")
    parser.add_argument("--warm-instructions", type=int, default=200,
                        help="warm-up calls per run (instructions)")
    parser.add_argument("--small", type=int, default=200, help="smaller batch (instructions)")
    # 5000 calls apart: start-up varies by tens of millions of instructions between runs
    # (display and GL set-up), which over 1000 calls left a tenth of a call's count as noise.
    parser.add_argument("--large", type=int, default=5200, help="larger batch (instructions)")
    parser.add_argument("--repeat", type=int, default=2,
                        help="runs per program and batch size (instructions)")
    parser.add_argument("--timeout", type=float, default=120,
                        help="seconds per run (wall, concurrent)")
    parser.add_argument("--callgrind-timeout", type=float, default=300,
                        help="seconds per run under callgrind")
    parser.add_argument("--profile-dir", default="/tmp/talvesco-bench-callgrind",
                        help="where the callgrind profiles stay for callgrind_annotate")
    parser.add_argument("--perf-dir",
                        help="(wall) record each run's measured calls with perf there, as "
                             "<program>-<route>-<run>.data; bench/perf_split.py reads them")
    parser.add_argument("--perf-period", type=int, default=1000,
                        help="microseconds of CPU per perf sample; recording costs CPU itself "
                             "(at 100 the calls ran at half their rate)")
    parser.add_argument("--perf-cpu", type=int,
                        help="record everything on this core (the --pin core) instead of "
                             "following the program's processes, which costs them far more")
    args = parser.parse_args()
    if args.perf_dir:
        os.makedirs(args.perf_dir, exist_ok=True)
    if args.calls % args.chunk:
        parser.error("--calls must be a multiple of --chunk")
    if args.large <= args.small:
        parser.error("--large must exceed --small")
    benchlib.check_programs(args.shell, args.floor)

    if args.programs:
        chosen = set(args.programs)
    elif args.chain:
        chosen = set(CHAIN)
    else:
        chosen = set(PROGRAMS + (("floor-protocol",) if args.protocol_floor else ())
                     + (SANDBOX_PAIR if args.sandbox_pair else ())
                     + (("floor-bridge-scripts",) if args.bridge_scripts else ()))
    wrappers = {}
    if "floor-sandboxed" in chosen:
        wrappers["floor-sandboxed"] = benchlib.Wrapper(["env", "BENCH_FLOOR_SANDBOX=1"],
                                                       args.floor)
    if args.chain:
        for name in ("floor-protocol", "floor-bridge-scripts"):
            wrappers[name] = benchlib.Wrapper(["env", "BENCH_FLOOR_SANDBOX=1"], args.floor)
    if "shell-unsandboxed" in chosen:
        wrappers["shell-unsandboxed"] = benchlib.Wrapper(
            ["env", "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1"], args.shell)
    executables = {"floor": args.floor, "floor-protocol": args.floor,
                   "floor-bridge-scripts": args.floor, "shell": args.shell,
                   **{name: wrapper.path for name, wrapper in wrappers.items()}}
    programs = {name: executables[name] for name in ALL_PROGRAMS if name in chosen}
    if args.pin is not None:
        for name, path in programs.items():
            wrappers[f"{name} pinned"] = benchlib.Wrapper(["taskset", "-c", str(args.pin)], path)
            programs[name] = wrappers[f"{name} pinned"].path
    display = harness.Display()
    server = harness.PageServer()
    try:
        if args.measure == "wall":
            measure_wall(args, programs, display, server)
        elif args.measure == "concurrent":
            measure_concurrent(args, programs, display, server)
        else:
            measure_instructions(args, programs, display, server)
    except harness.Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        server.close()
        display.close()
        for wrapper in wrappers.values():
            wrapper.remove()
    return 0


if __name__ == "__main__":
    sys.exit(main())
