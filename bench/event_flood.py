#!/usr/bin/env python3
"""A page emits --events events to itself (--window at a time) with two listeners: every
event must arrive once and in order at each; a window query every 100 ms during the flood
shows how long the main thread takes to answer; resident memory of the UI and web processes
is read before the flood, right after it and --settle seconds later.

    flock /tmp/talvesco-build.lock python3 bench/event_flood.py
"""

import argparse
import json
import sys
import time

import benchlib
from benchlib import harness


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shell", default=benchlib.DEFAULT_SHELL)
    parser.add_argument("--events", type=int, default=100_000)
    parser.add_argument("--window", type=int, default=500, help="emits in flight at once")
    parser.add_argument("--settle", type=float, default=10)
    args = parser.parse_args()
    benchlib.check_programs(args.shell)

    display = harness.Display()
    server = harness.PageServer()
    html = ("<!doctype html><meta charset=utf-8><script>window.BENCH = " +
            json.dumps({"events": args.events, "window": args.window}) +
            "</script><script src=/flood.js></script>")
    server.route("/", html)
    server.route("/flood.js", benchlib.read_page("flood.js"), "text/javascript; charset=utf-8")
    app = harness.App(args.shell, display)
    try:
        server.report_with("ready", 60)
        pids = {role: pid for role, pid in benchlib.roles(app.process.pid).items()
                if role in ("ui", "web")}
        before = benchlib.rss_mib(pids)
        result = server.report_with("flood", 900)["flood"]
        after = benchlib.rss_mib(pids)
        time.sleep(args.settle)
        settled = benchlib.rss_mib(pids)
    except harness.Failure as failure:
        print(f"FAILED: {failure}\n{app.stderr()}", file=sys.stderr)
        return 1
    finally:
        benchlib.end(app)
        server.close()
        display.close()
    if "error" in result:
        print(f"FAILED: page error {result['error']}", file=sys.stderr)
        return 1
    ok = result["received"] == [args.events, args.events] and result["outOfOrder"] == [0, 0]
    print(f"flood: {args.events} events, {args.window} in flight: "
          f"{result['ms'] / 1000:.1f} s ({args.events / (result['ms'] / 1000):.0f} events/s); "
          f"received {result['received']}, out of order {result['outOfOrder']}: "
          f"{'every event once and in order' if ok else 'LOST OR REORDERED'}")
    print(f"window query during the flood: {result['titleQueries']} queries, median "
          f"{result['titleMedianMs']:.1f} ms, max {result['titleMaxMs']:.1f} ms")
    print(benchlib.table(["process", "RSS before MiB", "after flood", f"after {args.settle:.0f} s"],
                         [[role, f"{before[role]:.1f}", f"{after[role]:.1f}",
                           f"{settled[role]:.1f}"] for role in before]))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
