# Sourced by run.sh (its measure, ratio, instructions and peak are used):
# what grows with the size of the input. Name tables of 100,000 entries, a
# script of 100,000 lines, a loop over the names of 20,000 and 200,000
# files; the instructions of 10 x the input against those of 1 x show
# whether a step's cost stays the same at any size (10.00 when it does).

lines() { # count format file
  seq -f "$2" 1 "$1" > "$3"
}
lines 100000 'option o%g v' "$WORK/options-100000.zyx"
lines 10000 'option o%g v' "$WORK/options-10000.zyx"
lines 100000 'o%g=v' "$WORK/options-100000.sh"
lines 100000 'alias a%g v' "$WORK/aliases-100000.zyx"
lines 10000 'alias a%g v' "$WORK/aliases-10000.zyx"
lines 100000 'alias a%g=v' "$WORK/aliases-100000.sh"
lines 100000 'print line %g' "$WORK/script-100000.zyx"
lines 10000 'print line %g' "$WORK/script-10000.zyx"
lines 100000 'echo line %g' "$WORK/script-100000.sh"
printf 'foreach f *\nprint %%f%%\nend\n' > "$WORK/names.zyx"
printf 'for f in *; do\necho "$f"\ndone\n' > "$WORK/names.sh"
mkdir -p "$WORK/files200000"
(cd "$WORK/files200000" && seq -f 'file%06g.txt' 1 200000 | xargs touch)

printf '%-22s %10s %10s %10s %9s %9s\n' workload zyxsh dash bash /dash /bash
for table in options aliases script; do
  workload "100000 $table" "'$ZYXSH' -f '$WORK/$table-100000.zyx'" "dash '$WORK/$table-100000.sh'" \
    "bash '$WORK/$table-100000.sh'"
done
for count in 20000 200000; do
  workload "foreach * $count" "sh -c 'cd $WORK/files$count && exec $ZYXSH -f $WORK/names.zyx'" \
    "sh -c 'cd $WORK/files$count && exec dash $WORK/names.sh'" \
    "sh -c 'cd $WORK/files$count && exec bash $WORK/names.sh'"
done

if [ -x /usr/bin/time ]; then
  in_dir_peak() { # dir command...
    (cd "$1" && shift && peak "$@")
  }
  z=$(in_dir_peak "$WORK/files200000" "$ZYXSH" -f "$WORK/names.zyx")
  d=$(in_dir_peak "$WORK/files200000" dash "$WORK/names.sh")
  b=$(in_dir_peak "$WORK/files200000" bash "$WORK/names.sh")
  printf '%-22s %10s %10s %10s %9s %9s\n' "foreach * 200000 KB" "$z" "$d" "$b" "$(ratio "$z" "$d")" "$(ratio "$z" "$b")"
fi

if command -v valgrind >/dev/null 2>&1; then
  echo "instructions (callgrind): 10 x the input against 1 x; a name of the loop"
  printf '%-22s %10s %10s %9s\n' workload "x1" "x10" growth
  for table in options aliases script; do
    small=$(instructions "$ZYXSH" -f "$WORK/$table-10000.zyx")
    large=$(instructions "$ZYXSH" -f "$WORK/$table-100000.zyx")
    printf '%-22s %10s %10s %9s\n' "$table 10000" "$small" "$large" "x$(ratio "$large" "$small")"
  done
  # A name of the loop: the run over 200,000 names less that over 20,000,
  # divided by 180,000, start-up cancelled out.
  per_name() { # command...
    small=$(cd "$WORK/files20000" && instructions "$@")
    large=$(cd "$WORK/files200000" && instructions "$@")
    awk -v a="$small" -v b="$large" 'BEGIN { if (a > 0 && b > 0) printf "%d", (b - a) / 180000; else print "-" }'
  }
  z=$(per_name "$ZYXSH" -f "$WORK/names.zyx")
  d=$(per_name dash "$WORK/names.sh")
  printf '%-22s %10s %10s %9s\n' workload zyxsh dash /dash
  printf '%-22s %10s %10s %9s\n' "foreach * a name" "$z" "$d" "$(ratio "$z" "$d")"
fi
