#!/bin/sh
# ./run.sh without a display, twice, in a folder of its own, on the build
# tree it is in (nothing is built): the first says that it makes the
# prefixes and seeds the server; each run ends with 0 and a screenshot of
# the logged-in designer with the sample opened through File > Open, whole
# (the palette's icons, the sample's lines), its page printed with Ctrl+P
# into the run's printout file, the server is stopped after each, the second run
# resumes the first run's server and folder, and no secret of the run is
# on a command line, in the output or in the link's log. The batch build
# prints its log and ends with 0, or 1 after a failure. ./run.sh launch,
# in the folder made afresh, on a display of the test's own: the launcher's
# login as user 7101 refuses a wrong password with the login's box and with
# the password of the file the run names opens the designer on "Stand-in";
# the run ends with 0 once the designer has ended, its server stopped, the
# password in none of its output; without a display it says it needs one.
#   run_test.sh ROOT BUILD DIR SHOTS
set -eu
root=$1
build=$2
dir=$3
shots=$4
fail() { echo "run_test: $*" >&2; exit 1; }
# What ./run.sh started (the server, the file store, the prefixes'
# wineservers) ends with this test on every path: the trap on its own ends,
# a signal included, and a guard outside the test's processes when it is
# killed outright (CTest's time-out kills the whole tree at once, and the
# server and the wineservers, which are no longer in it, ran on).
guard=$dir-guard.pid
stop_run() {
    "$root/server/serverctl" stop "$dir/server" >/dev/null 2>&1 || true
    "$root/scripts/wine-prefix" stop "$dir/wine" >/dev/null 2>&1 || true
}
alive() { # pid
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
    case "$state" in '' | Z | X) return 1 ;; esac
}
# A guard of an earlier test that was killed first ends what that one left.
if p=$(cat "$guard" 2>/dev/null) && [ -n "$p" ]; then
    while alive "$p"; do sleep 0.1; done
fi
rm -rf "$dir" "$dir".*
mkdir -p "$shots" "$(dirname "$dir")"
# The guard: a process of its own session, whose parent has ended, so that
# a kill of this test's tree does not reach it. It waits for this test to
# end, and stops the run's server and wineservers unless the test did.
test_pid=$$
(
    setsid sh -c '
        echo $$ > "$1"
        while state=$(sed "s/.*) //" "/proc/$2/stat" 2>/dev/null | cut -c1) &&
            [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]; do
            sleep 1
        done
        if [ ! -e "$1.done" ]; then
            "$3/server/serverctl" stop "$4/server" >/dev/null 2>&1 || true
            "$3/scripts/wine-prefix" stop "$4/wine" >/dev/null 2>&1 || true
        fi
        rm -f "$1" "$1.done"' sh "$guard" "$test_pid" "$root" "$dir" </dev/null >/dev/null 2>&1 &
)
# On its own end the test stops them itself, and the guard only goes.
xvfb=
trap 'rc=$?; stop_run; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; : > "$guard.done"; exit $rc' EXIT
trap 'exit 130' INT TERM HUP
# While a run goes on, every process's command line is searched for the
# run's two secrets, the patterns read from the run's own 0600 file while it
# exists (so that no search carries them on its own command line).
watch() { # found-file
    while [ ! -e "$1.stop" ]; do
        grep -alFf "$dir/run.secrets" /proc/[0-9]*/cmdline >>"$1" 2>/dev/null || true
        sleep 0.05
    done
}
run() { # output file
    rm -f "$1.found" "$1.found.stop"
    watch "$1.found" &
    watcher=$!
    rc=0
    env -u DISPLAY "$root/run.sh" --no-build --build-dir "$build" --dir "$dir" >"$1" 2>&1 || rc=$?
    touch "$1.found.stop"
    wait "$watcher"
    cat "$1"
    [ "$rc" = 0 ] || fail "run.sh ended with $rc"
    [ ! -s "$1.found" ] || fail "a secret of the run was on a command line: $(cat "$1.found")"
}
shot_of() { sed -n 's/^run: screenshot: //p' "$1"; }
# The page printed by Ctrl+P on the run's printer: one PostScript job of
# sheets, named as Print Flow names its job, in the file the run names.
check_printout() { # output
    p=$(sed -n 's/^run: printout: //p' "$1")
    [ "$p" = "$dir/printout.ps" ] || fail "the run named no printout in $dir: $(cat "$1")"
    [ "$(head -c 10 "$p")" = '%!PS-Adobe' ] || fail "$p is not PostScript"
    grep -aqx '%%Title: Application flow' "$p" || fail "$p is not the flow's job"
    grep -aq '^%%Pages: [1-9]' "$p" || fail "$p holds no sheet"
    grep -aqx '%%EOF' "$p" || fail "$p is not whole"
}
check_png() { # file output
    [ -f "$1" ] || fail "no screenshot at $1"
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$1 is not a PNG file"
    [ "$(stat -c %s "$1")" -gt 100000 ] || fail "$1 is too small for a 1280 x 1024 screen"
    # What it shows: the palette's icons and the sample's line from Begin.
    python3 "$root/designer/tests/shell/runshot.py" "$1" "$2" || fail "the screenshot $1 is not whole"
}
stopped() {
    for f in slapd.pid filestore.pid; do
        p=$(cat "$dir/server/$f" 2>/dev/null) || continue
        state=$(sed 's/.*) //' "/proc/$p/stat" 2>/dev/null | cut -c1)
        case "$state" in '' | Z | X) ;; *) fail "the server's $f process still runs after the run" ;; esac
    done
}
no_secrets() { # file...
    context=$(cat "$dir/server/secrets/context.id")
    for f in "$@"; do
        [ -f "$f" ] || fail "no $f to look into"
        grep -qF "$context" "$f" && fail "the context id is in $f"
        grep -qE '[0-9A-F]{64}' "$f" && fail "something like a password token is in $f"
    done
    [ -e "$dir/run.secrets" ] && fail "the run's secrets file was left"
    return 0
}

run "$dir.out1"
# The first run says what takes it long before it does it.
grep -q "^run: making the run's Wine prefixes" "$dir.out1" || fail "the first run did not say it makes the prefixes"
grep -q '^run: seeding a new server with sample.apps' "$dir.out1" || fail "the first run did not say it seeds the server"
grep -q '^caption: Flowsmith - standin' "$dir.out1" || fail "the first run's designer is not logged in"
grep -q '^caption: .* - \[Sample\]' "$dir.out1" || fail "the first run's designer did not open the sample"
first=$(shot_of "$dir.out1")
check_png "$first" "$dir.out1"
cp "$first" "$shots/run_sh_first.png"
check_printout "$dir.out1"
stopped
no_secrets "$dir.out1" "$dir/UPROG/FlowsmithLog.txt"
context=$(cat "$dir/server/secrets/context.id")
echo kept > "$dir/UPROG/marker.txt"
store=$(cd "$dir/server/store" && find . | sort | md5sum)
[ -n "$(find "$dir/server/store" -type f)" ] || fail "the server's store holds no application"

run "$dir.out2"
grep -q 'the server of the earlier run is resumed' "$dir.out2" || fail "the second run did not resume the server"
grep -q '^run: making\|^run: seeding' "$dir.out2" && fail "the second run made its prefixes or server again"
grep -q '^caption: Flowsmith - standin' "$dir.out2" || fail "the second run's designer is not logged in"
grep -q '^caption: .* - \[Sample\]' "$dir.out2" || fail "the second run's designer did not open the sample (its lock was kept?)"
[ "$(cat "$dir/server/secrets/context.id")" = "$context" ] || fail "the second run changed the session"
[ "$(cat "$dir/UPROG/marker.txt" 2>/dev/null)" = kept ] || fail "the second run lost the program folder"
[ "$(cd "$dir/server/store" && find . | sort | md5sum)" = "$store" ] || fail "the second run's server has another store"
second=$(shot_of "$dir.out2")
[ "$second" != "$first" ] || fail "the second run overwrote the first run's screenshot"
check_png "$second" "$dir.out2"
cp "$second" "$shots/run_sh_second.png"
check_printout "$dir.out2"
stopped
no_secrets "$dir.out2" "$dir/UPROG/FlowsmithLog.txt"

# The batch build of a copy of the sample prints its log and ends with 0;
# of a damaged file, with 1. The two run at once in the one folder: the
# second waits for the first, and each prints its own entries alone.
mkdir -p "$dir.designs"
cp "$root/samples/sample.ed" "$dir.designs/sample.ed"
printf 'not a design file\n' > "$dir.designs/damaged.ed"
rc=0
timeout 300 "$root/run.sh" build --no-build --build-dir "$build" --dir "$dir" "$dir.designs/damaged.ed" \
    >"$dir.out4" 2>&1 &
damaged=$!
timeout 300 "$root/run.sh" build --no-build --build-dir "$build" --dir "$dir" "$dir.designs/sample.ed" \
    >"$dir.out3" 2>"$dir.err3" || rc=$?
[ "$rc" = 0 ] || fail "run.sh build of the sample ended with $rc: $(cat "$dir.out3" "$dir.err3")"
grep -q '^Build of .*sample.ed is complete.$' "$dir.out3" || fail "run.sh build printed no complete build: $(cat "$dir.out3")"
grep -q 'damaged.ed' "$dir.out3" && fail "run.sh build of the sample printed the other build's entries: $(cat "$dir.out3")"
[ -f "$dir.designs/sample.run" ] || fail "run.sh build wrote no run file"
rc=0
wait "$damaged" || rc=$?
[ "$rc" = 1 ] || fail "run.sh build of a damaged file ended with $rc: $(cat "$dir.out4")"
grep -q '^Build of .*damaged.ed failed.$' "$dir.out4" || fail "run.sh build printed no failure: $(cat "$dir.out4")"
grep -q 'sample.ed' "$dir.out4" && fail "run.sh build of the damaged file printed the other build's entries: $(cat "$dir.out4")"
# A design file whose path makes the designer's command line too long is
# refused before the designer starts, which would wait on its box.
long="$dir.designs/$(printf '%0200d' 0)/$(printf '%0200d' 1)/$(printf '%0200d' 2)"
mkdir -p "$long"
cp "$root/samples/sample.ed" "$long/sample.ed"
rc=0
timeout 300 "$root/run.sh" build --no-build --build-dir "$build" --dir "$dir" "$long/sample.ed" >"$dir.out5" 2>&1 || rc=$?
[ "$rc" = 1 ] || fail "run.sh build of a too long path ended with $rc"
grep -q 'the designer takes at most 511' "$dir.out5" || fail "run.sh build gave no reason: $(cat "$dir.out5")"
rm -rf "$dir.designs"

# The launcher's login on a display of the test's own.
rm -f "$dir.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir.display" </dev/null >/dev/null 2>&1 &
xvfb=$!
until grep -q '^[0-9][0-9]*$' "$dir.display" 2>/dev/null; do
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start"
    sleep 0.05
done
display=:$(cat "$dir.display")
DISPLAY=$display "$root/run.sh" launch --fresh --no-build --build-dir "$build" --dir "$dir" >"$dir.out6" 2>&1 &
launched=$!
until grep -q 'log in with user ID 7101' "$dir.out6"; do
    kill -0 "$launched" 2>/dev/null || fail "run.sh launch ended before the login: $(cat "$dir.out6")"
    sleep 0.2
done
password=$(sed -n 's/.*log in with user ID 7101 and the password in //p' "$dir.out6")
[ "$password" = "$dir/server/secrets/user-admin.pw" ] || fail "run.sh launch named no password file: $(cat "$dir.out6")"
[ "$(stat -c %a "$password")" = 600 ] || fail "the password file is readable by others"
grep -qx '[0-9][0-9]*' "$password" || fail "the password file holds no digits"
rc=0
DISPLAY=$display WINEPREFIX="$dir/wine/x11" WINEDEBUG=-all \
    timeout 600 /usr/lib/wine/wine64 "$build/bin/launchdrive.exe" "$(printf 'Z:%s' "$password" | tr / '\\')" \
    >"$dir.out7" 2>&1 || rc=$?
cat "$dir.out7"
[ "$rc" = 0 ] || fail "the launcher's login did not go as it should ($rc)"
tr -d '\r' <"$dir.out7" | grep -qx 'box: Login Failed.  The user ID, password or location is not correct.' ||
    fail "no box for a wrong password"
grep -q '^caption: Flowsmith - Stand-in (Voxhaven Server Version ' "$dir.out7" || fail "the login opened no designer"
rc=0
wait "$launched" || rc=$?
cat "$dir.out6"
[ "$rc" = 0 ] || fail "run.sh launch ended with $rc"
grep -qF "$(cat "$password")" "$dir.out6" && fail "the password is in the run's output"
stopped
kill "$xvfb" 2>/dev/null || true
xvfb=
rc=0
env -u DISPLAY "$root/run.sh" launch --no-build --build-dir "$build" --dir "$dir" >"$dir.out8" 2>&1 || rc=$?
[ "$rc" = 1 ] || fail "run.sh launch without a display ended with $rc: $(cat "$dir.out8")"
grep -q 'the launcher needs a display' "$dir.out8" || fail "run.sh launch without a display gave no reason: $(cat "$dir.out8")"
stopped
exit 0
