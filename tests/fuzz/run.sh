#!/bin/sh
# Runs every fuzz target of a fuzz build for a set time each.
# Usage: tests/fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET
# Seeds come from tests/fuzz/corpus/<target>/; what a run learns goes to
# BUILD_DIR/corpus/<target>/ and any finding to BUILD_DIR/findings/.
# Exits non-zero on the first target that finds a crash, a leak or a hang.
set -eu
BUILD=${1:?usage: run.sh BUILD_DIR SECONDS}
SECONDS_EACH=${2:?usage: run.sh BUILD_DIR SECONDS}
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$BUILD/findings"
for target in "$BUILD"/tests/fuzz/*_fuzz; do
  name=$(basename "$target")
  corpus="$BUILD/corpus/$name"
  mkdir -p "$corpus"
  seeds="$HERE/corpus/$name"
  [ -d "$seeds" ] || seeds=
  echo "fuzz: $name for ${SECONDS_EACH}s"
  # A brace expansion just under its 16 MB bound takes some 12 s in this
  # build; a unit running 30 s is a hang.
  if ! "$target" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=0 -artifact_prefix="$BUILD/findings/$name-" \
      "$corpus" $seeds >"$BUILD/findings/$name.log" 2>&1; then
    tail -40 "$BUILD/findings/$name.log"
    echo "fuzz: $name FAILED (input in $BUILD/findings/)"
    exit 1
  fi
done
echo "fuzz: every target ran without a finding"
