# Shared by the scripts: paths, ccache, and one configure-and-build step.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KOLT9_JOBS:-$(nproc)}"

export CCACHE_BASEDIR="$(dirname "$root")"
export CCACHE_NOHASHDIR=1
# Preprocessor mode: hash what the compiler really sees, so no object is ever taken from a stale header.
export CCACHE_NODIRECT=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# The build time is the last commit's: JUCE's core reads __DATE__ and __TIME__, and with a fixed
# time it compiles to the same text in every stage, which the cache then shares.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$root" rev-parse --verify -q HEAD > /dev/null 2>&1; then
    export SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct)"
fi

# The release folder (build/release) is shared by run.sh, test.sh and bench.sh: each configures it
# with every option stated, so whichever ran before, the folder builds the same thing (CMake keeps
# a cached option that a later configure does not name).
release_options=(-DCMAKE_BUILD_TYPE=Release -DKOLT9_BUILD_PLUGINS=ON -DKOLT9_BUILD_TESTS=ON
    -DKOLT9_BUILD_BENCHMARKS=ON -DKOLT9_BUILD_SHARE_SERVICE=ON -DKOLT9_BUILD_FUZZERS=OFF
    -DKOLT9_BUILD_TOOLS=OFF -DKOLT9_SANITIZE=OFF)

# configure_and_build DIR [cmake options...] -- [targets...]
configure_and_build() {
    local dir="$1"; shift
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    targets=("$@")

    cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" > "$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; return 1; }
    # Building the LV2 plug-in runs it once; keep what it writes out of the user's own data folder.
    XDG_CONFIG_HOME="$dir/build-time-config" cmake --build "$dir" -j "$jobs" ${targets[@]:+--target "${targets[@]}"}
}
