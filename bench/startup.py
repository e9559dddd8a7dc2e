#!/usr/bin/env python3
"""Start-up: the floor against the shell, both loading the same local page, which reports on
its `load` event. Measures the time from exec to the report's arrival and the peak resident
memory (VmHWM) of the UI process and the proportional memory (PSS) of the whole process tree
(UI, WebKit helpers, sandbox), read right after the report; then the process is ended.
`--unsandboxed` adds the shell with WebKit's sandbox turned off, to show what the sandbox costs;
`--sandboxed-floor` adds the floor with the same sandbox turned on, so that the shell can also
be set against a floor that pays for the sandbox as it does.

Runs interleave (floor, shell, floor, shell, ...) after one discarded warm-up pair; the table
gives medians and the ratio. Run it under the build lock, alone on the machine:

    flock /tmp/talvesco-build.lock python3 bench/startup.py [--pairs 15]
"""

import argparse
import os
import sys

import benchlib
from benchlib import harness

MB = 1024 * 1024


def run_once(program, display, server, timeout, grace=0.0):
    """Seconds from exec to the page's report, the UI process's VmHWM, and the CPU seconds
    each process had used by then (with the tree's PSS in MiB)."""
    benchlib.drain(server)
    timer = benchlib.Timer()
    app = harness.App(program, display)
    try:
        server.report_with("loaded", timeout)
        seconds = timer.seconds()
        peak = benchlib.proc_status(app.process.pid, "VmHWM")
        cpu = benchlib.process_cpu(app.process.pid)
        cpu["web_start"] = benchlib.helper_start_offsets(app.process.pid).get("web", float("nan"))
        cpu["tree_pss"] = benchlib.tree_pss_mib(app.process.pid)
        if peak is None:
            raise harness.Failure(f"{program} ended before its memory was read: {app.stderr()}")
        return seconds, peak, cpu
    finally:
        benchlib.end(app, grace)


def profile(args, programs, display, server):
    """One start-up of each program with its UI process under callgrind, kept for
    callgrind_annotate: where the instructions before the page's load go."""
    os.makedirs(args.profile_dir, exist_ok=True)
    for name, program in programs.items():
        out = os.path.join(args.profile_dir, f"callgrind.startup-{name}.out")
        wrapper = benchlib.Wrapper(["valgrind", "--tool=callgrind", "--trace-children=no",
                                    f"--callgrind-out-file={out}"], program)
        try:
            run_once(wrapper.path, display, server, 300, grace=300)
        finally:
            wrapper.remove()
        print(f"{name}: {benchlib.callgrind_total(out):,} Ir up to the page's load -> {out}")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pairs", type=int, default=15, help="measured pairs (default 15)")
    parser.add_argument("--shell", default=benchlib.DEFAULT_SHELL)
    parser.add_argument("--floor", default=benchlib.DEFAULT_FLOOR)
    parser.add_argument("--timeout", type=float, default=60, help="seconds per page load")
    parser.add_argument("--unsandboxed", action="store_true",
                        help="also the shell with WebKit's sandbox off (a third program per round)")
    parser.add_argument("--sandboxed-floor", action="store_true",
                        help="also the floor with WebKit's sandbox on (a further program per round)")
    parser.add_argument("--profile", action="store_true",
                        help="instead: one start-up of each under callgrind (UI process)")
    parser.add_argument("--profile-dir", default="/tmp/talvesco-bench-callgrind")
    args = parser.parse_args()
    benchlib.check_programs(args.shell, args.floor)

    programs = {"floor": args.floor, "shell": args.shell}
    wrappers = []
    if args.unsandboxed:
        wrappers.append(benchlib.Wrapper(["env", "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1"],
                                         args.shell))
        programs["unsandboxed"] = wrappers[-1].path
    if args.sandboxed_floor:
        wrappers.append(benchlib.Wrapper(["env", "BENCH_FLOOR_SANDBOX=1"], args.floor))
        programs["floor-sandboxed"] = wrappers[-1].path
    samples = {name: {"seconds": [], "peak": [], "ui_cpu": [], "web_cpu": [], "web_start": [],
                      "tree_pss": []} for name in programs}
    display = harness.Display()
    server = harness.PageServer()
    server.route("/", benchlib.read_page("startup.html"))
    try:
        if args.profile:
            profile(args, programs, display, server)
            return 0
        for pair in range(args.pairs + 1):
            for name, program in programs.items():
                seconds, peak, cpu = run_once(program, display, server, args.timeout)
                if pair == 0:
                    continue  # warm-up: caches, first Xvfb clients
                samples[name]["seconds"].append(seconds)
                samples[name]["peak"].append(peak)
                samples[name]["ui_cpu"].append(cpu.get("ui", float("nan")))
                samples[name]["web_cpu"].append(cpu.get("web", float("nan")))
                samples[name]["web_start"].append(cpu["web_start"])
                samples[name]["tree_pss"].append(cpu["tree_pss"])
                print(f"pair {pair:2d} {name:11s} {seconds * 1000:7.0f} ms  "
                      f"VmHWM {peak / MB:6.1f} MB  CPU UI {cpu.get('ui', 0) * 1000:4.0f} ms "
                      f"web {cpu.get('web', 0) * 1000:4.0f} ms  web process started at "
                      f"{cpu['web_start'] * 1000:4.0f} ms  tree PSS {cpu['tree_pss']:6.1f} MiB",
                      file=sys.stderr)
    except harness.Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        server.close()
        display.close()
        for wrapper in wrappers:
            wrapper.remove()

    med = {name: {key: benchlib.median(values) for key, values in s.items()}
           for name, s in samples.items()}
    rows = []
    for name in programs:
        s = samples[name]
        rows.append([name, f"{med[name]['seconds'] * 1000:.0f}",
                     f"{min(s['seconds']) * 1000:.0f}-{max(s['seconds']) * 1000:.0f}",
                     f"{med[name]['peak'] / MB:.1f}",
                     f"{min(s['peak']) / MB:.1f}-{max(s['peak']) / MB:.1f}",
                     f"{med[name]['ui_cpu'] * 1000:.0f}", f"{med[name]['web_cpu'] * 1000:.0f}",
                     f"{med[name]['web_start'] * 1000:.0f}", f"{med[name]['tree_pss']:.1f}"])
    print(f"start-up, {args.pairs} interleaved pairs, medians")
    print(benchlib.table(["program", "exec->load ms", "range", "VmHWM MB", "range",
                          "UI CPU ms", "web CPU ms", "web process at ms", "tree PSS MiB"],
                         rows))
    ratio = med["shell"]["seconds"] / med["floor"]["seconds"]
    extra = (med["shell"]["peak"] - med["floor"]["peak"]) / MB
    print(f"time ratio shell/floor: {ratio:.3f} (target <= 1.02: "
          f"{'met' if ratio <= 1.02 else 'missed'})")
    print(f"memory shell - floor: {extra:+.1f} MB (target <= +5 MB: "
          f"{'met' if extra <= 5 else 'missed'})")
    if args.sandboxed_floor:
        like = med["shell"]["seconds"] / med["floor-sandboxed"]["seconds"]
        print(f"time ratio shell/floor-sandboxed (both sandboxed): {like:.3f}; "
              f"the floor's own sandbox cost: "
              f"{med['floor-sandboxed']['seconds'] / med['floor']['seconds']:.3f}")
    if args.unsandboxed:
        cost = med["shell"]["seconds"] / med["unsandboxed"]["seconds"]
        memory = med["shell"]["tree_pss"] - med["unsandboxed"]["tree_pss"]
        print(f"sandbox: time sandboxed/unsandboxed {cost:.3f}, "
              f"process tree PSS {memory:+.1f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
