#!/usr/bin/env python3
"""Bridge calls under load: --sequential calls one after the other, --rounds rounds of
--concurrent calls started together, then malformed calls at full speed for
--malformed-seconds. Every well-formed answer is checked against its call; a window query
every 100 ms shows how long the main thread takes to answer meanwhile; the resident memory of
the UI and web processes is read before, after each phase and --settle seconds later.

    flock /tmp/talvesco-build.lock python3 bench/call_flood.py
"""

import argparse
import json
import sys
import time

import benchlib
from benchlib import harness

PHASES = ("sequential", "concurrent", "malformed")


def flood_memory(pids):
    """RSS of each process and, beside it, its anonymous part: growth there is heap, growth in
    the rest is library code and data paged in as new paths run."""
    memory = benchlib.rss_mib(pids)
    memory.update({f"{role} anon": mib
                   for role, mib in benchlib.rss_mib(pids, "RssAnon").items()})
    return memory


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--shell", default=benchlib.DEFAULT_SHELL)
    parser.add_argument("--sequential", type=int, default=100_000)
    parser.add_argument("--concurrent", type=int, default=1_000)
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--malformed-seconds", type=float, default=60)
    parser.add_argument("--settle", type=float, default=10)
    parser.add_argument("--malformed-kinds", default="",
                        help="only these kinds of malformed call (numbers from 0, comma-separated)")
    args = parser.parse_args()
    benchlib.check_programs(args.shell)

    display = harness.Display()
    server = harness.PageServer()
    config = {"sequential": args.sequential, "concurrent": args.concurrent,
              "rounds": args.rounds, "malformedSeconds": args.malformed_seconds,
              "malformedKinds": [int(k) for k in args.malformed_kinds.split(",")]
              if args.malformed_kinds else None}
    server.route("/", "<!doctype html><meta charset=utf-8><script>window.BENCH = " +
                 json.dumps(config) + "</script><script src=/call_flood.js></script>")
    server.route("/call_flood.js", benchlib.read_page("call_flood.js"),
                 "text/javascript; charset=utf-8")
    app = harness.App(args.shell, display)
    results, memory = {}, {}
    try:
        server.report_with("ready", 60)
        pids = {role: pid for role, pid in benchlib.roles(app.process.pid).items()
                if role in ("ui", "web")}
        memory["before"] = flood_memory(pids)
        for phase in PHASES:
            report = server.next_report(3600)
            while "progress" in report:
                progress = report["progress"]
                if "heartbeat" in progress:
                    print(f"  {progress['calls']} calls made, {progress['pending']} pending, "
                          f"{progress['callbacks']} callbacks registered; "
                          f"{json.dumps(progress['stage'])}",
                          file=sys.stderr, flush=True)
                else:
                    done = (f"{progress['calls']} sequential calls" if "round" not in progress
                            else f"{progress['round']} concurrent rounds")
                    print(f"  {done} in {progress['ms'] / 1000:.1f} s", file=sys.stderr,
                          flush=True)
                report = server.next_report(3600)
            if "failed" in report:
                raise harness.Failure(f"page error: {report['failed']}")
            results[phase] = report[phase]
            memory[f"after {phase}"] = flood_memory(pids)
        time.sleep(args.settle)
        memory[f"{args.settle:.0f} s later"] = flood_memory(pids)
        alive = app.process.poll() is None
    except harness.Failure as failure:
        print(f"FAILED: {failure}\n{app.stderr()}", file=sys.stderr)
        return 1
    finally:
        benchlib.end(app)
        server.close()
        display.close()

    ok = alive
    for phase in ("sequential", "concurrent"):
        r = results[phase]
        ok = ok and r["wrong"] == 0 and r.get("settled", r["calls"]) == r["calls"]
        print(f"{phase}: {r['calls']} calls in {r['ms'] / 1000:.1f} s "
              f"({r['calls'] / (r['ms'] / 1000):.0f} calls/s), {r['wrong']} wrong answers"
              + (f", {r['settled']} settled" if "settled" in r else ""))
    counts = results["malformed"]["counts"]
    ok = ok and counts["sent"] == counts["resolved"] + counts["rejected"]
    print(f"malformed: {counts['sent']} sent in {args.malformed_seconds:.0f} s, "
          f"{counts['rejected']} rejected, {counts['resolved']} resolved; "
          f"program {'still running' if alive else 'ENDED'}")
    print(benchlib.table(
        ["phase", "window queries", "median ms", "p99 ms", "max ms", "over 100 ms"],
        [[phase, str(w["count"])] +
         [f"{w.get(key) if w.get(key) is not None else float('nan'):.1f}"
          for key in ("medianMs", "p99Ms", "maxMs")] + [str(w["over100Ms"])]
         for phase, w in ((p, results[p]["window"]) for p in PHASES)]))
    print(benchlib.table(["process"] + list(memory),
                         [[role] + [f"{memory[when][role]:.1f}" for when in memory]
                          for role in memory["before"]]))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
