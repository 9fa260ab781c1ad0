#!/bin/sh
# serverctl itself: a taken port is drawn again, the directory stops and
# starts again with its content, stop ends what start recorded, and the
# secrets are the owner's only.
#   serverctl_test.sh SERVERCTL DIR
set -eu
ctl=$1
base=$2
a=$base/a
b=$base/b
unset QV_FILESTORE
trap '"$ctl" stop "$a" 2>/dev/null || true; "$ctl" stop "$b" 2>/dev/null || true' EXIT
fail() { echo "serverctl_test: $*" >&2; exit 1; }
answers() { # dir
    ldapsearch -x -LLL -o nettimeout=2 -H "ldap://127.0.0.1:$(cat "$1/ldap.port")/" -D cn=bean,o=vxtest \
        -y "$1/secrets/bean.pw" -b o=vxtest '(objectclass=SECURITYPROF)' minpsswdlen 2>/dev/null | grep -q '^minpsswdlen: 4'
}

"$ctl" start "$a" 2>/dev/null
pa=$(cat "$a/ldap.port")
QV_SLAPD_FIRST_PORT=$pa "$ctl" start "$b" 2>/dev/null
pb=$(cat "$b/ldap.port")
[ "$pa" != "$pb" ] || fail "the second server took the first one's port"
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

pid=$(cat "$b/slapd.pid")
"$ctl" stop "$b"
kill -0 "$pid" 2>/dev/null && fail "stop left slapd running"
answers "$a" || fail "stopping one server touched the other"
exit 0
