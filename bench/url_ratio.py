#!/usr/bin/env python3
"""Medians of url_bench's typical-address pair (Url::parse and ada) from the JSON file of one
run, and their ratio. Usage:

    flock /tmp/talvesco-build.lock build-dev/bench/url_bench --benchmark_repetitions=10 \\
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \\
        --benchmark_out=url.json --benchmark_out_format=json
    python3 bench/url_ratio.py url.json
"""

import argparse
import json

PAIR = (("Url::parse", "BM_TypicalUrlParse"), ("ada", "BM_TypicalAda"))


def medians(path):
    with open(path, encoding="utf-8") as file:
        report = json.load(file)
    found = {}
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            found[entry["run_name"]] = entry
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("json", help="the --benchmark_out file of url_bench")
    args = parser.parse_args()
    found = medians(args.json)
    missing = [name for _, name in PAIR if name not in found]
    if missing:
        raise SystemExit(f"no median of {', '.join(missing)} in {args.json} "
                         "(run with --benchmark_repetitions of 2 or more)")
    print("| parser | repetitions | ns/URL | ns/byte | allocations/URL |")
    print("|---|---|---|---|---|")
    for label, name in PAIR:
        entry = found[name]
        print(f"| {label} | {entry['repetitions']} | {entry['time_per_url'] * 1e9:.1f} | "
              f"{entry['time_per_byte'] * 1e9:.3f} | {entry['allocs_per_url']:.3f} |")
    ours, theirs = (found[name]["time_per_url"] for _, name in PAIR)
    print(f"\nratio Url::parse / ada (median time per URL): {ours / theirs:.3f}")


if __name__ == "__main__":
    main()
