#!/bin/sh
# Sets up the machine and builds both targets:
#   build/x86_64  the tested 64-bit build (with its test programs)
#   build/i686    the 32-bit deliverable
# Both build at once, one job per core each: the 32-bit one at the lowest
# priority, so that it only takes what the tested build leaves idle (its links,
# its last units) and the machine is never asked for more than it has.
# QV_DEBUG_INFO=none leaves debug information out of the tested build (CI's
# choice); the deliverable always keeps it.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
configure() { # triple [cmake options]
    triple=$1; shift
    dir=build/${triple%%-*}
    [ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$triple.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}
configure x86_64-w64-mingw32 -DQV_DEBUG_INFO="${QV_DEBUG_INFO:-full}"
configure i686-w64-mingw32
nice -n 19 cmake --build build/i686 -j "$jobs" &
deliverable=$!
status=0
cmake --build build/x86_64 -j "$jobs" || status=$?
wait "$deliverable" || status=$?
exit "$status"
