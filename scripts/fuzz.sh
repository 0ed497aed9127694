#!/usr/bin/env bash
# Runs every built fuzzer for a fixed number of runs with a fixed seed, KOLT9_JOBS of them at a
# time; any crash, leak or input that takes longer than the time-out fails. Each starts from the
# inputs kept in fuzz/corpus/<name> (the cases found so far among them) and from what its runs
# before found. A fuzzer whose every input costs much (fuzz/<name>.runs) runs that many times.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$1"
runs="${KOLT9_FUZZ_RUNS:-200000}"
jobs="${KOLT9_JOBS:-$(nproc)}"

run_one() {
    local fuzzer="$1" name corpus seeds inputs start status=0
    name="$(basename "$fuzzer")"
    corpus="$dir/fuzz-corpus/$name"
    seeds="$root/fuzz/corpus/$name"
    mkdir -p "$corpus"
    inputs=("$corpus")
    [ -d "$seeds" ] && inputs+=("$seeds")
    local fuzzer_runs="$runs"
    [ -z "${KOLT9_FUZZ_RUNS:-}" ] && [ -f "$root/fuzz/$name.runs" ] && fuzzer_runs="$(cat "$root/fuzz/$name.runs")"
    start=$SECONDS
    # Crash inputs go beside the log, not into the current folder.
    "$fuzzer" -runs="$fuzzer_runs" -seed=1 -max_len=4096 -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$dir/$name-" "${inputs[@]}" > "$dir/$name.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        { echo "-- $name FAILED"; tail -50 "$dir/$name.log"; } > "$dir/$name.summary"
    else
        { echo "-- $name: $(grep -oE "Done [0-9]+ runs" "$dir/$name.log"), $((SECONDS - start)) s"; } > "$dir/$name.summary"
    fi
    return "$status"
}

shopt -s nullglob
fuzzers=("$dir"/fuzz/*Fuzzer)
# A stage that runs nothing must not pass.
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzzers built in $dir"; exit 1; }

failed=0
running=0
for fuzzer in "${fuzzers[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run_one "$fuzzer" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done

for fuzzer in "${fuzzers[@]}"; do
    cat "$dir/$(basename "$fuzzer").summary"
done
exit "$failed"
