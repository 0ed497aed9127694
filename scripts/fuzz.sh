#!/usr/bin/env bash
# Runs every built fuzzer for a fixed number of runs with a fixed seed; any crash fails.
set -euo pipefail
dir="$1"
runs="${KOLT9_FUZZ_RUNS:-200000}"
shopt -s nullglob
found=0
for fuzzer in "$dir"/fuzz/*Fuzzer; do
    found=1
    name="$(basename "$fuzzer")"
    corpus="$dir/fuzz-corpus/$name"
    mkdir -p "$corpus"
    echo "-- $name ($runs runs)"
    "$fuzzer" -runs="$runs" -seed=1 -max_len=4096 -print_final_stats=1 "$corpus" > "$dir/$name.log" 2>&1 \
        || { tail -50 "$dir/$name.log"; exit 1; }
    grep -E "stat::number_of_executed_units|Done" "$dir/$name.log" | tail -2
done
[ "$found" = 1 ] || echo "no fuzzers built"
