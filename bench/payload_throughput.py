#!/usr/bin/env python3
"""A large byte payload from the page to the native side: the shell's two ways of sending bytes
beside the floor's raw upload of the same bytes (pages/payload.html + pages/payload.js).

Targets (--targets), each a program run of its own so that its peak memory is its own:
  floor-raw   the floor (bench/floor): fetch POST of the bytes to floor://localhost/count,
              whose handler reads the body and answers its length
  floor-json  the floor, the page encoding {bytes} with the bridge's payload encoder
              (src/shell/bridge/scripts/payload_encoder.js, or --encoder FILE) and POSTing the
              text the same way: the page side of a JSON call, without the shell
  shell-raw   bench/shell_payload (the development program with a "bench" family):
              invoke('plugin:bench|count', bytes), sent as the raw body
  shell-json  the same with {bytes}: a JSON number array, read with ArgumentReader::bytes

Byte i is i % 10 (the JSON text is about two characters a byte and fits the shell's 64 MiB
body limit); the shell answers count and sum, the floor the count, and the page checks them.

Per run and target: the program starts, the page makes the bytes and sends one small call,
reports ready (the UI process's VmRSS and VmHWM are read then: the start), then sends --calls
payloads one after the other, each timed whole in the page (from the call to its checked
answer). Around each call the page reads the program's main-thread probe: a GLib timer every
2 ms at high priority recording how late it fires (the floor's with BENCH_FLOOR_LATENESS=1),
i.e. the longest the main loop ran nothing else while the call was received, decoded and
answered. At the end the UI and web processes' VmHWM (peak RSS) are read.

Runs interleave the targets (--runs); MB/s is payload bytes (10^6) per second, the median over
all calls of all runs; ratios are taken within each run (each run's median) and their median
given. Targets: shell-json >= 50 MB/s, shell-raw >= 0.8 x floor-raw, worst stall <= 50 ms.

    tools/locked-build.sh bench_floor bench_shell_payload
    flock /tmp/talvesco-build.lock python3 bench/payload_throughput.py          # ~5 min now
"""

import argparse
import json
import os
import sys

import benchlib
from benchlib import harness

TARGETS = ("floor-raw", "floor-json", "shell-raw", "shell-json")
DEFAULT_SHELL_PAYLOAD = os.path.join(benchlib.ROOT, "build-dev", "bench", "shell_payload")
DEFAULT_ENCODER = os.path.join(benchlib.ROOT, "src", "shell", "bridge", "scripts",
                               "payload_encoder.js")
RATIOS = (("shell-raw", "floor-raw"), ("shell-json", "floor-raw"), ("floor-json", "floor-raw"),
          ("shell-json", "floor-json"))


def serve(server, target, args):
    config = {"target": target, "size": args.size, "calls": args.calls}
    page = benchlib.read_page("payload.html").replace(b"__CONFIG__", json.dumps(config).encode())
    server.route("/", page)
    server.route("/payload.js", benchlib.read_page("payload.js"),
                 content_type="text/javascript; charset=utf-8")
    with open(args.encoder, "rb") as f:
        encoder = b"window.__benchEncode = " + f.read() + b";\n"
    server.route("/encoder.js", encoder, content_type="text/javascript; charset=utf-8")


def run_target(target, args, display, server):
    serve(server, target, args)
    benchlib.drain(server)
    floor = target.startswith("floor")
    app = harness.App(args.floor if floor else args.shell, display,
                      extra_env={"BENCH_FLOOR_LATENESS": "1"} if floor else None)
    try:
        # The final report comes early when the page fails.
        early = benchlib.next_report_with(server, ("ready", "payload"), args.timeout).get("payload")
        if early:
            raise harness.Failure(f"{target}: page error {early.get('error')}\n{app.stderr()}")
        pid = app.process.pid
        start_rss = benchlib.proc_status(pid, "VmRSS") / 2**20
        start_hwm = benchlib.proc_status(pid, "VmHWM") / 2**20
        result = benchlib.next_report_with(server, ("payload",), args.timeout)["payload"]
        if "error" in result:
            raise harness.Failure(f"{target}: page error {result['error']}\n{app.stderr()}")
        helpers = benchlib.roles(pid)
        web_hwm = benchlib.proc_status(helpers["web"], "VmHWM") if "web" in helpers else None
        return {"calls": result["calls"], "start_rss": start_rss, "start_hwm": start_hwm,
                "ui_hwm": benchlib.proc_status(pid, "VmHWM") / 2**20,
                "web_hwm": (web_hwm or 0) / 2**20}
    finally:
        benchlib.end(app)


def rate(args, call):
    return args.size / 1e6 / (call["ms"] / 1000)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--targets", nargs="+", choices=TARGETS, default=list(TARGETS))
    parser.add_argument("--shell", default=DEFAULT_SHELL_PAYLOAD)
    parser.add_argument("--floor", default=benchlib.DEFAULT_FLOOR)
    parser.add_argument("--encoder", default=DEFAULT_ENCODER,
                        help="the payload encoder the floor-json page uses (the shell uses the "
                             "one it was built with)")
    parser.add_argument("--size", type=int, default=30_000_000, help="payload bytes")
    parser.add_argument("--calls", type=int, default=3, help="timed payload calls per run")
    parser.add_argument("--runs", type=int, default=5, help="interleaved runs")
    parser.add_argument("--timeout", type=float, default=240, help="seconds per report")
    args = parser.parse_args()
    benchlib.check_programs(args.floor, args.shell)

    display = harness.Display()
    server = harness.PageServer()
    results = {target: [] for target in args.targets}
    try:
        for run in range(1, args.runs + 1):
            for target in args.targets:
                timer = benchlib.Timer()
                outcome = run_target(target, args, display, server)
                results[target].append(outcome)
                rates = ", ".join(f"{rate(args, c):.1f}" for c in outcome["calls"])
                print(f"run {run} {target:10s} MB/s {rates}; UI peak {outcome['ui_hwm']:.0f} "
                      f"MiB; worst lateness "
                      f"{max(c['latenessUs'] for c in outcome['calls']) / 1000:.1f} ms "
                      f"({timer.seconds():.0f} s)", file=sys.stderr)
    except harness.Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        server.close()
        display.close()

    median = benchlib.median
    print(f"payload of {args.size} bytes from the page: {args.runs} interleaved runs x "
          f"{args.calls} calls; MB/s = 10^6 payload bytes per second, median (range) over all "
          f"calls; memory: medians over runs, MiB")
    rows = []
    for target in args.targets:
        outcomes = results[target]
        calls = [c for o in outcomes for c in o["calls"]]
        rates = [rate(args, c) for c in calls]
        stalls = [c["latenessUs"] / 1000 for c in calls]
        encode = [c["encodeMs"] for c in calls if "encodeMs" in c]
        rows.append([target, f"{median(rates):.1f}", f"{min(rates):.1f}-{max(rates):.1f}",
                     f"{median([c['ms'] for c in calls]):.0f}",
                     f"{median([o['start_rss'] for o in outcomes]):.0f}",
                     f"{median([o['ui_hwm'] for o in outcomes]):.0f}",
                     f"{median([o['ui_hwm'] - o['start_rss'] for o in outcomes]):.0f}",
                     f"{median([o['web_hwm'] for o in outcomes]):.0f}",
                     f"{median(stalls):.1f}", f"{max(stalls):.1f}",
                     f"{median(encode):.0f}" if encode else "-"])
    print(benchlib.table(["target", "MB/s", "range", "ms/call", "UI start RSS", "UI peak RSS",
                          "peak - start", "web peak RSS", "stall ms (median)", "stall ms (max)",
                          "page encode ms"], rows))

    print("ratios within runs (each run's median MB/s)")
    rows = []
    for a, b in RATIOS:
        if a not in results or b not in results:
            continue
        ratios = [median([rate(args, c) for c in x["calls"]]) /
                  median([rate(args, c) for c in y["calls"]])
                  for x, y in zip(results[a], results[b])]
        rows.append([f"{a} / {b}", f"{median(ratios):.3f}",
                     f"{min(ratios):.3f}-{max(ratios):.3f}", str(len(ratios))])
    print(benchlib.table(["ratio", "median of runs", "range", "runs"], rows))

    verdicts = []
    if "shell-json" in results:
        json_rate = median([rate(args, c) for o in results["shell-json"] for c in o["calls"]])
        verdicts.append(f"shell-json {json_rate:.1f} MB/s (target >= 50): "
                        + ("met" if json_rate >= 50 else "missed"))
    if "shell-raw" in results and "floor-raw" in results:
        ratio = median([median([rate(args, c) for c in x["calls"]]) /
                        median([rate(args, c) for c in y["calls"]])
                        for x, y in zip(results["shell-raw"], results["floor-raw"])])
        verdicts.append(f"shell-raw / floor-raw {ratio:.3f} (target >= 0.8): "
                        + ("met" if ratio >= 0.8 else "missed"))
    for target in ("shell-raw", "shell-json"):
        if target in results:
            worst = max(c["latenessUs"] for o in results[target] for c in o["calls"]) / 1000
            verdicts.append(f"{target} worst stall {worst:.1f} ms (target <= 50): "
                            + ("met" if worst <= 50 else "missed"))
    print("\n".join(verdicts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
