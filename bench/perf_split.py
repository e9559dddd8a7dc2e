#!/usr/bin/env python3
"""Where the CPU of a run goes, per call, side by side for several perf recordings
(bridge_roundtrip.py --perf-dir): by process, thread and library, or by symbol with
--symbols.

    python3 bench/perf_split.py --calls 10000 /tmp/perf/floor-bridge-scripts-channel-1.data \
        /tmp/perf/shell-channel-1.data

Each sample is `--period` microseconds of CPU (bridge_roundtrip.py --perf-period).
Runs of one program and route (<program>-<route>-<run>.data) make one column, the median
of the runs. The first column is the base: rows are sorted by how far the others are from it.
Processes are named by role (ui, web, network), so that programs compare, and any other
process on the recorded core as "other"; each process's main thread shows as "main".
"""

import argparse
import collections
import os
import statistics
import subprocess
import sys

import benchlib


ROLES = {"WebKitWebProces": "web", "WebKitNetworkPr": "network", "talvesco": "ui",
         "floor": "ui"}


def samples(path, by_symbol):
    """{(process, thread, library[, symbol]): samples} of one recording."""
    out = subprocess.run(
        ["perf", "script", "-i", path, "-F", "pid,tid,comm,ip,sym,dso"],
        capture_output=True, text=True, check=True).stdout
    leaders = {}
    rows = []
    for line in out.splitlines():
        # "<comm> <pid>/<tid> <ip> <symbol> (<library>)"; the thread name may hold spaces.
        head, _, rest = line.partition("/")
        comm, _, pid = head.rstrip().rpartition(" ")
        fields = rest.split(None, 2)
        if len(fields) < 3:
            continue
        tid, symbol_dso = fields[0], fields[2]
        symbol, _, dso = symbol_dso.rpartition(" (")
        dso = os.path.basename(dso.rstrip(")"))
        if tid == pid:
            leaders[pid] = comm.strip()
        rows.append((pid, tid, comm.strip(), dso, symbol.strip()))
    counts = collections.Counter()
    for pid, tid, comm, dso, symbol in rows:
        process = ROLES.get(leaders.get(pid), f"other {leaders.get(pid, pid)}")
        if dso.startswith("perf-") and dso.endswith(".map"):
            dso = "JIT code"
        thread = "main" if tid == pid else comm
        key = (process, thread, dso) + ((symbol,) if by_symbol else ())
        counts[key] += 1
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("recordings", nargs="+")
    parser.add_argument("--calls", type=int, required=True, help="calls in each recording")
    parser.add_argument("--period", type=float, default=1000,
                        help="microseconds per sample (bridge_roundtrip.py --perf-period)")
    parser.add_argument("--symbols", action="store_true", help="split by symbol too")
    parser.add_argument("--top", type=int, default=25, help="rows to print")
    args = parser.parse_args()

    # Runs of one program and route (<program>-<route>-<run>.data) make one column, the
    # median of its runs.
    groups = {}
    for path in args.recordings:
        name = os.path.basename(path).removesuffix(".data")
        stem, _, run = name.rpartition("-")
        groups.setdefault(stem if run.isdigit() else name, []).append(
            samples(path, args.symbols))
    names = list(groups)
    keys = set().union(*(c for runs in groups.values() for c in runs))

    def us_per_call(runs, key):
        return statistics.median(c[key] for c in runs) * args.period / args.calls

    per_call = {key: [us_per_call(groups[n], key) for n in names] for key in keys}

    def distance(key):
        values = per_call[key]
        return max(abs(v - values[0]) for v in values)

    totals = [statistics.median(sum(c.values()) for c in groups[n]) * args.period / args.calls
              for n in names]
    rows = [["all", "", ""] + ([""] if args.symbols else [])
            + [f"{t:.1f}" for t in totals] + [f"{t - totals[0]:+.1f}" for t in totals[1:]]]
    for key in sorted(keys, key=distance, reverse=True)[:args.top]:
        values = per_call[key]
        rows.append(list(key) + [f"{v:.1f}" for v in values]
                    + [f"{v - values[0]:+.1f}" for v in values[1:]])
    headers = (["process", "thread", "library"] + (["symbol"] if args.symbols else [])
               + [f"{n} us/call ({len(groups[n])} runs)" for n in names]
               + [f"{n} - {names[0]}" for n in names[1:]])
    print(benchlib.table(headers, rows))


if __name__ == "__main__":
    sys.exit(main())
