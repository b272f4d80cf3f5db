#!/bin/sh
# `make install` with DESTDIR lays out the binary and the manual page and
# prints how to register the shell, `make uninstall` takes them away again,
# and the manual page renders without a warning.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -eu
SOURCE=${1:?usage: install_test.sh SOURCE_DIR BUILD_DIR}
BUILD=${2:?usage: install_test.sh SOURCE_DIR BUILD_DIR}
STAGE=$(mktemp -d "${TMPDIR:-/tmp}/zyxsh-install-XXXXXX")
trap 'rm -rf "$STAGE"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

warnings=$(groff -man -Tutf8 -ww "$SOURCE/zyxsh.1" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"

note=$(make -s -C "$SOURCE" install BUILD="$BUILD" DESTDIR="$STAGE" PREFIX=/opt/z)
# The note of how to register the shell names its final path, not the stage.
for line in 'echo /opt/z/bin/zyxsh | sudo tee -a /etc/shells' 'chsh -s /opt/z/bin/zyxsh' \
    'Programs that send POSIX shell syntax through $SHELL -c then get DOS words:'; do
  printf '%s\n' "$note" | grep -qF -- "$line" || fail "the install note lacks: $line"
done
case $note in *"$STAGE"*) fail "the install note names the stage directory" ;; esac
[ -x "$STAGE/opt/z/bin/zyxsh" ] || fail "no executable bin/zyxsh"
[ -f "$STAGE/opt/z/share/man/man1/zyxsh.1" ] || fail "no share/man/man1/zyxsh.1"
[ "$("$STAGE/opt/z/bin/zyxsh" -e 'print installed')" = installed ] || fail "the installed binary does not run"

make -s -C "$SOURCE" uninstall DESTDIR="$STAGE" PREFIX=/opt/z >/dev/null
[ ! -e "$STAGE/opt/z/bin/zyxsh" ] || fail "uninstall left bin/zyxsh"
[ ! -e "$STAGE/opt/z/share/man/man1/zyxsh.1" ] || fail "uninstall left the manual page"
echo "install test: passed"
