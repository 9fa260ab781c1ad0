#!/bin/sh
# Sets up the machine and builds both targets:
#   build/x86_64  the tested 64-bit build (with its test programs)
#   build/i686    the 32-bit deliverable
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
for triple in x86_64-w64-mingw32 i686-w64-mingw32; do
    dir=build/${triple%%-*}
    [ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$triple.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$dir"
done
