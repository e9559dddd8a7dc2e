#!/usr/bin/env python3
"""Where the instructions of one call go: the per-function difference between two callgrind
profiles of the same program that differ only in the number of calls (as bridge_roundtrip.py
--measure instructions leaves them), divided by the difference in calls.

    python3 bench/callgrind_diff.py SMALL.out LARGE.out CALLS_DIFFERENCE [--inclusive] [--top 40]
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
    args = parser.parse_args()

    small, large = costs(args.small, args.inclusive), costs(args.large, args.inclusive)
    diff = {name: (large.get(name, 0) - small.get(name, 0)) / args.calls
            for name in set(small) | set(large)}
    rows = sorted((item for item in diff.items() if args.match in item[0]),
                  key=lambda item: -item[1])
    kind = "inclusive" if args.inclusive else "self"
    print(f"Ir per call ({kind}), top {args.top}")
    for name, per_call in rows[:args.top]:
        print(f"{per_call:12,.0f}  {name}")


if __name__ == "__main__":
    main()
