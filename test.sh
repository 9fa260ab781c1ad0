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
# The retries the tests made (a start that Wine failed, a click made again,
# a server's port drawn again): a passing entry's output is not kept, so the
# run counts and prints them at its end.
rm -rf test-retries
rc=0
ctest --output-on-failure -j "$(nproc)" "$@" || rc=$?
if ls test-retries/*.txt >/dev/null 2>&1; then
    echo "test.sh: the tests made these $(cat test-retries/*.txt | wc -l) retries:"
    cat test-retries/*.txt | sed 's/^/  /'
else
    echo "test.sh: the tests made no retry in this run"
fi
exit "$rc"
