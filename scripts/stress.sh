#!/usr/bin/env bash
# Runs the stages' tests again and again on a busy machine, as CI may meet one: the tests and
# LOOPS busy loops pinned to the same CORES, RUNS runs in a row, each run's log in
# build/stress/cores-CORES/.
#   bash scripts/stress.sh 0-7 6 3            # on 8 cores beside 6 busy loops, three runs of both stages
#   bash scripts/stress.sh 2,3 2 3 sanitize   # on 2 cores beside 2 busy loops, the sanitizer stage only
# The stages' builds must be there already (scripts/test.sh makes them). The tests run as many at
# once as CORES holds, as on a machine of that size. Says which tests fell in each red run, and
# exits 1 when any run was red.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cores="${1:?cores, as taskset -c takes them (0-7, or 2,3)}"
loops="${2:?how many busy loops}"
runs="${3:?how many runs}"
shift 3
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(release sanitize)

busy=()
stop_busy() { for pid in "${busy[@]}"; do kill "$pid" 2> /dev/null || true; done; }
trap stop_busy EXIT
for _ in $(seq 1 "$loops"); do
    taskset -c "$cores" bash -c 'while :; do :; done' &
    busy+=($!)
done

logs="$root/build/stress/cores-$cores"
mkdir -p "$logs"
red=0
for run in $(seq 1 "$runs"); do
    for stage in "${stages[@]}"; do
        log="$logs/$stage-$run.log"
        start=$SECONDS
        if env -u KOLT9_JOBS taskset -c "$cores" bash "$root/scripts/stage-tests.sh" "$stage" > "$log" 2>&1; then
            result=green
        else
            result=red
            red=1
        fi
        echo "run $run, $stage: $result in $((SECONDS - start)) s, load $(cut -d ' ' -f 1-3 /proc/loadavg), log $log"
        [ "$result" = red ] && grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run)' "$log" || true
    done
done
exit "$red"
