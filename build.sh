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
# A tree is configured when it is new, and again when a cache setting it is
# asked for differs from the one it holds (a tree that .ci/run made without
# debug information gets it back from a plain ./build.sh).
configure() { # triple [-DNAME=VALUE ...]
    triple=$1; shift
    dir=build/${triple%%-*}
    if [ -f "$dir/build.ninja" ] && settings_match "$dir/CMakeCache.txt" "$@"; then
        return
    fi
    cmake -S . -B "$dir" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$triple.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}
settings_match() { # cache [-DNAME=VALUE ...]
    cache=$1; shift
    for setting in "$@"; do
        name=${setting#-D}; name=${name%%=*}
        grep -qxF "$name:STRING=${setting#*=}" "$cache" || return 1
    done
}
configure x86_64-w64-mingw32 -DQV_DEBUG_INFO="${QV_DEBUG_INFO:-full}"
configure i686-w64-mingw32
nice -n 19 cmake --build build/i686 -j "$jobs" &
deliverable=$!
status=0
cmake --build build/x86_64 -j "$jobs" || status=$?
wait "$deliverable" || status=$?
exit "$status"
