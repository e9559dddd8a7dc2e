#!/usr/bin/env python3
"""Where the instructions of one call go: the per-function difference between two callgrind
profiles of the same program that differ only in the number of calls (as bridge_roundtrip.py
--measure instructions leaves them), divided by the difference in calls.

    python3 bench/callgrind_diff.py SMALL.out LARGE.out CALLS_DIFFERENCE [--inclusive] [--top 40]

With --base SMALL.out LARGE.out (another program, the same numbers of calls), each function's
per-call cost is set against the base's, sorted by the difference: where one program spends
more per call than the other.
"""

import argparse
import re
import subprocess

LINE = re.compile(r"^\s*([\d,]+)\s+\(\s*[\d.]+%\)\s+(.*)$")


def costs(path, inclusive):
    out = subprocess.run(["callgrind_annotate", "--threshold=100", "--auto=no",
                          f"--inclusive={'yes' if inclusive else 'no'}", path],
                         capture_output=True, text=True, check=True).stdout
    table = {}
    for line in out.splitlines():
        match = LINE.match(line)
        if match and "PROGRAM TOTALS" not in line:
            name = match.group(2).strip()
            table[name] = table.get(name, 0) + int(match.group(1).replace(",", ""))
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("small")
    parser.add_argument("large")
    parser.add_argument("calls", type=int, help="calls in LARGE minus calls in SMALL")
    parser.add_argument("--inclusive", action="store_true")
    parser.add_argument("--top", type=int, default=40)
    parser.add_argument("--match", default="", help="only functions whose name has this text")
    parser.add_argument("--base", nargs=2, metavar=("SMALL", "LARGE"),
                        help="the other program's two profiles")
    args = parser.parse_args()

    def per_call(small_path, large_path):
        small, large = costs(small_path, args.inclusive), costs(large_path, args.inclusive)
        return {name: (large.get(name, 0) - small.get(name, 0)) / args.calls
                for name in set(small) | set(large)}

    kind = "inclusive" if args.inclusive else "self"
    program = per_call(args.small, args.large)
    if not args.base:
        rows = sorted((item for item in program.items() if args.match in item[0]),
                      key=lambda item: -item[1])
        print(f"Ir per call ({kind}), top {args.top}")
        for name, cost in rows[:args.top]:
            print(f"{cost:12,.0f}  {name}")
        return
    base = per_call(*args.base)
    names = [n for n in set(program) | set(base) if args.match in n]
    rows = sorted(names, key=lambda n: -(program.get(n, 0) - base.get(n, 0)))
    print(f"Ir per call ({kind}): program, base, difference; top {args.top} by difference")
    for name in rows[:args.top]:
        p, b = program.get(name, 0), base.get(name, 0)
        print(f"{p:10,.0f} {b:10,.0f} {p - b:+10,.0f}  {name}")


if __name__ == "__main__":
    main()
