#!/bin/sh
# Measures zyxsh against dash and bash on the same machine in the same run:
# start-up, 2,000 built-in print statements, a foreach over 2,000 values,
# 2,000 sub calls, 300 external program runs; the list command against GNU
# ls; completion, the history, a pasted line and keys with the editor's
# extras against bash.
# Usage: bench/run.sh path/to/zyxsh [runs]
set -eu

ZYXSH=${1:?usage: bench/run.sh path/to/zyxsh [runs]}
RUNS=${2:-20}
case $ZYXSH in /*) ;; *) ZYXSH=$(pwd)/$ZYXSH ;; esac
[ -x "$ZYXSH" ] || { echo "bench: $ZYXSH is not executable" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zyxsh-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
# The shell's temporary files (pipes, backquotes) land here too.
export TEMP="$WORK"

# Script files: one statement per line.
repeat() { # count text file
  i=0
  while [ "$i" -lt "$1" ]; do printf '%s %d\n' "$2" "$i"; i=$((i + 1)); done > "$3"
}
repeat 2000 print "$WORK/prints.zyx"
repeat 2000 echo "$WORK/prints.sh"
repeat 300 /bin/true "$WORK/trues.zyx"
# The shell's own cost of a program line: scripts of 100 and 200 of them,
# named by their path and found along PATH.
for count in 100 200; do
  repeat "$count" /bin/true "$WORK/programs-$count.zyx"
  cp "$WORK/programs-$count.zyx" "$WORK/programs-$count.sh"
  repeat "$count" "expr 1 +" "$WORK/searched-$count.zyx"
  cp "$WORK/searched-$count.zyx" "$WORK/searched-$count.sh"
done
cp "$WORK/trues.zyx" "$WORK/trues.sh"
# The same number of programs found along PATH.
repeat 300 "expr 1 +" "$WORK/exprs.zyx"
cp "$WORK/exprs.zyx" "$WORK/exprs.sh"
# For `count` values: a loop printing each value, the same with the output
# redirected to the null device, and `count` calls of a small sub, in
# loop-COUNT, null-COUNT and calls-COUNT (.zyx and .sh).
loops() { # count
  values=$(awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf " v%d", i }')
  printf 'foreach v%s\nprint $v\nend\n' "$values" > "$WORK/loop-$1.zyx"
  printf 'for v in%s; do\necho "$v"\ndone\n' "$values" > "$WORK/loop-$1.sh"
  printf 'foreach v%s\nprint $v > NUL\nend\n' "$values" > "$WORK/null-$1.zyx"
  printf 'for v in%s; do\necho "$v" > /dev/null\ndone\n' "$values" > "$WORK/null-$1.sh"
  printf 'sub small\nprint $1\nendsub\n' > "$WORK/calls-$1.zyx"
  printf 'small() {\necho "$1"\n}\n' > "$WORK/calls-$1.sh"
  repeat "$1" small "$WORK/calls.body"
  cat "$WORK/calls.body" >> "$WORK/calls-$1.zyx"
  cat "$WORK/calls.body" >> "$WORK/calls-$1.sh"
}
loops 1000
loops 2000
# What zyxsh's own cost should come to: every program through /bin/sh -c,
# with its argument (true with one argument reads the locale, without none).
i=0
while [ "$i" -lt 300 ]; do printf "/bin/sh -c '/bin/true %d'\n" "$i"; i=$((i + 1)); done > "$WORK/sh-trues.sh"

# Wall time of one command in milliseconds (three decimals): the median of
# the runs with hyperfine, the mean of the loop without it. Output goes to
# /dev/null, or into a pipe when the second argument is "pipe".
measure() { # command [pipe]
  if command -v hyperfine >/dev/null 2>&1; then
    hyperfine -N --style none --warmup 2 --runs "$RUNS" --output "${2:-null}" \
      --export-csv "$WORK/result.csv" "$1" >/dev/null 2>&1
    awk -F, 'NR == 2 { printf "%.3f", $4 * 1000 }' "$WORK/result.csv"
  else
    start=$(date +%s%N)
    i=0
    while [ "$i" -lt "$RUNS" ]; do
      if [ "${2:-}" = pipe ]; then sh -c "$1" 2>&1 | cat >/dev/null; else sh -c "$1" >/dev/null 2>&1; fi
      i=$((i + 1))
    done
    end=$(date +%s%N)
    awk -v t="$((end - start))" -v n="$RUNS" 'BEGIN { printf "%.3f", t / n / 1e6 }'
  fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

workload() { # name zyxsh-command dash-command bash-command
  z=$(measure "$2")
  d=$(measure "$3")
  b=$(measure "$4")
  printf '%-22s %10s %10s %10s %9s %9s\n' "$1" "$z" "$d" "$b" "$(ratio "$z" "$d")" "$(ratio "$z" "$b")"
}

if command -v hyperfine >/dev/null 2>&1; then tool="hyperfine; medians"; else tool="date loop; means"; fi
echo "zyxsh bench: $RUNS runs each, timed with $tool in ms"
printf '%-22s %10s %10s %10s %9s %9s\n' workload zyxsh dash bash /dash /bash
workload startup "'$ZYXSH' -e 'print hi'" "dash -c 'echo hi'" "bash -c 'echo hi'"
workload "2000 print" "'$ZYXSH' -f '$WORK/prints.zyx'" "dash '$WORK/prints.sh'" "bash '$WORK/prints.sh'"
workload "foreach 2000" "'$ZYXSH' -f '$WORK/loop-2000.zyx'" "dash '$WORK/loop-2000.sh'" "bash '$WORK/loop-2000.sh'"
workload "foreach 2000 > NUL" "'$ZYXSH' -f '$WORK/null-2000.zyx'" "dash '$WORK/null-2000.sh'" "bash '$WORK/null-2000.sh'"
workload "2000 sub calls" "'$ZYXSH' -f '$WORK/calls-2000.zyx'" "dash '$WORK/calls-2000.sh'" "bash '$WORK/calls-2000.sh'"
workload "300 /bin/true" "'$ZYXSH' -f '$WORK/trues.zyx'" "dash '$WORK/trues.sh'" "bash '$WORK/trues.sh'"
workload "300 expr via PATH" "'$ZYXSH' -f '$WORK/exprs.zyx'" "dash '$WORK/exprs.sh'" "bash '$WORK/exprs.sh'"
z=$(measure "env COMSPEC=/bin/sh '$ZYXSH' -f '$WORK/trues.zyx'")
r=$(measure "dash '$WORK/sh-trues.sh'")
printf '%-22s %10s %10s %32s\n' "300 via /bin/sh -c" "$z" "$r" "zyxsh / dash with sh -c: $(ratio "$z" "$r")"

# Pipes: the stages run at once, joined by host pipes. 200 MiB through two
# cats against dash and against the floor of one cat without a pipe; an
# endless producer ahead of a reader of one line, with the temporary files
# it left (none); 500 built-ins piped into a program.
head -c 209715200 /dev/zero > "$WORK/big.bin"
awk 'BEGIN { for (i = 0; i < 500; i++) print "print x | /bin/cat" }' > "$WORK/pipes.zyx"
awk 'BEGIN { for (i = 0; i < 500; i++) print "echo x | /bin/cat" }' > "$WORK/pipes.sh"
mkdir "$WORK/pipe-temp"
z=$(measure "'$ZYXSH' -e '/bin/cat $WORK/big.bin | /bin/cat'")
d=$(measure "dash -c '/bin/cat $WORK/big.bin | /bin/cat'")
f=$(measure "/bin/cat $WORK/big.bin")
printf '%-22s %10s %10s %10s %9s %9s\n' workload zyxsh dash "no pipe" /dash /floor
printf '%-22s %10s %10s %10s %9s %9s\n' "200 MiB cat | cat" "$z" "$d" "$f" "$(ratio "$z" "$d")" "$(ratio "$z" "$f")"
z=$(measure "env TEMP=$WORK/pipe-temp '$ZYXSH' -e '/usr/bin/yes | /usr/bin/head -1'")
d=$(measure "dash -c '/usr/bin/yes | /usr/bin/head -1'")
left=$(ls -A "$WORK/pipe-temp" | wc -l)
printf '%-22s %10s %10s %10s %9s %9s\n' "yes | head -1" "$z" "$d" "-" "$(ratio "$z" "$d")" "TEMP: $left"
z=$(measure "'$ZYXSH' -f '$WORK/pipes.zyx'")
d=$(measure "dash '$WORK/pipes.sh'")
printf '%-22s %10s %10s %10s %9s %9s\n' "500 print x | cat" "$z" "$d" "-" "$(ratio "$z" "$d")" "-"
rm -f "$WORK/big.bin"

# Instructions, counted by callgrind: they do not move with the machine's
# load. For a loop, the count of a run over 2,000 values less that of a run
# over 1,000, divided by 1,000: what one more iteration costs, start-up and
# exit cancelled out. Start-up is the whole run of one print.
instructions() { # command...
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected/ { print $NF }'
}
# A script's count: zyxsh runs it with -f, dash as it is.
script_instructions() { # file
  case $1 in
    *.zyx) instructions "$ZYXSH" -f "$1" ;;
    *) instructions dash "$1" ;;
  esac
}
per_iteration() { # script-prefix suffix [small-count]
  n=${3:-1000}
  small=$(script_instructions "$WORK/$1-$n.$2")
  large=$(script_instructions "$WORK/$1-$((2 * n)).$2")
  awk -v a="$small" -v b="$large" -v n="$n" 'BEGIN { if (a > 0 && b > 0) printf "%d", (b - a) / n; else print "-" }'
}
instruction_row() { # name script-prefix [small-count]
  z=$(per_iteration "$2" zyx "${3:-1000}")
  d=$(per_iteration "$2" sh "${3:-1000}")
  printf '%-22s %10s %10s %9s\n' "$1" "$z" "$d" "$(ratio "$z" "$d")"
}
if command -v valgrind >/dev/null 2>&1; then
  echo "instructions (callgrind): per iteration, from 1,000 and 2,000 (programs: 100 and 200); start-up whole"
  printf '%-22s %10s %10s %9s\n' workload zyxsh dash /dash
  instruction_row "foreach iteration" loop
  instruction_row "foreach > NUL" null
  instruction_row "sub call" calls
  # callgrind follows no child: what is counted is the shell's own, for
  # one more line of 100 and 200 program lines.
  instruction_row "program line" programs 100
  instruction_row "program along PATH" searched 100
  z=$(instructions "$ZYXSH" -e 'print hi')
  d=$(instructions dash -c 'echo hi')
  printf '%-22s %10s %10s %9s\n' "startup" "$z" "$d" "$(ratio "$z" "$d")"
else
  echo "instruction counts skipped: valgrind is not installed"
fi

# System calls of the shell itself (not of its children) for one more
# program line: from the scripts of 100 and 200 lines.
syscalls() { # command...
  strace -c "$@" 2>&1 >/dev/null | awk '$NF == "total" { print $4 }'
}
if command -v strace >/dev/null 2>&1; then
  per_program() { # small-command large-command
    awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.1f", (b - a) / 100; else print "-" }'
  }
  z=$(per_program "$(syscalls "$ZYXSH" -f "$WORK/programs-100.zyx")" \
    "$(syscalls "$ZYXSH" -f "$WORK/programs-200.zyx")")
  d=$(per_program "$(syscalls dash "$WORK/programs-100.sh")" "$(syscalls dash "$WORK/programs-200.sh")")
  printf '%-22s %10s %10s %9s\n' "syscalls a program" "$z" "$d" "$(ratio "$z" "$d")"
fi

# Peak resident memory of one start-up, in kilobytes (GNU time's %M).
peak() { # command...
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1
}
if [ -x /usr/bin/time ]; then
  z=$(peak "$ZYXSH" -e 'print hi')
  d=$(peak dash -c 'echo hi')
  b=$(peak bash -c 'echo hi')
  printf '%-22s %10s %10s %10s %9s %9s\n' "startup peak KB" "$z" "$d" "$b" "$(ratio "$z" "$d")" "$(ratio "$z" "$b")"
fi

# list against GNU ls over directories of 2,000 and 20,000 files. Both write
# into a pipe, so neither colours its output.
list_workload() { # option letter
  for count in 2000 20000; do
    z=$(measure "'$ZYXSH' -e 'list -$1 $WORK/files$count'" pipe)
    l=$(measure "ls -$1 $WORK/files$count" pipe)
    printf '%-22s %10s %10s %9s\n' "list -$1 $count" "$z" "$l" "$(ratio "$z" "$l")"
    if [ "$count" = 2000 ]; then z2000=$z l2000=$l; fi
  done
  printf '%-22s %10s %10s\n' "list -$1 growth" "x$(ratio "$z" "$z2000")" "x$(ratio "$l" "$l2000")"
}
for count in 2000 20000; do
  mkdir "$WORK/files$count"
  (cd "$WORK/files$count" && seq -f 'file%05g.txt' 1 "$count" | xargs touch)
done

# One `if exist` test for every file of a directory, run in it: each test
# of a name the directory holds is one status call, so the time grows with
# the number of tests, not with their product.
for count in 2000 20000; do
  seq -f 'if exist file%05g.txt print y' 1 "$count" > "$WORK/exist$count.zyx"
  seq -f '[ -e file%05g.txt ] && echo y' 1 "$count" > "$WORK/exist$count.sh"
done
exist_workload() { # count
  z=$(measure "'$ZYXSH' -e 'cd $WORK/files$1 ; source $WORK/exist$1.zyx'")
  d=$(measure "dash -c 'cd $WORK/files$1 && . $WORK/exist$1.sh'")
  b=$(measure "bash -c 'cd $WORK/files$1 && . $WORK/exist$1.sh'")
  printf '%-22s %10s %10s %10s %9s %9s\n' "if exist $1 in $1" "$z" "$d" "$b" "$(ratio "$z" "$d")" "$(ratio "$z" "$b")"
}
exist_workload 2000
z2000=$z
exist_workload 20000
printf '%-22s %10s\n' "if exist growth" "x$(ratio "$z" "$z2000")"

if ls --version 2>/dev/null | grep -q GNU; then
  printf '%-22s %10s %10s %9s\n' workload zyxsh "GNU ls" /ls
  list_workload 1
  list_workload l
else
  echo "list workloads skipped: GNU ls is not installed"
fi

# Completion at the prompt, typed into a pseudo-terminal; bash is the peer.
# The C loop that one Tab in a big directory is measured against.
if command -v "${CC:-cc}" >/dev/null 2>&1 &&
  "${CC:-cc}" -O2 -o "$WORK/dir_match" "$(dirname "$0")/dir_match.c" 2>/dev/null; then
  export DIR_MATCH="$WORK/dir_match"
fi
if command -v python3 >/dev/null 2>&1; then
  python3 "$(dirname "$0")/completion.py" "$ZYXSH" "$RUNS" "$WORK"
  python3 "$(dirname "$0")/history.py" "$ZYXSH" "$RUNS" "$WORK"
  python3 "$(dirname "$0")/paste.py" "$ZYXSH" "$RUNS" "$WORK"
  python3 "$(dirname "$0")/editing.py" "$ZYXSH" "$RUNS" "$WORK"
else
  echo "completion, history, paste and editing workloads skipped: python3 is not installed"
fi

# The names of 20,000 that a word's completion matches, in instructions:
# zyxsh's whole run of a loop over file12345* against the C loop's whole
# run over the same directory (completion.py made it).
if command -v valgrind >/dev/null 2>&1 && [ -n "${DIR_MATCH:-}" ] && [ -d "$WORK/big" ]; then
  printf 'foreach f file12345*\nprint %%f%%\nend\n' > "$WORK/match.zyx"
  z=$(cd "$WORK/big" && instructions "$ZYXSH" -f "$WORK/match.zyx")
  c=$(instructions "$DIR_MATCH" "$WORK/big" 'file12345*' 1)
  printf '%-22s %10s %10s %9s\n' workload zyxsh "C loop" /C
  printf '%-22s %10s %10s %9s\n' "match 20000 names" "$z" "$c" "$(ratio "$z" "$c")"
fi

# What grows with the input: name tables, a long script, a loop over many names.
. "$(dirname "$0")/scale.sh"
