#!/bin/sh
# `tools/make-deb` builds zyxsh_VERSION_ARCH.deb from the install layout:
# its contents and control fields are listed and checked, the packed
# binary runs, and its maintainer scripts are run with stand-in add-shell
# and remove-shell first on PATH against a scratch shells file (the
# machine's own /etc/shells is never touched: the real tools live in sbin,
# which the scripts' PATH leaves out). lintian is `make check-deb`.
# Usage: deb_test.sh SOURCE_DIR BUILD_DIR
set -eu
SOURCE=${1:?usage: deb_test.sh SOURCE_DIR BUILD_DIR}
BUILD=${2:?usage: deb_test.sh SOURCE_DIR BUILD_DIR}
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zyxsh-deb-test-XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "deb test: $*" >&2; exit 1; }

version=$("$SOURCE/tools/version")
arch=$(dpkg --print-architecture)
deb=$("$SOURCE/tools/make-deb" "$BUILD" "$SCRATCH")
[ "$deb" = "$SCRATCH/zyxsh_${version}_${arch}.deb" ] || fail "the package is $deb"

# The contents: the layout under /usr, owned by root, and nothing else.
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | sort -k3 >"$SCRATCH/contents"
cat >"$SCRATCH/expected" <<EOT
drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/zyxsh
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/zyxsh/
-rw-r--r-- root/root ./usr/share/doc/zyxsh/README.md
-rw-r--r-- root/root ./usr/share/doc/zyxsh/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/zyxsh/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/zyxsh.1.gz
EOT
diff "$SCRATCH/expected" "$SCRATCH/contents" >&2 || fail "the contents differ (expected < > packed)"

for field in "Package: zyxsh" "Version: $version" "Architecture: $arch" "Section: shells"; do
  dpkg-deb -f "$deb" | grep -qxF -- "$field" || fail "the control file lacks: $field"
done
# Every file is in md5sums with its sum.
dpkg-deb -x "$deb" "$SCRATCH/root"
dpkg-deb -e "$deb" "$SCRATCH/control"
(cd "$SCRATCH/root" && md5sum -c --quiet "$SCRATCH/control/md5sums") >&2 || fail "md5sums does not match the files"
[ "$(wc -l <"$SCRATCH/control/md5sums")" -eq 5 ] || fail "md5sums does not list the five files"

[ "$("$SCRATCH/root/usr/bin/zyxsh" -e 'print packaged')" = packaged ] || fail "the packed binary does not run"
gzip -dc "$SCRATCH/root/usr/share/man/man1/zyxsh.1.gz" | cmp -s - "$SOURCE/zyxsh.1" || fail "the manual page differs"
cmp -s "$SCRATCH/root/usr/share/doc/zyxsh/README.md" "$SOURCE/README.md" || fail "the README differs"
gzip -dc "$SCRATCH/root/usr/share/doc/zyxsh/changelog.gz" | head -1 | grep -q "^zyxsh ($version) " ||
  fail "the changelog does not open with this version"

# Stand-ins: each logs its call and edits $SHELLS as the real tool edits
# /etc/shells (a line added once, taken out).
bin=$SCRATCH/bin
mkdir "$bin"
cat >"$bin/add-shell" <<'EOT'
#!/bin/sh
echo "add-shell $*" >>"$CALLS"
grep -qxF -- "$1" "$SHELLS" || echo "$1" >>"$SHELLS"
EOT
cat >"$bin/remove-shell" <<'EOT'
#!/bin/sh
echo "remove-shell $*" >>"$CALLS"
grep -vxF -- "$1" "$SHELLS" >"$SHELLS.new" || true
mv "$SHELLS.new" "$SHELLS"
EOT
chmod 755 "$bin/add-shell" "$bin/remove-shell"
export SHELLS="$SCRATCH/shells" CALLS="$SCRATCH/calls"
printf '/bin/sh\n/bin/bash\n' >"$SHELLS"
: >"$CALLS"
run() { # script argument ...
  script=$1
  shift
  PATH="$bin:/usr/bin:/bin" sh -e "$SCRATCH/control/$script" "$@" || fail "$script $* failed"
}
[ "$(PATH="$bin:/usr/bin:/bin" command -v add-shell)" = "$bin/add-shell" ] || fail "the stand-in is not first on PATH"
shells_before=$(cksum </etc/shells 2>/dev/null || true)

# What each step of dpkg's life leaves in the shells file, one line per
# step: the script, its argument, the calls it made, the file after it.
{
  for step in "postinst configure" "postinst configure 0.1" "postrm upgrade 0.2" "postinst abort-upgrade 0.1" \
      "postrm remove" "postrm purge"; do
    : >"$CALLS"
    # shellcheck disable=SC2086
    run $step
    printf '%s | %s | %s\n' "$step" "$(tr '\n' ';' <"$CALLS")" "$(tr '\n' ' ' <"$SHELLS")"
  done
} >"$SCRATCH/steps"
cat >"$SCRATCH/expected" <<'EOT'
postinst configure | add-shell /usr/bin/zyxsh; | /bin/sh /bin/bash /usr/bin/zyxsh 
postinst configure 0.1 | add-shell /usr/bin/zyxsh; | /bin/sh /bin/bash /usr/bin/zyxsh 
postrm upgrade 0.2 |  | /bin/sh /bin/bash /usr/bin/zyxsh 
postinst abort-upgrade 0.1 |  | /bin/sh /bin/bash /usr/bin/zyxsh 
postrm remove | remove-shell /usr/bin/zyxsh; | /bin/sh /bin/bash 
postrm purge | remove-shell /usr/bin/zyxsh; | /bin/sh /bin/bash 
EOT
diff "$SCRATCH/expected" "$SCRATCH/steps" >&2 || fail "the maintainer scripts acted otherwise (expected < > done)"
[ "$(cksum </etc/shells 2>/dev/null || true)" = "$shells_before" ] || fail "/etc/shells changed"
echo "deb test: passed"
