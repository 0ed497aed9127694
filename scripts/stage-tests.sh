#!/usr/bin/env bash
# Runs one stage's tests on its build, as scripts/test.sh does once it has built it:
#   bash scripts/stage-tests.sh release   # build/release: every test, on one virtual display
#   bash scripts/stage-tests.sh sanitize  # build/sanitize: the display tests one at a time beside the rest
# The build folder is the stage's own, or the one given after the stage's name.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

stage="${1:?release or sanitize}"
xvfb=(env KOLT9_TEST_DISPLAY=1 bash "$root/scripts/with-display.sh")

case "$stage" in
release)
    build="${2:-$root/build/release}"
    "${xvfb[@]}" ctest --no-tests=error --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
    ;;
sanitize)
    build="${2:-$root/build/sanitize}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # The display tests run one at a time, beside the others (they mostly wait for their windows).
    # The X11 and font libraries that JUCE loads and unloads at run time leave allocations that no
    # longer have a module to blame: leak checking stays on for everything but the windows, which
    # alone get a display.
    display_log="$build/display-tests.log"
    ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
        "${xvfb[@]}" ctest --no-tests=error --test-dir "$build" -L display --output-on-failure --timeout 600 > "$display_log" 2>&1 &
    display_tests=$!
    unit_status=0 display_status=0
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
        ctest --no-tests=error --test-dir "$build" -LE display -j "$jobs" --output-on-failure --timeout 600 || unit_status=$?
    wait "$display_tests" || display_status=$?
    cat "$display_log"
    if [ "$unit_status" -ne 0 ] || [ "$display_status" -ne 0 ]; then
        echo "== Sanitizer stage failed"
        exit 1
    fi
    ;;
*)
    echo "stage-tests: no stage '$stage' (release or sanitize)" >&2
    exit 2
    ;;
esac
