#!/bin/sh
# `tools/make-win-zip` packs zyxsh-VERSION-win64.zip with cmake's zip
# writer: the listing holds the program, the README and INSTALL.txt in one
# folder, the program is the build's own, and the texts have CR LF ends.
# Usage: win_zip_test.sh SOURCE_DIR WIN_BUILD_DIR
set -eu
SOURCE=${1:?usage: win_zip_test.sh SOURCE_DIR WIN_BUILD_DIR}
BUILD=${2:?usage: win_zip_test.sh SOURCE_DIR WIN_BUILD_DIR}
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zyxsh-zip-test-XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "win-zip test: $*" >&2; exit 1; }

name=zyxsh-$("$SOURCE/tools/version")-win64
zip=$("$SOURCE/tools/make-win-zip" "$BUILD" "$SCRATCH")
[ "$zip" = "$SCRATCH/$name.zip" ] || fail "the archive is $zip"
[ "$(head -c 4 "$zip" | od -An -tx1 | tr -d ' ')" = 504b0304 ] || fail "not a zip archive"

cmake -E tar tf "$zip" | sort >"$SCRATCH/listing"
printf '%s\n' "$name/" "$name/INSTALL.txt" "$name/README.md" "$name/zyxsh.exe" >"$SCRATCH/expected"
diff "$SCRATCH/expected" "$SCRATCH/listing" >&2 || fail "the listing differs (expected < > packed)"

mkdir "$SCRATCH/out"
(cd "$SCRATCH/out" && cmake -E tar xf "$zip")
cmp -s "$SCRATCH/out/$name/zyxsh.exe" "$BUILD/zyxsh.exe" || fail "zyxsh.exe is not the build's"
for text in README.md INSTALL.txt; do
  lines=$(wc -l <"$SCRATCH/out/$name/$text")
  [ "$(grep -c "$(printf '\r')\$" "$SCRATCH/out/$name/$text")" -eq "$lines" ] || fail "$text has lines without CR LF"
done
for topic in "Windows Terminal" "cmd.exe" "PATH"; do
  grep -qF "$topic" "$SCRATCH/out/$name/INSTALL.txt" || fail "INSTALL.txt says nothing of $topic"
done
echo "win-zip test: passed"
