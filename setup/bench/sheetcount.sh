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
count() {
    "$here/scripts/wine-callgrind" "$build" qvsetup_sheetbench.exe "$2" "$1"
}
for sheet in wizard empty templates; do
    for try in 1 2 3; do
        base=$(count $sheet 8)
        more=$(count $sheet $((n + 8)))
        echo $(( (more - base) / n ))
    done | sort -n | sed -n 2p | sed "s/^/$sheet: /; s/\$/ instructions a sheet/"
done
