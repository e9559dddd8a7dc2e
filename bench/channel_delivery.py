#!/usr/bin/env python3
"""Channel messages into the page: the shell against the floor.

The shell side is the end-to-end probe program (tests/e2e/tools/channel_probe.cpp: the
development shell plus a test-only "probe" family): one call of plugin:probe|send makes it
send --count messages of --size bytes of JSON text over a channel, from the main thread.
The floor gets one request floor://localhost/push/<count>/<size> and evaluates one script per
message; a message over 8191 bytes makes its page fetch the body from the floor's scheme, as
the shell parks and the page fetches it. The page times each batch from its request to the
last message.

Kinds: small (64-byte messages, inline) and parked (64 KiB, fetched). Runs interleave floor
and shell per kind; the table gives medians over all batches. Build with
`tools/locked-build.sh channel_probe bench_floor`; run alone, under the build lock:

    flock /tmp/talvesco-build.lock python3 bench/channel_delivery.py
"""

import argparse
import json
import os
import sys

import benchlib
from benchlib import harness

KINDS = {"small": (64, 2000), "parked": (64 * 1024, 300)}
PROGRAMS = ("floor", "shell")
DEFAULT_PROBE = os.path.join(benchlib.ROOT, "build-dev", "tests", "e2e", "channel_probe")


def run_once(program, name, size, count, batches, display, server, timeout):
    benchlib.drain(server)
    config = {"target": name, "size": size, "count": count, "batches": batches}
    page = benchlib.read_page("channels.html").replace(b"__CONFIG__", json.dumps(config).encode())
    server.route("/", page)
    server.route("/second", b"")  # the probe program's second window
    app = harness.App(program, display)
    try:
        result = server.report_with("channels", timeout)["channels"]
        if "error" in result:
            raise harness.Failure(f"page error: {result['error']}")
        return result["batches"]
    finally:
        benchlib.end(app)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kinds", nargs="+", choices=list(KINDS), default=list(KINDS))
    parser.add_argument("--shell", default=DEFAULT_PROBE)
    parser.add_argument("--floor", default=benchlib.DEFAULT_FLOOR)
    parser.add_argument("--batches", type=int, default=3, help="timed batches per run")
    parser.add_argument("--runs", type=int, default=5, help="interleaved runs")
    parser.add_argument("--timeout", type=float, default=120)
    args = parser.parse_args()
    benchlib.check_programs(args.shell, args.floor)

    programs = {"floor": args.floor, "shell": args.shell}
    rates = {(p, k): [] for p in PROGRAMS for k in KINDS}
    display = harness.Display()
    server = harness.PageServer()
    try:
        for run in range(1, args.runs + 1):
            for kind in args.kinds:
                size, count = KINDS[kind]
                for name in PROGRAMS:
                    batches = run_once(programs[name], name, size, count, args.batches,
                                       display, server, args.timeout)
                    for batch in batches:
                        rates[name, kind].append(count / (batch["totalMs"] / 1000))
                    line = " ".join(f"{count / (b['totalMs'] / 1000):7.0f}/s" for b in batches)
                    print(f"run {run} {kind:6s} {name:5s} {line}", file=sys.stderr)
    except harness.Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        server.close()
        display.close()

    print(f"channel messages into the page: {args.runs} interleaved runs, {args.batches} batches "
          f"each after one warm-up batch; medians")
    rows = []
    for kind in args.kinds:
        size, count = KINDS[kind]
        floor = benchlib.median(rates["floor", kind])
        shell = benchlib.median(rates["shell", kind])
        rows.append([kind, str(size), str(count), f"{floor:.0f}", f"{shell:.0f}",
                     f"{shell / floor:.3f}"])
    print(benchlib.table(["kind", "bytes", "per batch", "floor msgs/s", "shell msgs/s",
                          "shell/floor"], rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
