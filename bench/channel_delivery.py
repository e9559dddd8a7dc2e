#!/usr/bin/env python3
"""Channel messages into the page: the shell against the floor.

The shell side is the end-to-end probe program (tests/e2e/tools/channel_probe.cpp: the
development shell plus a test-only "probe" family): one call of plugin:probe|send makes it
send a batch of messages over a channel, from the main thread: JSON strings of a given size,
or raw bytes. The floor gets one request floor://localhost/push/<count>/<size> (JSON) or
floor://localhost/push-bytes/<count>/<size> (raw) and evaluates one script per message; a
JSON message over 8191 bytes, and every raw one, makes its page fetch the body from the
floor's scheme (data/<size> or bytes/<size>), as the shell parks a body and its page fetches
it. The page times each batch from its request to the last message and checks each one.

Kinds: small (2000 x 64-byte JSON, inline; messages/s), parked (300 x 64 KiB JSON, fetched;
messages/s), parked-json (a few 16 MiB JSON strings) and parked-raw (a few 16 MiB of raw
bytes), both fetched and given in MB/s (10^6 bytes). Runs interleave floor and shell per
kind; the table gives medians over all batches. Build with
`tools/locked-build.sh channel_probe bench_floor`; run alone, under the end-to-end lock:

    flock /tmp/talvesco-e2e.lock python3 bench/channel_delivery.py
"""

import argparse
import json
import os
import sys

import benchlib
from benchlib import harness

# kind: (bytes per message, messages per batch, body, unit of the rate)
KINDS = {
    "small": (64, 2000, "json", "msgs/s"),
    "parked": (64 * 1024, 300, "json", "msgs/s"),
    "parked-json": (16 * 2**20, 4, "json", "MB/s"),
    "parked-raw": (16 * 2**20, 4, "bytes", "MB/s"),
}
PROGRAMS = ("floor", "shell")
DEFAULT_PROBE = os.path.join(benchlib.ROOT, "build-dev", "tests", "e2e", "channel_probe")


def rate(kind, batch):
    size, count, _, unit = KINDS[kind]
    seconds = batch["totalMs"] / 1000
    return count * size / 1e6 / seconds if unit == "MB/s" else count / seconds


def run_once(program, name, kind, batches, display, server, timeout):
    benchlib.drain(server)
    size, count, body, _ = KINDS[kind]
    config = {"target": name, "size": size, "count": count, "body": body, "batches": batches}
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
                unit = KINDS[kind][3]
                for name in PROGRAMS:
                    batches = run_once(programs[name], name, kind, args.batches,
                                       display, server, args.timeout)
                    for batch in batches:
                        rates[name, kind].append(rate(kind, batch))
                    line = " ".join(f"{rate(kind, b):8.1f}" for b in batches)
                    print(f"run {run} {kind:11s} {name:5s} {line} {unit}", file=sys.stderr,
                          flush=True)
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
        size, count, body, unit = KINDS[kind]
        floor = benchlib.median(rates["floor", kind])
        shell = benchlib.median(rates["shell", kind])
        rows.append([kind, body, str(size), str(count), unit, f"{floor:.1f}", f"{shell:.1f}",
                     f"{shell / floor:.3f}"])
    print(benchlib.table(["kind", "body", "bytes", "per batch", "unit", "floor", "shell",
                          "shell/floor"], rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
