#!/bin/sh
# Sets up the machine, builds both targets and runs every test of the tested
# 64-bit build under Wine (screenshots land in build/x86_64/screenshots).
# The test programs run side by side (what they share is locked in CMake).
# One test program per core: Wine's own processes are short and wait on the
# program, so more would only queue on a small machine. Arguments go to ctest.
set -eu
cd "$(dirname "$0")"
./build.sh
cd build/x86_64
ctest --output-on-failure -j "$(nproc)" "$@"
