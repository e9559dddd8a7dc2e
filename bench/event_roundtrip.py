#!/usr/bin/env python3
"""Events into the page: the shell against the floor, side by side in one run.

Modes:
  roundtrip  the page emits an event and awaits its own listener's callback before the next:
             shell: invoke('plugin:event|emit') and the listener registered with
             plugin:event|listen; floor: a POST to its custom scheme (the shell's route),
             answered at once and followed by the shell's one-line delivery script.
  raised     the native side raises --calls events at once (shell: PageEvents::emit_event
             from a thread of the program; floor: one main-loop idle per event, each
             evaluating the same one-line script); the page times first to last delivery.

Runs interleave floor and shell per mode (--runs); the table gives medians over all batches.
Needs `tools/locked-build.sh bench_shell_events bench_floor`. Run alone, under the build lock:

    flock /tmp/talvesco-build.lock python3 bench/event_roundtrip.py
"""

import argparse
import json
import os
import subprocess
import sys

import benchlib
from benchlib import harness

MODES = ("roundtrip", "raised")
PROGRAMS = ("floor", "shell")
DEFAULT_SHELL_EVENTS = os.path.join(benchlib.ROOT, "build-dev", "bench", "shell_events")


def serve(server, name, mode, config):
    config = dict(config, target=name, mode=mode)
    page = benchlib.read_page("events.html").replace(b"__CONFIG__", json.dumps(config).encode())
    server.route("/", page)
    server.route("/events.js", benchlib.read_page("events.js"),
                 content_type="text/javascript; charset=utf-8")


def report_with(server, key, timeout):
    report = server.report_with(key, timeout)
    if key == "events" and "error" in report["events"]:
        raise harness.Failure(f"page error: {report['events']['error']}")
    return report


def run_once(program, mode, display, server, args):
    benchlib.drain(server)
    app = harness.App(program, display, stdin=subprocess.PIPE)
    try:
        if mode == "raised":
            report_with(server, "ready", args.timeout)
            app.process.stdin.write(f"raise {args.calls}\n".encode())
            app.process.stdin.flush()
        result = report_with(server, "events", args.timeout)["events"]
        if mode == "raised" and not result["inOrder"]:
            raise harness.Failure("raised events arrived out of order")
        return result, app.stderr()
    finally:
        benchlib.end(app)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--modes", nargs="+", choices=MODES, default=list(MODES))
    parser.add_argument("--shell", default=DEFAULT_SHELL_EVENTS)
    parser.add_argument("--floor", default=benchlib.DEFAULT_FLOOR)
    parser.add_argument("--warm", type=int, default=500, help="warm-up round trips per run")
    parser.add_argument("--calls", type=int, default=2000,
                        help="round trips per batch, or events raised per run")
    parser.add_argument("--batches", type=int, default=2, help="round-trip batches per run")
    parser.add_argument("--runs", type=int, default=6, help="interleaved runs")
    parser.add_argument("--timeout", type=float, default=120)
    args = parser.parse_args()
    benchlib.check_programs(args.shell, args.floor)

    programs = {"floor": args.floor, "shell": args.shell}
    rates = {(p, m): [] for p in PROGRAMS for m in MODES}
    display = harness.Display()
    server = harness.PageServer()
    try:
        for run in range(1, args.runs + 1):
            for mode in args.modes:
                for name in PROGRAMS:
                    serve(server, name, mode, {"warm": args.warm, "calls": args.calls,
                                               "batches": args.batches})
                    result, _ = run_once(programs[name], mode, display, server, args)
                    for batch in result["batches"]:
                        rates[name, mode].append(args.calls / (batch["totalMs"] / 1000))
                    line = " ".join(f"{args.calls / (b['totalMs'] / 1000):7.0f}/s"
                                    for b in result["batches"])
                    print(f"run {run} {mode:9s} {name:5s} {line}", file=sys.stderr)
    except harness.Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        server.close()
        display.close()

    print(f"events into the page: {args.runs} interleaved runs; round trips: {args.batches} "
          f"batches of {args.calls} after {args.warm} warm-up; raised: {args.calls} events "
          f"per run, first to last delivery; medians")
    rows = []
    for mode in args.modes:
        floor = benchlib.median(rates["floor", mode])
        shell = benchlib.median(rates["shell", mode])
        ratio = shell / floor
        rows.append([mode, f"{floor:.0f}", f"{shell:.0f}", f"{ratio:.3f}",
                     "met" if ratio >= 0.8 else "missed"])
    print(benchlib.table(["mode", "floor events/s", "shell events/s", "shell/floor",
                          "target >= 0.8"], rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
