#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a while, each with its own corpus folder
# kept between runs, and prints the number of runs of each. Fails at the first finding.
# Usage: tools/fuzz-smoke.sh [build folder] [seconds per target]
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
shopt -s nullglob
targets=("$build"/tests/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build/tests/fuzz (run make fuzz first)" >&2
    exit 1
fi
dictionaries="$(cd "$(dirname "$0")/.." && pwd)/tests/fuzz"
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus="$build/corpus/$name"
    mkdir -p "$corpus" "$build/findings"
    log="$build/corpus/$name.log"
    # A target's tokens, when it has a list of them (tests/fuzz/<name without _fuzz>.dict).
    dictionary=()
    if [ -f "$dictionaries/${name%_fuzz}.dict" ]; then
        dictionary=(-dict="$dictionaries/${name%_fuzz}.dict")
    fi
    if ! "$target" -max_total_time="$seconds" -print_final_stats=1 "${dictionary[@]}" \
            -artifact_prefix="$build/findings/$name-" "$corpus" >"$log" 2>&1; then
        tail -40 "$log"
        echo "FAILED: $name (log: $log, input in $build/findings/)" >&2
        exit 1
    fi
    runs=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
    printf '%-34s %12s runs in %ss, no finding\n' "$name" "$runs" "$seconds"
done
