#!/bin/sh
# Installs what the build and the tests need, when it is missing. Every
# package the project uses is listed here and nowhere else.
set -eu
PACKAGES="
cmake
ninja-build
g++-mingw-w64-x86-64-posix
g++-mingw-w64-i686-posix
binutils-mingw-w64-x86-64
binutils-mingw-w64-i686
googletest
wine
wine64
libwine
fonts-wine
fonts-liberation
xvfb
xauth
slapd
ldap-utils
openssl
"
missing=
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
# The CI check of ambient state is a Python script; any python3 will do.
command -v python3 >/dev/null 2>&1 || missing="$missing python3"
[ -z "$missing" ] && exit 0
echo "setup: installing$missing"
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
