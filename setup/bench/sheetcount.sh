#!/bin/sh
# Instructions per sheet of the wizard's benchmark, counted by callgrind:
# unlike times, the counts stay the same however busy the machine is. Each
# sheet runs alone for 8 and for 8+N rounds (the first rounds load what the
# process loads once); the difference over N is what one sheet costs the
# program (wineserver's own work is not counted). Now and then a run does a
# one-off piece of work of Wine's (tens of millions of instructions) that
# another run does not: each pair runs three times and the median counts.
#   setup/bench/sheetcount.sh BUILD_DIR [N]
set -eu
build=$(cd "${1:?usage: sheetcount.sh BUILD_DIR [N]}" && pwd)
n=${2:-8}
here=$(cd "$(dirname "$0")/../.." && pwd)
"$here/scripts/wine-prefix" init "$build/wine"
export WINEPREFIX="$build/wine/null" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's loader runs the program in place of its preloader, so that
# valgrind sees it.
export WINELOADERNOEXEC=1
unset DISPLAY || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/out.%p" \
        /usr/lib/wine/wine64 "$build/bin/qvsetup_sheetbench.exe" "$2" "$1" >"$work/log" 2>&1
    grep -h "Collected" "$work/log" | awk '{ s += $4 } END { print s }'
    rm -f "$work"/out.*
}
for sheet in wizard empty templates; do
    for try in 1 2 3; do
        base=$(count $sheet 8)
        more=$(count $sheet $((n + 8)))
        echo $(( (more - base) / n ))
    done | sort -n | sed -n 2p | sed "s/^/$sheet: /; s/\$/ instructions a sheet/"
done
