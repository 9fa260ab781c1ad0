#!/bin/sh
# A test run and a server started by hand share a build tree: the run's end
# stops the shared prefix's Wine server only when no file store started by
# hand runs on it, and stops it once that store has stopped. The tree here
# is a copy of the build tree's prefix, so the real run is not touched. The
# server by hand's file store listens on the port QV_FILESTORE_PORT names.
#   sharedtree_test.sh SERVERCTL WINE_PREFIX_DIR WINE_RUN FILESTORE DIR
set -eu
ctl=$1
source=$2
winerun=$3
filestore=$4
base=$5
prefixes=$base/wine
server=$base/server
prefix_tool=$(dirname "$winerun")/wine-prefix
fail() { echo "sharedtree_test: $*" >&2; exit 1; }
alive() { # pid
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
    case "$state" in '' | Z | X) return 1 ;; esac
}
trap '"$ctl" stop "$server" 2>/dev/null || true; "$prefix_tool" stop "$prefixes" >/dev/null 2>&1 || true; rm -rf "$base"' EXIT

# What an earlier run killed by its time-out left running goes first: its
# shared server is a persistent one.
if [ -d "$prefixes" ]; then
    "$ctl" stop "$server" 2>/dev/null || true
    "$prefix_tool" stop "$prefixes" >/dev/null 2>&1 || true
fi
rm -rf "$base"
mkdir -p "$prefixes"
"$prefix_tool" clone "$source" null "$prefixes/null"
touch "$prefixes/.ready"

# A port of the caller's: one that another program holds is drawn again.
started=0
for try in 1 2 3 4 5; do
    port=$(($(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 20000 + 30000))
    if QV_FILESTORE_PORT=$port QV_FILESTORE=$filestore QV_WINE_RUN=$winerun QV_WINE_PREFIX=$prefixes \
        "$ctl" start "$server" 2>/dev/null; then
        started=1
        break
    fi
    "$ctl" stop "$server" 2>/dev/null || true
    rm -rf "$server"
done
[ "$started" = 1 ] || fail "the server by hand did not start"
[ "$(sed -n 's/^filestore_port=//p' "$server/server.conf" | tr -d '\r')" = "$port" ] ||
    fail "the file store does not listen on QV_FILESTORE_PORT $port"
daemon=$(cat "$server/filestore.pid")
alive "$daemon" || fail "the file store does not run"

# A test run on the same tree, from its start to its end.
"$prefix_tool" start "$prefixes" >/dev/null 2>&1
"$prefix_tool" stop "$prefixes" >/dev/null 2>&1
alive "$daemon" || fail "the end of a test run ended a file store started by hand"
[ -n "$(ls "$prefixes/held" 2>/dev/null)" ] || fail "no record keeps the shared server for the file store"

"$ctl" stop "$server" 2>/dev/null
"$prefix_tool" stop "$prefixes" >/dev/null 2>&1
WINEPREFIX="$prefixes/null" /usr/lib/wine/wineserver64 -k0 2>/dev/null &&
    fail "the shared server runs on after the file store stopped and the run ended"
[ -z "$(ls "$prefixes/held" 2>/dev/null)" ] || fail "the record of a stopped file store was kept"
exit 0
