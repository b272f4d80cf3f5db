#!/bin/sh
# The include rules the linker cannot see. In platform/, base/, editor/ and shell/
# no two files of one folder include each other (a file's header and its
# source count as one), and the phases of shell/ include one way only:
# read -> plan -> run -> expand, so that no phase includes one before it.
# Prints each break of a rule; fails when there is one.
# Usage: include_check.sh source-dir
set -eu
cd "${1:?usage: include_check.sh source-dir}"

# One line "including included" per include of a project file, each side
# a module: the path without its extension.
edges=$(find platform base editor shell -name '*.h' -o -name '*.cpp' | sort | while read -r file; do
  sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file" | while read -r included; do
    printf '%s %s\n' "${file%.*}" "${included%.*}"
  done
done | awk '$1 != $2' | sort -u)

printf '%s\n' "$edges" | awk '
  function folder(m) { sub(/\/[^\/]*$/, "", m); return m }
  function phase(m,   f) {
    f = folder(m)
    if (f == "shell/read") return 1
    if (f == "shell/plan") return 2
    if (f == "shell/run") return 3
    if (f == "shell/expand") return 4
    return 0
  }
  NF == 2 { edge[$1 " " $2] = 1; from[NR] = $1; to[NR] = $2 }
  END {
    for (i = 1; i <= NR; i++) {
      a = from[i]; b = to[i]
      if (folder(a) == folder(b) && (b " " a) in edge && a < b) {
        print "include each other: " a " and " b; broken = 1
      }
      if (phase(a) && phase(b) && phase(b) < phase(a)) {
        print "a phase includes one before it: " a " includes " b; broken = 1
      }
    }
    exit broken
  }'
