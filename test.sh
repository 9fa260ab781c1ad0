#!/bin/sh
# Sets up the machine, builds the tested 64-bit build and runs every test
# under Wine (screenshots land in build/x86_64/screenshots).
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
dir=build/x86_64
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$dir"
cd "$dir"
ctest --output-on-failure "$@"
