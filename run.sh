#!/bin/sh
# Opens the designer logged in to a private stand-in server that holds the
# sample application:
#   ./run.sh [--dir DIR] [--fresh] [--apps FILE] [--build-dir DIR] [--no-build]
#   ./run.sh build [--dir DIR] [--build-dir DIR] [--no-build] FILE.ed [TARGETS...]
#                                         the headless batch build
#   ./run.sh launch [--dir DIR] [--fresh] [--apps FILE] [--build-dir DIR] [--no-build]
#                                         the launcher's login on the stand-in
# It sets the machine up (scripts/setup.sh), builds what the run needs in
# build/x86_64, and keeps in build/x86_64/run (or --dir DIR) the run's two
# Wine prefixes (wine/x11 for the designer, wine/null for the file store),
# the program folder UPROG with default\default.ed, the server (server/),
# the screenshots and printout.ps, which the designer's default printer (a
# PostScript printer of the run's prefix) writes each job to, on the paper
# and orientation chosen in Print Setup, the last job replacing the one
# before whole. Folder and server survive between runs: a later
# run resumes the same server on its data. --fresh moves the old folder
# aside under a time-stamped name first; --apps seeds a new server with
# another .apps file than samples/sample.apps.
# With $DISPLAY the designer opens there and the run ends when it does.
# Without, it runs on a private Xvfb display: the run helper opens the
# seed's first application through File > Open (keys and clicks, as a
# person does), prints its page with Ctrl+P into printout.ps, waits until
# the designer has drawn all its windows, saves
# a screenshot of the designer, ends it with Exit, and
# the path is printed. The server is stopped at the end (unless another run started it
# and still uses it). The password token and the context id go to the
# designer through an inherited pipe, never through a command line, and are
# never printed.
# --build-dir names another x86_64 build tree; --no-build uses it as it is
# (the run's own test).
# "build" runs the designer's batch build of FILE.ed (a .run, or with the
# target word rll a SuperBlock library; also use_stubs, log_trace,
# use_templates, and unconditional, which goes past the incomplete-program
# warning; an output without a target still fails the compile, and then
# nothing is built: the log names each block and output that has none) in
# the run's null-driver prefix, without a
# display or a server, even while the designer is open. It prints what the
# build wrote to the log (DIR/CMDLINE.LOG) and ends with 0, or 1 after a
# failure.
# "launch" starts the launcher qvlaunch.exe on $DISPLAY (in build/x86_64/launch
# or --dir DIR), against a server seeded with the sample and the launcher's
# users (server/fixtures/launcher.ldif), stored as the system "Stand-in" at
# 127.0.0.1. Log in with user ID 7101 (the mailbox number) and the password
# in the file the run names (digits drawn for this server, readable by you
# alone); the login opens the designer. Without $DISPLAY it sets all up,
# says so, and ends with 1.
# Recording a voice item (Record voice...) records the voice player
# stand-in's sound, a second of a tone; QV_QVPLAYER_RECORDING=FILE.wav
# records that file instead.
set -eu
root=$(cd "$(dirname "$0")" && pwd)
say() { echo "run: $*"; }
die() { echo "run: $*" >&2; exit 1; }

build=
run=
fresh=0
compile=1
apps=$root/samples/sample.apps
batch=0
launch=0
design=
targets=
if [ "${1:-}" = build ]; then
    batch=1
    shift
elif [ "${1:-}" = launch ]; then
    launch=1
    shift
fi
while [ $# -gt 0 ]; do
    case "$1" in
    --dir) [ $# -ge 2 ] || die "--dir needs a folder"; run=$2; shift 2 ;;
    --build-dir) [ $# -ge 2 ] || die "--build-dir needs a folder"; build=$2; shift 2 ;;
    --apps) [ $# -ge 2 ] || die "--apps needs a file"; apps=$2; shift 2 ;;
    --fresh) fresh=1; shift ;;
    --no-build) compile=0; shift ;;
    -h|--help) sed -n '2,/^set -eu/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; exit 0 ;;
    -*) die "unknown argument: $1 (see ./run.sh --help)" ;;
    *)
        [ "$batch" = 1 ] || die "unknown argument: $1 (see ./run.sh --help)"
        if [ -z "$design" ]; then design=$1; else targets="$targets $1"; fi
        shift ;;
    esac
done
if [ "$batch" = 1 ]; then
    [ -n "$design" ] || die "build needs a design file: ./run.sh build FILE.ed [TARGETS...]"
    [ -f "$design" ] || die "no such design file: $design"
    design=$(cd "$(dirname "$design")" && pwd)/$(basename "$design")
fi
[ -f "$apps" ] || die "no such .apps file: $apps"
apps=$(cd "$(dirname "$apps")" && pwd)/$(basename "$apps")

# A batch build's output is its log; the rest goes to the error stream.
if [ "$batch" = 1 ]; then exec 3>&1 1>&2; else exec 3>&1; fi
"$root/scripts/setup.sh"
build=${build:-$root/build/x86_64}
if [ "$compile" = 1 ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-w64-mingw32.cmake" \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_DEBUG_INFO="${QV_DEBUG_INFO:-full}"
    fi
    say "building what the run needs in $build"
    if [ "$batch" = 1 ]; then
        cmake --build "$build" -j "$(nproc)" --target qvdesk qvcpl_includes
    elif [ "$launch" = 1 ]; then
        cmake --build "$build" -j "$(nproc)" --target qvdesk qvlaunch filestore voxhaven qvcpl_includes \
            qvbuf_testprinter
    else
        cmake --build "$build" -j "$(nproc)" --target qvdesk qvrun filestore voxhaven qvcpl_includes \
            qvbuf_testprinter
    fi
fi
build=$(cd "$build" && pwd)
bin=$build/bin
if [ "$launch" = 1 ]; then run=${run:-$build/launch}; else run=${run:-$build/run}; fi
mkdir -p "$(dirname "$run")"
run=$(cd "$(dirname "$run")" && pwd)/$(basename "$run")
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# The batch build: the designer's own, in the null-driver prefix, with the
# run folder as %ZEL% (so the log is DIR/CMDLINE.LOG); only this build's
# entries are printed. The designer's -1 reaches the shell as 255.
if [ "$batch" = 1 ]; then
    [ -f "$bin/qvdesk.exe" ] || die "$bin/qvdesk.exe is missing: build first (without --no-build)"
    mkdir -p "$run/UPROG"
    # One batch build at a time in a run folder: a second designer in the
    # same prefix would stop at its single-instance box, which no one could
    # answer here, and the log's entries would mix. Wine's processes do not
    # inherit the lock (9>&-), or a lingering wineserver would hold it.
    exec 9>"$run/batch.lock"
    if ! flock -n 9; then
        say "waiting for another batch build in $run" >&2
        flock 9
    fi
    "$root/scripts/wine-prefix" clone "$build/wine" null "$run/wine/null" 9>&-
    # The compiler's include files: the installation's folder for programs,
    # the variable for libraries.
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith]\n"IncludeDir"="%s"\n' \
        "$(winpath "$bin/include/" | sed 's/\\/\\\\/g')" > "$run/build.reg"
    WINEPREFIX="$run/wine/null" WINEDEBUG=-all /usr/lib/wine/wine64 regedit /S "$(winpath "$run/build.reg")" \
        >/dev/null 2>&1 9>&- || die "the include folder was not registered"
    log=$run/CMDLINE.LOG
    start=$(stat -c %s "$log" 2>/dev/null || echo 0)
    set -- /build "$(winpath "$design")"
    [ -z "$targets" ] || set -- "$@" /targets $targets
    # The designer refuses a longer line with a box, which no one could
    # answer here.
    line=
    for a in "$@"; do
        case "$a" in *" "*) a="\"$a\"" ;; esac
        line="${line:+$line }$a"
    done
    [ ${#line} -le 511 ] || die "the design file's path and the targets make a command line of ${#line} characters; the designer takes at most 511"
    rc=0
    WINEPREFIX="$run/wine/null" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" ZEL="$(winpath "$run")" \
        PELLOR_INCLUDE="$(winpath "$bin/include")" \
        /usr/lib/wine/wine64 "$bin/qvdesk.exe" "$@" </dev/null >/dev/null 2>&1 9>&- || rc=$?
    [ -f "$log" ] && tail -c +$((start + 1)) "$log" | tr -d '\r' >&3
    [ "$rc" = 0 ] || { say "the build failed (designer: $rc)" >&2; exit 1; }
    exit 0
fi
helper=qvrun.exe
[ "$launch" = 0 ] || helper=qvlaunch.exe
for f in qvdesk.exe $helper filestore.exe voxhaven.dll qvbuf_testprinter.exe; do
    [ -f "$bin/$f" ] || die "$bin/$f is missing: build first (without --no-build)"
done
server=$run/server
ctl=$root/server/serverctl
server_runs() {
    p=$(cat "$server/slapd.pid" 2>/dev/null) || return 1
    tr '\0' ' ' < "/proc/$p/cmdline" 2>/dev/null | grep -qF -- "$server/slapd.conf"
}

if [ "$fresh" = 1 ] && [ -e "$run" ]; then
    server_runs && die "a run is using $run; end its designer first"
    "$root/scripts/wine-prefix" stop "$run/wine"
    aside=$run.$(date +%Y%m%d-%H%M%S)
    mv "$run" "$aside"
    say "the old folder is kept as $aside"
fi
mkdir -p "$run/UPROG/default" "$run/data" "$run/screenshots"

# The prefixes: copies of the build tree's (made once, in seconds; the
# system's files are shared hard links; a build tree's own are made first,
# which takes minutes).
[ -e "$run/wine/.ready" ] || say "making the run's Wine prefixes (the first time takes a few minutes)"
for kind in null x11; do
    "$root/scripts/wine-prefix" clone "$build/wine" "$kind" "$run/wine/$kind"
done
touch "$run/wine/.ready"
cp "$root/samples/default.ed" "$run/UPROG/default/default.ed"

own=0
xvfb=
secrets=$run/run.secrets
finish() {
    rc=$?
    rm -f "$secrets"
    # The prefixes' wineservers end with the server, before the display
    # they are bound to; a server another run uses is left to that run.
    if [ "$own" = 1 ]; then
        "$ctl" stop "$server" || true
        "$root/scripts/wine-prefix" stop "$run/wine" || true
        say "the server is stopped; its data stays in $server"
    fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    exit "$rc"
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

export QV_WINE_RUN="$root/scripts/wine-run" QV_WINE_PREFIX="$run/wine" QV_FILESTORE="$bin/filestore.exe"
export QV_SERVER_TEMPLATE="$root/samples/default.ed"
if [ -f "$server/server.conf" ]; then
    rc=0
    "$ctl" resume "$server" || rc=$?
    case $rc in
    0) own=1; say "the server of the earlier run is resumed on its data ($server)" ;;
    3) say "another run uses the server in $server: the designer's own guard answers"
       say "(when no run is left, server/serverctl stop $server ends it)" ;;
    *) die "the server in $server did not start again (serverctl resume: $rc)" ;;
    esac
else
    own=1
    set -- "$apps"
    [ "$launch" = 0 ] || set -- "$@" "$root/server/fixtures/launcher.ldif"
    say "seeding a new server with $(for f in "$@"; do basename "$f"; done | tr '\n' ' ')(a minute or two)"
    "$ctl" start "$server" "$@" || die "the server did not start in $server"
    say "a new server is seeded ($server)"
fi
setting() { sed -n "s/^$1=//p" "$server/server.conf" | tr -d '\r'; }

# A private display when there is none (the launcher's login is a person's).
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="$run/wine/x11"
managed=Y
if [ -z "${DISPLAY:-}" ] && [ "$launch" = 0 ]; then
    managed=N
    rm -f "$run/.display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$run/.display" </dev/null >/dev/null 2>&1 &
    xvfb=$!
    n=0
    until grep -q '^[0-9][0-9]*$' "$run/.display" 2>/dev/null; do
        n=$((n + 1))
        kill -0 "$xvfb" 2>/dev/null && [ $n -lt 300 ] || die "Xvfb did not start"
        sleep 0.05
    done
    export DISPLAY=":$(cat "$run/.display")"
fi

# The designer's settings, the server's components and the mapping of the
# run's server name to the server's ports, written again at every run.
# The launcher checks that its system's address resolves.
address=runserver
[ "$launch" = 0 ] || address=127.0.0.1
version=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
regpath() { winpath "$1" | sed 's/\\/\\\\/g'; }
daemon_port=$(setting filestore_port)
[ -n "$daemon_port" ] || daemon_port=0
cat > "$run/run.reg" <<REG
REGEDIT4

[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith]
"ProgDir"="$(regpath "$run/UPROG/")"
"BinDir"="$(regpath "$bin")"
"HelpDir"="$(regpath "$bin/")"
"IncludeDir"="$(regpath "$bin/include/")"
"datadir"="$(regpath "$run/data/")"
"Flowsmith Version"="$version"

[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\$address]
"LdapUri"="ldap://127.0.0.1:$(setting ldap_port)/"
"DaemonPort"=dword:$(printf '%08x' "$daemon_port")
"Suffix"="$(setting suffix)"
"ReaderDn"="$(setting reader_dn)"
"ReaderPasswordFile"="$(regpath "$(setting reader_password_file)")"

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="$managed"
REG
# The launcher's stored system.
if [ "$launch" = 1 ]; then
    cat >> "$run/run.reg" <<REG

[HKEY_CURRENT_USER\\SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith\\Systems\\Stand-in]
"Name"="Stand-in"
"ServerAddress"="$address"
"ConnectionType"=dword:00000001
"Location"="Headquarters"
"SSLLevel"=dword:00000000
"SSLPort"=dword:0000027c
REG
fi
wine=/usr/lib/wine/wine64
"$wine" regedit /S "$(winpath "$run/run.reg")" >/dev/null 2>&1 || die "the registry settings were not taken"
"$wine" regsvr32 /s "$(winpath "$bin/voxhaven.dll")" >/dev/null 2>&1 || die "the server's components were not registered"
# The default printer: the tests' PostScript printer, on the run's file
# instead of the port that asks for one at each job.
printout=$run/printout.ps
"$wine" "$bin/qvbuf_testprinter.exe" "$(winpath "$printout")" >/dev/null 2>&1 || die "the run's printer was not installed"

# The launcher: a person logs in on the display; the run ends when it and
# the designer it started have ended (Wine's server ends with the last).
if [ "$launch" = 1 ]; then
    password=$(setting password_admin_file)
    say "the system \"Stand-in\" (127.0.0.1) is stored; log in with user ID 7101 and the password in $password"
    [ -n "${DISPLAY:-}" ] || die "the launcher needs a display: set DISPLAY and run ./run.sh launch again"
    say "the launcher opens on $DISPLAY; the run ends when it and its designer do"
    rc=0
    "$wine" "$bin/qvlaunch.exe" || rc=$?
    [ "$rc" = 0 ] || die "the launcher ended with code $rc"
    # The designer it started runs on: the server stays until it, and every
    # program of the prefix, has ended (its Wine server then ends too).
    /usr/lib/wine/wineserver64 -w
    exit 0
fi

# The run's secrets, for the helper's pipe only: the password token and the
# session's context id. The run's session was made by the server, not by a
# login with a password, so its token is the context id too: the voice
# player, the one user of the token, finds the session by it.
( umask 077
  context=$(cat "$(setting context_id_file)")
  printf '%s\n%s\n' "$context" "$context" > "$secrets" )
export ZEL="$(winpath "$run")"
# Value 8 of the line is the user's mailbox number: 7001, the sample's user
# "designer", whose session the server keeps.
set -- --designer "$(winpath "$bin/qvdesk.exe")" --secrets "$(winpath "$secrets")" \
    --system standin --address "$address" --user 7001
if [ -n "$xvfb" ]; then
    shot=$run/screenshots/designer-$(date +%Y%m%d-%H%M%S).png
    # The first application of the seed's lines "CUSTOMER ID VERSION NAME".
    app=$(sed -n 's/^[0-9][0-9]* [0-9][0-9]* [0-9][0-9]* \(.*[^ ]\) *$/\1/p' "$apps" | head -n 1)
    [ -n "$app" ] && set -- "$@" --open "$app" --print "$(winpath "$printout")"
    rm -f "$printout"
    say "the designer starts on a private display${app:+, opens $app and prints its page}"
    rc=0
    "$wine" "$bin/qvrun.exe" "$@" --screenshot "$(winpath "$shot")" || rc=$?
    [ -f "$shot" ] && say "screenshot: $shot"
    [ -s "$printout" ] && say "printout: $printout"
    [ "$rc" = 0 ] || die "the designer did not run as it should (helper: $rc)"
else
    say "the designer opens on $DISPLAY; the run ends when it does; it prints to $printout"
    rc=0
    "$wine" "$bin/qvrun.exe" "$@" || rc=$?
    [ "$rc" = 0 ] || die "the designer ended with code $rc"
fi
exit 0
