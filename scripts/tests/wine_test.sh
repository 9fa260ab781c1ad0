#!/bin/sh
# wine-run and wine-prefix on a copy of the build tree's prefixes, so that
# the run's own are not touched: a set-up that fails in a slot says why; a
# wait for a slot's desktop ends when the program keeping it has ended; an
# x11 slot's wineserver is gone when its program's wine-run has ended.
#   wine_test.sh SCRIPTS WINE_PREFIX_DIR DIR
set -eu
scripts=$1
source=$2
base=$3
copy=$base/wine
fail() { echo "wine_test: $*" >&2; exit 1; }
trap '"$scripts/wine-prefix" stop "$copy" >/dev/null 2>&1 || true; rm -rf "$base"' EXIT
# What an earlier run killed by its time-out left running goes first.
[ -d "$copy" ] && { "$scripts/wine-prefix" stop "$copy" >/dev/null 2>&1 || true; }
rm -rf "$base"
mkdir -p "$copy"
"$scripts/wine-prefix" clone "$source" null "$copy/null"
"$scripts/wine-prefix" clone "$source" x11 "$copy/x11"
touch "$copy/.ready"
slot=$copy/slots/null-0
"$scripts/wine-prefix" clone "$copy" null "$slot"

# A set-up that fails in a slot only: its status and what Wine said.
mkdir -p "$slot/drive_c/qvfail"
rc=0
"$scripts/wine-run" --prefix "$copy" --setup cmd /c if exist 'C:\qvfail' exit 7 >"$base/setup.out" 2>&1 || rc=$?
[ "$rc" = 1 ] || fail "a set-up that failed in a slot ended with $rc: $(cat "$base/setup.out")"
grep -q "failed in $slot: it ended with status 7" "$base/setup.out" ||
    fail "the failed set-up's status was not said: $(cat "$base/setup.out")"
grep -q "no program ran in the slot" "$base/setup.out" ||
    fail "whether a program ran in the slot was not said: $(cat "$base/setup.out")"
rm -rf "$slot/drive_c/qvfail" "$copy/setups"

# The program keeping a slot's desktop has ended: no desktop will come, and
# the wait says so at once. The set-up above may have left the slot's
# desktop running with its server: it goes first, or the wait finds it.
"$scripts/wine-prefix" end-server "$copy" "$slot" ||
    fail "the slot's wineserver did not end after the set-up"
sh -c 'exit 0' &
gone=$!
wait "$gone" || true
echo "$gone" > "$slot/.keeper"
"$scripts/wine-prefix" wait-desktop "$copy" "$slot" >"$base/wait.out" 2>&1 ||
    fail "wait-desktop failed: $(cat "$base/wait.out")"
grep -q "the desktop keeper of $slot ended before its desktop came" "$base/wait.out" ||
    fail "a wait for the desktop of an ended keeper said nothing: $(cat "$base/wait.out")"
rm -f "$slot/.keeper"

# An x11 slot's wineserver is gone before the slot is free.
"$scripts/wine-run" --prefix "$copy" --x11 "$base/shots" cmd /c exit >"$base/x11.out" 2>&1 ||
    fail "a program on an x11 slot failed: $(cat "$base/x11.out")"
WINEPREFIX="$copy/slots/x11-0" /usr/lib/wine/wineserver64 -k0 2>/dev/null &&
    fail "the x11 slot's wineserver runs on after its program's end"
exit 0
