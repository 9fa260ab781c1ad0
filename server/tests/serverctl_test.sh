#!/bin/sh
# serverctl itself: a taken port is drawn again and recorded as a retry, the
# directory stops and starts again with its content, stop ends what start recorded, and the
# secrets are the owner's only; a folder that is not a server's is never
# wiped, and fixtures that do not load leave no context id behind; a
# stopped server resumes on its data; the directory ends an unfinished TLS
# handshake once it has been idle.
#   serverctl_test.sh SERVERCTL DIR
set -eu
ctl=$1
base=$2
a=$base/a
b=$base/b
foreign=$base/foreign
bad=$base/bad
c=$base/c
t=$base/t
unset QV_FILESTORE
trap '"$ctl" stop "$a" 2>/dev/null || true; "$ctl" stop "$b" 2>/dev/null || true; "$ctl" stop "$bad" 2>/dev/null || true; "$ctl" stop "$c" 2>/dev/null || true; "$ctl" stop "$t" 2>/dev/null || true' EXIT
fail() { echo "serverctl_test: $*" >&2; exit 1; }
answers() { # dir
    ldapsearch -x -LLL -o nettimeout=2 -H "ldap://127.0.0.1:$(cat "$1/ldap.port")/" -D cn=bean,o=vxtest \
        -y "$1/secrets/bean.pw" -b o=vxtest '(objectclass=SECURITYPROF)' minpsswdlen 2>/dev/null | grep -q '^minpsswdlen: 4'
}

"$ctl" start "$a" 2>/dev/null
pa=$(cat "$a/ldap.port")
# The port drawn again is a retry, and recorded where the run prints it.
rm -rf "$base/retries"
QV_TEST_RETRY_DIR=$base/retries QV_SLAPD_FIRST_PORT=$pa "$ctl" start "$b" 2>/dev/null
pb=$(cat "$b/ldap.port")
[ "$pa" != "$pb" ] || fail "the second server took the first one's port"
cat "$base"/retries/serverctl-*.txt 2>/dev/null | grep -q "port $pa .*start 1 of 50.*drawn again" ||
    fail "the taken port $pa, drawn again, is not in the record of retries"
rm -rf "$base/retries"
answers "$a" || fail "the first server does not answer"
answers "$b" || fail "the second server does not answer"

"$ctl" stop-directory "$b"
answers "$b" && fail "the directory answers after stop-directory"
"$ctl" start-directory "$b"
[ "$(cat "$b/ldap.port")" = "$pb" ] || fail "start-directory moved the port"
answers "$b" || fail "the directory lost its content or does not answer after start-directory"

for f in bean.pw daemon.pw context.id; do
    [ "$(stat -c %a "$b/secrets/$f")" = 600 ] || fail "secrets/$f is not 0600"
done
[ "$(stat -c %a "$b/secrets")" = 700 ] || fail "secrets/ is not the owner's only"
[ -e "$b/secrets/fixtures.ldif" ] && fail "the fixtures with the context id were left"

for d in "$b" "$b/store" "$b/db"; do
    [ "$(stat -c %a "$d")" = 700 ] || fail "$d is not the owner's only"
done

# A mistyped folder: refused, with and without the benchmark's switch, and
# left as it was.
rm -rf "$foreign"
mkdir -p "$foreign/keep"
echo precious > "$foreign/keep/file"
"$ctl" start "$foreign" 2>/dev/null && fail "start took a folder that is not a server's"
QV_SERVER_ONLY_WITH=QV_NOT_SET_HERE "$ctl" start "$foreign" 2>/dev/null && fail "start took a foreign folder it would not start in"
[ "$(cat "$foreign/keep/file" 2>/dev/null)" = precious ] || fail "start touched a folder that is not a server's"
[ -e "$foreign/server.conf" ] && fail "start wrote into a foreign folder"
rm -rf "$foreign"

# A server that is not started leaves the folder of an earlier one as it was.
QV_SERVER_ONLY_WITH=QV_NOT_SET_HERE "$ctl" start "$a" 2>/dev/null || fail "a start not asked for failed"
answers "$a" || fail "a start not asked for touched the earlier server"

# Fixtures that do not load: the start fails and the file with the context
# id goes.
printf 'dn: cn=broken,o=elsewhere\nobjectClass: nothing\n' > "$base/broken.ldif"
"$ctl" start "$bad" "$base/broken.ldif" 2>/dev/null && fail "fixtures that cannot load were accepted"
[ -e "$bad/secrets/fixtures.ldif" ] && fail "a failed load left the fixtures with the context id"
rm -f "$base/broken.ldif"

pid=$(cat "$b/slapd.pid")
"$ctl" stop "$b"
# Ended, even if not reaped yet (a zombie).
state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
case "$state" in '' | Z | X) ;; *) fail "stop left slapd running" ;; esac
answers "$a" || fail "stopping one server touched the other"

# A stopped server resumes on its kept data with its session's context id;
# a running one is left alone, and a folder without a server is refused.
context=$(cat "$b/secrets/context.id")
"$ctl" resume "$b" 2>/dev/null || fail "resume failed"
answers "$b" || fail "the resumed directory lost its content or does not answer"
[ "$(cat "$b/secrets/context.id")" = "$context" ] || fail "resume changed the context id"
grep -qx "ldap_port=$(cat "$b/ldap.port")" "$b/server.conf" || fail "server.conf does not name the resumed port"
ldapsearch -x -LLL -o nettimeout=2 -H "ldap://127.0.0.1:$(cat "$b/ldap.port")/" -D cn=bean,o=vxtest \
    -y "$b/secrets/bean.pw" -b o=vxtest "(contextidhash=$(printf '%s' "$context" | sha256sum | cut -c1-64))" dn \
    2>/dev/null | grep -q '^dn: ' || fail "the session entry of the context id was not kept"
pid=$(cat "$b/slapd.pid")
rc=0; "$ctl" resume "$b" 2>/dev/null || rc=$?
[ "$rc" = 3 ] || fail "resume of a running server gave $rc, not 3"
[ "$(cat "$b/slapd.pid")" = "$pid" ] || fail "resume touched a running server"
mkdir -p "$foreign"
"$ctl" resume "$foreign" 2>/dev/null && fail "resume took a folder without a server"
rm -rf "$foreign"

# A test run's fixture starts a server again before each pass of
# ctest --repeat: the server that the same run started with the same
# fixtures is kept as it is; another's, a stopped one, or a start by hand is
# fresh.
QV_SERVER_ONCE_PER_RUN=1 "$ctl" start "$c" 2>/dev/null || fail "a start for a test run failed"
pid=$(cat "$c/slapd.pid")
context=$(cat "$c/secrets/context.id")
QV_SERVER_ONCE_PER_RUN=1 "$ctl" start "$c" 2>"$base/again.err" || fail "a repeated start for a test run failed"
[ "$(cat "$c/slapd.pid")" = "$pid" ] && [ "$(cat "$c/secrets/context.id")" = "$context" ] ||
    fail "a repeated start of one test run made another server"
grep -q "it is kept" "$base/again.err" || fail "a kept server was not said: $(cat "$base/again.err")"
answers "$c" || fail "the kept server does not answer"
QV_SERVER_ONCE_PER_RUN=1 QV_APPLICATION_LIMIT=3 "$ctl" start "$c" 2>/dev/null || fail "a start with other settings failed"
[ "$(cat "$c/secrets/context.id")" != "$context" ] || fail "a start with other settings kept the server"
context=$(cat "$c/secrets/context.id")
# Another process: a shell of its own that does not hand itself over.
QV_SERVER_ONCE_PER_RUN=1 QV_APPLICATION_LIMIT=3 sh -c '"$0" start "$1" 2>/dev/null; exit $?' "$ctl" "$c" ||
    fail "a start of another run failed"
[ "$(cat "$c/secrets/context.id")" != "$context" ] || fail "the start of another process kept the server"
"$ctl" stop "$c" 2>/dev/null
rm -f "$base/again.err"

# A file store started with paths relative to the caller's folder restarts
# from any other folder: the settings it keeps name absolute paths. A script
# stands in for Wine and the daemon: it writes the port and waits for the
# stop file.
fake=$base/fakebin
rm -rf "$fake" "$base/pfx"
mkdir -p "$fake" "$base/pfx"
cat > "$fake/wine-run" <<'EOF'
#!/bin/sh
while [ $# -gt 0 ]; do
    case "$1" in --dir) d=$(printf '%s' "$2" | sed 's/^Z://' | tr '\\' /); shift 2 ;; *) shift ;; esac
done
echo 1 > "$d/filestore.port"
while [ ! -e "$d/filestore.stop" ]; do sleep 0.1; done
EOF
chmod +x "$fake/wine-run"
: > "$fake/filestore.exe"
(cd "$base" && QV_FILESTORE=fakebin/filestore.exe QV_WINE_RUN=fakebin/wine-run QV_WINE_PREFIX=pfx \
    "$ctl" start "$c" 2>/dev/null) || fail "start with a file store failed"
grep -qx "QV_WINE_RUN='$fake/wine-run'" "$c/filestore.env" || fail "filestore.env keeps a relative path"
(cd / && "$ctl" restart-daemon "$c" 2>/dev/null) || fail "restart-daemon from another folder failed"
"$ctl" stop "$c" 2>/dev/null || fail "stop after restart-daemon failed"
rm -rf "$fake" "$base/pfx"

# The directory closes a connection that never finishes its TLS handshake
# once it has been idle for the time it is given.
if command -v openssl >/dev/null && command -v bash >/dev/null; then
    QV_SERVER_TLS=1 QV_SLAPD_IDLE_SECONDS=2 "$ctl" start "$t" 2>/dev/null || fail "start with TLS failed"
    [ -s "$t/ldaps.port" ] || fail "no ldaps port"
    # cat ends at the connection's end; timeout ends it with 124 after 60 s.
    rc=0
    bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1" && timeout 60 cat <&3 >/dev/null' sh "$(cat "$t/ldaps.port")" || rc=$?
    [ $rc = 0 ] || fail "an unfinished TLS handshake was held past the directory's idle timeout ($rc)"
    "$ctl" stop "$t" 2>/dev/null || fail "stop of the TLS server failed"
fi
exit 0
