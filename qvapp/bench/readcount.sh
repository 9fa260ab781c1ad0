#!/bin/sh
# Instructions of one read of the model part, counted by callgrind: unlike
# times, the counts stay the same however busy the machine is. The file
# benchmark runs a size with 0 and with K extra reads (FILEBENCH_REREAD);
# the difference over K is what one read costs (a read clears the program
# first; wineserver's own work is not counted). Sizes as the benchmark
# takes them (1000, g8000, ...); a second program (an older build's
# benchmark, copied into BUILD_DIR/bin) is counted beside it.
#   qvapp/bench/readcount.sh BUILD_DIR SIZE [K] [OTHER.exe]
set -eu
build=$(cd "${1:?usage: readcount.sh BUILD_DIR SIZE [K] [OTHER.exe]}" && pwd)
size=${2:?usage: readcount.sh BUILD_DIR SIZE [K] [OTHER.exe]}
k=${3:-10}
here=$(cd "$(dirname "$0")/../.." && pwd)
"$here/scripts/wine-prefix" init "$build/wine"
count() {
    FILEBENCH_REREAD=$2 "$here/scripts/wine-callgrind" "$build" "$1" "$size"
}
for program in qvmodel_filebench.exe ${4:-}; do
    base=$(count "$program" 0)
    more=$(count "$program" "$k")
    echo "$program $size: $(( (more - base) / k )) instructions a read"
done
