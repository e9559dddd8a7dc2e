#!/usr/bin/env python3
"""Web content memory: the web process of each program (the floor with WebKit's defaults, the
shell with WebKit's defaults, the shell with candidate settings, the shell as built) on a heavy
page (pages/heavy.html), at load and after a period of use, and the frame time while scrolling.

Each round has three phases, the programs in an order that rotates from round to round:

1. Alone, one program at a time (--load-runs times each, interleaved): start, load the page
   (it reports once built and settled), read the web process's memory, measure frames while
   the page scrolls through itself for --frame-seconds (requestAnimationFrame deltas: median
   and 95th percentile), end it.
2. Use, all programs at once: start each (one after the other, each on a virtual display of
   its own), then give every page the same --minutes of use at the same time (scrolling up
   and down the whole document, a step of DOM churn every 2 s with new canvas-drawn images,
   a new data model per step). Scroll positions follow the clock and every page does the same
   number of churn steps, so all show the same content and do the same work, whatever their
   share of the two cores. Memory is read as each page reports the end of its use.
3. After use, one at a time while the others stay idle (their timers paused): frames again.

Running the use period side by side is what makes ten minutes of use of several programs fit
in one run. It does not change what each web process holds, but the proportional set size
(PSS) divides library pages between every process that maps them: with N programs running,
each web process's PSS is lower than alone. So after use compare RSS and the anonymous and
shared-memory parts (private to the program), and PSS only between programs of the same run;
the PSS at load (phase 1) is each program alone.

Memory of the web process (WebKitWebProcess; all of them, if more than one): RSS and PSS, and
of those the anonymous (heaps, JS, decoded images), file (libraries, fonts) and shared-memory
(graphics buffers shared with the UI process) parts, from /proc/<pid>/status and smaps_rollup;
the PSS of the whole tree (UI process, WebKit's helpers, the sandbox) with benchlib. After use,
also a breakdown of the web process's mappings (--breakdown).

Programs (--configs, comma-separated):
    floor        bench/floor, WebKit's defaults (the yardstick)
    shell        the development program as built: the shell's own choice of settings
    main         bench/shell_tuned with nothing set: the shell with WebKit's defaults, as on main
    NAME=WORDS   bench/shell_tuned with TALVESCO_BENCH_WEB_CONTENT=WORDS, e.g.
                 viewer="cache=document-viewer" never="accel=never"
                 pressure="pressure=384/0.33/0.5/10" (see bench/web_memory/shell_tuned.cpp)
and these names for common candidates: viewer, docbrowser, never, ondemand, pressure, tight.

Run it under the locks, alone on the machine:

    tools/locked-build.sh talvesco bench_floor bench_shell_tuned
    flock /tmp/talvesco-e2e.lock flock /tmp/talvesco-build.lock python3 bench/web_memory.py \\
        --configs floor,main,viewer,never,pressure,shell --minutes 2
"""

import argparse
import json
import os
import queue
import re
import statistics
import sys
import time

import benchlib
from benchlib import harness

TUNED = os.path.join(benchlib.ROOT, "build-dev", "bench", "shell_tuned")
NAMED = {
    "main": "",
    "viewer": "cache=document-viewer",
    "docbrowser": "cache=document-browser",
    "never": "accel=never",
    "ondemand": "accel=on-demand",
    "pressure": "pressure=384/0.33/0.5/10",
    "tight": "pressure=256/0.33/0.5/5",
}
MEMORY_KEYS = ["rss", "pss", "anon", "file", "shmem", "pss_anon", "pss_file", "pss_shmem",
               "hwm", "tree_pss", "ui_rss", "web_processes"]


def parse_configs(text, args):
    configs = {}
    for item in text.split(","):
        item = item.strip()
        if not item:
            continue
        name, _, words = item.partition("=")
        if name == "floor":
            configs[name] = (args.floor, None)
        elif name == "shell":
            configs[name] = (args.shell, None)
        elif words:
            configs[name] = (args.tuned, words)
        elif name in NAMED:
            configs[name] = (args.tuned, NAMED[name])
        else:
            sys.exit(f"unknown program {name!r} (see --help)")
    return configs


def web_pids(pid):
    return [p for p in harness.descendants(pid)
            if harness.process_name(p).startswith("WebKitWebProces")]


def _fields(path, names):
    values = {}
    try:
        with open(path) as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in names:
                    values[key] = int(rest.split()[0]) / 1024  # kB -> MiB
    except OSError:
        pass
    return values


def memory(app):
    """MiB: the web processes' RSS, PSS and their parts, VmHWM; the tree's PSS; the UI's RSS."""
    pids = web_pids(app.process.pid)
    if not pids:
        raise harness.Failure(f"no web process: {app.stderr()[-2000:]}")
    out = dict.fromkeys(MEMORY_KEYS, 0.0)
    for pid in pids:
        status = _fields(f"/proc/{pid}/status", {"VmRSS", "RssAnon", "RssFile", "RssShmem",
                                                  "VmHWM"})
        rollup = _fields(f"/proc/{pid}/smaps_rollup", {"Pss", "Pss_Anon", "Pss_File",
                                                       "Pss_Shmem"})
        out["rss"] += status.get("VmRSS", 0)
        out["anon"] += status.get("RssAnon", 0)
        out["file"] += status.get("RssFile", 0)
        out["shmem"] += status.get("RssShmem", 0)
        out["hwm"] += status.get("VmHWM", 0)
        out["pss"] += rollup.get("Pss", 0)
        out["pss_anon"] += rollup.get("Pss_Anon", 0)
        out["pss_file"] += rollup.get("Pss_File", 0)
        out["pss_shmem"] += rollup.get("Pss_Shmem", 0)
    out["tree_pss"] = benchlib.tree_pss_mib(app.process.pid)
    out["ui_rss"] = (benchlib.proc_status(app.process.pid, "VmRSS") or 0) / 2**20
    out["web_processes"] = len(pids)
    out["web_pids"] = pids
    return out


# What a mapping of the web process is, for the breakdown.
def category(path):
    if path == "[heap]":
        return "malloc heap ([heap])"
    if path == "":
        return "anonymous (JS heap, DOM, WebKit's allocators, decoded images)"
    if path.startswith("[stack"):
        return "stacks"
    if path.startswith("["):
        return "other kernel mappings"
    if path.startswith(("/memfd:", "/dev/shm/", "/SYSV")) or "(deleted)" in path:
        return "shared memory (graphics buffers, IPC)"
    if path.startswith("/dev/dri"):
        return "GPU device"
    name = os.path.basename(path)
    if ".so" in name:
        for key, label in (("libwebkit2gtk", "libwebkit2gtk"),
                           ("libjavascriptcoregtk", "libjavascriptcoregtk"),
                           ("libLLVM", "Mesa: LLVM (llvmpipe)"), ("swrast", "Mesa: drivers"),
                           ("libgallium", "Mesa: drivers"), ("_dri", "Mesa: drivers"),
                           ("libicu", "ICU"), ("libgtk", "GTK/GDK"), ("libgdk", "GTK/GDK"),
                           ("libgst", "GStreamer"), ("libc.so", "libc"),
                           ("libstdc++", "libstdc++")):
            if key in name:
                return "library: " + label
        return "library: others"
    if name.endswith((".ttf", ".otf", ".ttc", ".pcf.gz")) or "/fonts/" in path:
        return "files: fonts"
    return "files: others"


HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ ")


def breakdown(pids):
    """{category: [rss MiB, pss MiB]} over the mappings of the web processes."""
    totals = {}
    for pid in pids:
        current = None
        try:
            with open(f"/proc/{pid}/smaps") as f:
                for line in f:
                    if HEADER.match(line):
                        parts = line.split(None, 5)
                        current = totals.setdefault(
                            category(parts[5].strip() if len(parts) > 5 else ""), [0.0, 0.0])
                    elif line.startswith("Rss:") and current is not None:
                        current[0] += int(line.split()[1]) / 1024
                    elif line.startswith("Pss:") and current is not None:
                        current[1] += int(line.split()[1]) / 1024
        except OSError:
            pass
    return totals


class Run:
    """The page server, the reports by program, and each program's control route."""

    def __init__(self):
        self.server = harness.PageServer()
        self.page = benchlib.read_page("heavy.html")
        self.reports = {}
        self.seq = 0

    def command(self, token, what, seconds=0):
        self.seq += 1
        self.server.route(f"/control/{token}",
                          json.dumps({"seq": self.seq, "do": what, "seconds": seconds}),
                          "application/json")

    def serve_for(self, token):
        """The page as the next program to start will load it."""
        self.server.route("/", self.page.replace(b"__TOKEN__", token.encode()))
        self.server.route(f"/control/{token}", json.dumps({"seq": 0}), "application/json")

    def wait_any(self, tokens, key, timeout, apps=()):
        """(token, value): the first report with `key` from any of the pages `tokens`,
        keeping the others' reports for later."""
        deadline = time.monotonic() + timeout
        while True:
            for token in tokens:
                for report in self.reports.get(token, []):
                    if key in report:
                        self.reports[token].remove(report)
                        return token, report[key]
            for app in apps:
                if app.process.poll() is not None:
                    raise harness.Failure(f"a program ended: {app.stderr()[-2000:]}")
            left = deadline - time.monotonic()
            if left <= 0:
                raise harness.Failure(f"{', '.join(tokens)}: no {key!r} report within "
                                      f"{timeout:.0f}s")
            try:
                report = self.server.reports.get(timeout=min(left, 1.0))
            except queue.Empty:
                continue
            if isinstance(report, dict) and "token" in report:
                self.reports.setdefault(report["token"], []).append(report)

    def wait(self, token, key, timeout, apps=()):
        return self.wait_any([token], key, timeout, apps)[1]

    def close(self):
        self.server.close()


class Program:
    def __init__(self, name, path, words, token):
        self.name, self.path, self.words, self.token = name, path, words, token
        self.display = harness.Display()
        env = {}
        if words is not None:
            env["TALVESCO_BENCH_WEB_CONTENT"] = words
        self.app = harness.App(path, self.display, extra_env=env)

    def ended_lines(self):
        return self.app.stderr_lines(r"content process ended")

    def close(self):
        helpers = harness.descendants(self.app.process.pid)
        self.app.close()
        self.display.close()
        # WebKit's helpers end once the UI process has gone; the next program is measured
        # without them.
        try:
            harness.wait_until(lambda: not any(os.path.exists(f"/proc/{p}") for p in helpers),
                               20, "the ended program's helpers to go")
        except harness.Failure as failure:
            print(f"warning: {failure}", file=sys.stderr)


def frame_stats(deltas):
    if not deltas:
        return {"median": float("nan"), "p95": float("nan"), "frames": 0, "long": float("nan")}
    ordered = sorted(deltas)
    return {"median": statistics.median(ordered),
            "p95": ordered[min(len(ordered) - 1, int(round(0.95 * (len(ordered) - 1))))],
            "frames": len(ordered),
            "long": sum(1 for d in ordered if d > 25) / len(ordered)}


def start(run, name, path, words, token, timeout):
    run.serve_for(token)
    program = Program(name, path, words, token)
    try:
        loaded = run.wait(token, "loaded", timeout, [program.app])
    except BaseException:
        program.close()
        raise
    return program, loaded


def frames(run, program, seconds):
    run.command(program.token, "frames", seconds)
    result = run.wait(program.token, "frames", seconds + 60, [program.app])
    return frame_stats(result["deltas"])


def one_round(args, run, configs, order, number, samples):
    # 1. Alone, --load-runs times each, interleaved.
    for repeat, name in [(k, n) for k in range(args.load_runs) for n in order]:
        path, words = configs[name]
        token = f"{name}-r{number}-alone{repeat}"
        program, loaded = start(run, name, path, words, token, args.timeout)
        try:
            mem = memory(program.app)
            stats = frames(run, program, args.frame_seconds)
            samples[name]["load"].append(mem)
            samples[name]["frames_load"].append(stats)
            samples[name]["page"] = loaded
            print(f"round {number} {name:10s} alone: web RSS {mem['rss']:6.1f} PSS "
                  f"{mem['pss']:6.1f} (anon {mem['anon']:5.1f} file {mem['file']:5.1f} shmem "
                  f"{mem['shmem']:5.1f}) tree PSS {mem['tree_pss']:6.1f} MiB; frames median "
                  f"{stats['median']:.1f} p95 {stats['p95']:.1f} ms ({stats['frames']})",
                  file=sys.stderr)
            if program.ended_lines():
                samples[name]["ended"] += len(program.ended_lines())
        finally:
            program.close()

    # 2. Use, side by side.
    programs = {}
    try:
        for name in order:
            path, words = configs[name]
            programs[name], _ = start(run, name, path, words, f"{name}-r{number}-use",
                                      args.timeout)
        first_pids = {name: set(web_pids(p.app.process.pid)) for name, p in programs.items()}
        # A page loaded again after its web process died must not pass for the last program.
        run.serve_for("reloaded")
        seconds = args.minutes * 60
        print(f"round {number}: {len(programs)} programs in use for {seconds:.0f} s",
              file=sys.stderr)
        for name in order:
            run.command(programs[name].token, "use", seconds)
        apps = [p.app for p in programs.values()]
        by_token = {p.token: name for name, p in programs.items()}
        deadline = time.monotonic() + seconds + args.timeout + 300
        while by_token:
            for token, name in list(by_token.items()):
                if set(web_pids(programs[name].app.process.pid)) != first_pids[name]:
                    # Its page was loaded again and starts over: it has no "after use".
                    by_token.pop(token)
                    samples[name]["restarts"] += 1
                    print(f"round {number} {name:10s} WEB PROCESS RESTARTED during use: "
                          f"{programs[name].ended_lines()}", file=sys.stderr)
            if not by_token:
                break
            if time.monotonic() > deadline:
                raise harness.Failure(f"no 'used' report from {', '.join(by_token)}")
            try:
                token, used = run.wait_any(list(by_token), "used", 5, apps)
            except harness.Failure as failure:
                if "no 'used' report" in str(failure):
                    continue
                raise
            name = by_token.pop(token)
            mem = memory(programs[name].app)
            mem["restarted"] = set(mem["web_pids"]) != first_pids[name]
            samples[name]["used"].append(mem)
            samples[name]["use_report"].append(used)
            samples[name]["breakdown"].append(breakdown(mem["web_pids"]))
            print(f"round {number} {name:10s} used ({used['seconds']:.0f} s, "
                  f"{used['churnSteps']} churn steps, {used['frames']} frames): web RSS "
                  f"{mem['rss']:6.1f} PSS {mem['pss']:6.1f} (anon {mem['anon']:5.1f} file "
                  f"{mem['file']:5.1f} shmem {mem['shmem']:5.1f}) tree PSS "
                  f"{mem['tree_pss']:6.1f} MiB"
                  f"{'  WEB PROCESS RESTARTED' if mem['restarted'] else ''}", file=sys.stderr)
        # 3. Frames after use, one at a time, the others' timers paused.
        measured = [name for name in order if samples[name]["used"]
                    and len(samples[name]["used"]) > len(samples[name]["frames_used"])]
        for name in order:
            run.command(programs[name].token, "pause")
        time.sleep(1.5)
        for name in measured:
            run.command(programs[name].token, "resume")
            time.sleep(1.5)
            stats = frames(run, programs[name], args.frame_seconds)
            run.command(programs[name].token, "pause")
            samples[name]["frames_used"].append(stats)
            print(f"round {number} {name:10s} after use: frames median {stats['median']:.1f} "
                  f"p95 {stats['p95']:.1f} ms ({stats['frames']})", file=sys.stderr)
        for name, program in programs.items():
            samples[name]["ended"] += len(program.ended_lines())
    finally:
        for program in programs.values():
            program.close()


def med(values):
    return benchlib.median([v for v in values if v == v])


def print_tables(args, configs, samples):
    names = list(configs)
    base = "floor" if "floor" in configs else names[0]
    runs = len(samples[base]["load"])

    def memory_table(phase, title):
        rows = []
        base_rss = med([m["rss"] for m in samples[base][phase]])
        base_pss = med([m["pss"] for m in samples[base][phase]])
        base_own = med([m["anon"] + m["shmem"] for m in samples[base][phase]])
        for name in names:
            ms = samples[name][phase]
            rss, pss = med([m["rss"] for m in ms]), med([m["pss"] for m in ms])
            own = med([m["anon"] + m["shmem"] for m in ms])
            rows.append([name, len(ms), f"{rss:.1f}", f"{rss / base_rss:.3f}", f"{pss:.1f}",
                         f"{pss / base_pss:.3f}", f"{med([m['anon'] for m in ms]):.1f}",
                         f"{med([m['shmem'] for m in ms]):.1f}",
                         f"{med([m['file'] for m in ms]):.1f}", f"{own / base_own:.3f}",
                         f"{med([m['tree_pss'] for m in ms]):.1f}",
                         f"{med([m['ui_rss'] for m in ms]):.1f}"])
        print(title)
        print(benchlib.table(["program", "runs", "web RSS", f"/{base}", "web PSS", f"/{base}",
                              "anon", "shmem", "file", f"anon+shmem /{base}", "tree PSS",
                              "UI RSS"], rows))
        print()

    def frame_table(phase, title):
        rows = []
        base_median = med([f["median"] for f in samples[base][phase]])
        base_p95 = med([f["p95"] for f in samples[base][phase]])
        for name in names:
            fs = samples[name][phase]
            median, p95 = med([f["median"] for f in fs]), med([f["p95"] for f in fs])
            rows.append([name, len(fs), f"{median:.1f}", f"{median / base_median:.3f}",
                         f"{p95:.1f}", f"{p95 / base_p95:.3f}",
                         f"{med([f['frames'] for f in fs]):.0f}",
                         f"{100 * med([f['long'] for f in fs]):.1f}"])
        print(title)
        print(benchlib.table(["program", "runs", "median ms", f"/{base}", "p95 ms", f"/{base}",
                              "frames", "% over 25 ms"], rows))
        print()

    page = samples[base].get("page") or {}
    print(f"web content memory: {args.rounds} round(s), {runs} run(s) alone per program, use "
          f"{args.minutes:g} min side by side, frames "
          f"over {args.frame_seconds:g} s of scrolling; page {page.get('nodes')} elements, "
          f"{page.get('scrollHeight')} px tall, viewport {page.get('innerWidth')}x"
          f"{page.get('innerHeight')} ({base}); MiB, medians")
    for name in names:
        if configs[name][1]:
            print(f"  {name}: {configs[name][1]}")
    print()
    memory_table("load", "web process at load (each program alone)")
    memory_table("used", f"web process after {args.minutes:g} min of use (side by side: PSS "
                         "shares libraries with the other programs; compare RSS, anon+shmem)")
    frame_table("frames_load", "frame time while scrolling, after load")
    frame_table("frames_used", "frame time while scrolling, after use")
    uses = [[name, f"{med([u['seconds'] for u in samples[name]['use_report']]):.0f}",
             f"{med([u['churnSteps'] for u in samples[name]['use_report']]):.0f}",
             f"{med([u['frames'] for u in samples[name]['use_report']]):.0f}",
             f"{med([u['nodes'] for u in samples[name]['use_report']]):.0f}",
             samples[name]["restarts"] + sum(1 for m in samples[name]["used"]
                                             if m.get("restarted")),
             samples[name]["ended"]]
            for name in names]
    print("use period")
    print(benchlib.table(["program", "seconds", "churn steps", "frames", "elements",
                          "web process restarted", "content process ended (stderr)"], uses))
    print()
    for name in args.breakdown.split(","):
        if name not in samples or not samples[name]["breakdown"]:
            continue
        last = samples[name]["breakdown"][-1]
        rows = [[c, f"{v[0]:.1f}", f"{v[1]:.1f}"]
                for c, v in sorted(last.items(), key=lambda item: -item[1][0]) if v[0] >= 0.5]
        print(f"{name}: web process mappings after use (last round), MiB")
        print(benchlib.table(["mapping", "RSS", "PSS"], rows))
        print()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--configs", default="floor,main,shell",
                        help="programs, comma-separated (default floor,main,shell)")
    parser.add_argument("--rounds", type=int, default=1, help="rounds (default 1)")
    parser.add_argument("--minutes", type=float, default=10,
                        help="minutes of use, side by side (default 10)")
    parser.add_argument("--load-runs", type=int, default=1,
                        help="runs of each program alone per round (default 1)")
    parser.add_argument("--frame-seconds", type=float, default=15,
                        help="seconds of scrolling per frame measurement (default 15)")
    parser.add_argument("--breakdown", default="floor,shell",
                        help="programs whose web process mappings are printed after use")
    parser.add_argument("--timeout", type=float, default=120, help="seconds per page load")
    parser.add_argument("--json", help="also write every sample to this file")
    parser.add_argument("--shell", default=benchlib.DEFAULT_SHELL)
    parser.add_argument("--floor", default=benchlib.DEFAULT_FLOOR)
    parser.add_argument("--tuned", default=TUNED)
    args = parser.parse_args()
    configs = parse_configs(args.configs, args)
    benchlib.check_programs(*{path for path, _ in configs.values()})

    samples = {name: {"load": [], "used": [], "frames_load": [], "frames_used": [],
                      "use_report": [], "breakdown": [], "ended": 0, "restarts": 0}
               for name in configs}
    run = Run()
    status = 0
    try:
        names = list(configs)
        for number in range(args.rounds):
            shift = number % len(names)
            one_round(args, run, configs, names[shift:] + names[:shift], number + 1, samples)
    except harness.Failure as failure:
        # What was measured before still prints, marked.
        print(f"FAILED: {failure}", file=sys.stderr)
        print(f"FAILED: {failure}; the tables hold what was measured before")
        status = 1
    finally:
        run.close()
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"configs": {n: c[1] for n, c in configs.items()}, "samples": samples,
                       "minutes": args.minutes, "frame_seconds": args.frame_seconds}, f,
                      indent=1, default=str)
    print_tables(args, configs, samples)
    return status


if __name__ == "__main__":
    sys.exit(main())
