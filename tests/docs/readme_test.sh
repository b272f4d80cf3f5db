#!/bin/sh
# Runs every example of the README and reports each one whose output differs.
# Usage: readme_test.sh README ZYXSH_BINARY [TERMINAL_DRIVER]
#
# Two kinds of fenced block are examples:
#
# ```console   Lines beginning with "$ " are /bin/sh commands; the lines
#              beginning with "> " right after one continue it (a
#              here-document, say). The other lines up to the next "$ " are
#              what the command writes, standard output and error together,
#              as a terminal shows it: escape sequences (clear screen,
#              colours) and blanks or carriage returns at the ends of lines
#              left out. The commands of a block run one after another in a
#              fresh scratch directory, each in its own /bin/sh, with
#              `zyxsh` first on PATH and HOME, TMPDIR in the scratch too.
#
# ```session   An interactive session in a 24 by 80 terminal, through the
#              terminal-test driver, with PROMPT set to "$G$S" (a prompt of
#              "> "). Optional "files: a b dir/c" lines create empty files,
#              "env: NAME=value" lines add to the environment (LANG=C.UTF-8,
#              say), then one "keys: ..." line gives what is typed: text as it is
#              and keys in angle brackets (<Enter>, <Tab>, <Esc>, <Up>,
#              <Ctrl-O>, <Alt-f>, <Alt-.> ...). The rest of the block is the whole
#              screen after those keys (trailing blanks do not count).
#
# The sessions are skipped when no driver is given.
set -u
README=${1:?usage: readme_test.sh README ZYXSH_BINARY [TERMINAL_DRIVER]}
ZYXSH=${2:?usage: readme_test.sh README ZYXSH_BINARY [TERMINAL_DRIVER]}
DRIVER=${3:-}
case $ZYXSH in /*) ;; *) ZYXSH=$(pwd)/$ZYXSH ;; esac

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zyxsh-readme-XXXXXX") || exit 1
trap 'rm -rf "$SCRATCH"' EXIT
ESC=$(printf '\033')
failures=0
examples=0

fail() {
  printf 'README.md:%s: %s\n' "$1" "$2"
  failures=$((failures + 1))
}

# A fresh directory for one block: work/ (the current directory), home/
# (HOME), tmp/ (TMPDIR) and bin/ (zyxsh, first on PATH).
new_sandbox() {
  BOX=$SCRATCH/block$1
  mkdir -p "$BOX/work" "$BOX/home" "$BOX/tmp" "$BOX/bin"
  ln -s "$ZYXSH" "$BOX/bin/zyxsh"
}

# Runs the command in $SCRATCH/command and compares its output with
# $SCRATCH/expected; $1 is the README line of the command.
check_command() {
  examples=$((examples + 1))
  (cd "$BOX/work" && env -i HOME="$BOX/home" PATH="$BOX/bin:/usr/bin:/bin" \
    TMPDIR="$BOX/tmp" LANG=C TZ=UTC TERM=dumb \
    timeout 10 /bin/sh "$SCRATCH/command") </dev/null >"$SCRATCH/raw" 2>&1
  # What a terminal would show: no escape sequences, no carriage returns
  # or blanks at the ends of lines, and a last line without its line feed
  # still ends the text.
  sed -e "s/${ESC}\[[0-9;?]*[A-Za-z]//g" -e 's/[[:space:]]*$//' "$SCRATCH/raw" >"$SCRATCH/actual"
  [ -s "$SCRATCH/actual" ] && [ "$(tail -c 1 "$SCRATCH/actual" | od -An -c | tr -d ' ')" != '\n' ] &&
    echo >>"$SCRATCH/actual"
  sed -i 's/[[:space:]]*$//' "$SCRATCH/expected"
  if ! cmp -s "$SCRATCH/expected" "$SCRATCH/actual"; then
    fail "$1" "$(head -n 1 "$SCRATCH/command")"
    diff -u "$SCRATCH/expected" "$SCRATCH/actual" | sed '1,2d; s/^/    /'
  fi
}

# One console block, held in $SCRATCH/block; $1 is the README line of its
# first line.
run_console_block() {
  new_sandbox "$1"
  number=$1
  command_line=0
  state=none
  while IFS= read -r line; do
    number=$((number + 1))
    case $state:$line in
      *:'$ '*)
        [ "$command_line" -gt 0 ] && check_command "$command_line"
        command_line=$((number - 1))
        printf '%s\n' "${line#\$ }" >"$SCRATCH/command"
        : >"$SCRATCH/expected"
        state=command
        ;;
      command:'> '* | command:'>')
        printf '%s\n' "${line#> }" | sed 's/^>$//' >>"$SCRATCH/command"
        ;;
      none:*)
        fail "$((number - 1))" "text before the first command of a console block"
        ;;
      *)
        printf '%s\n' "$line" >>"$SCRATCH/expected"
        state=output
        ;;
    esac
  done <"$SCRATCH/block"
  [ "$command_line" -gt 0 ] && check_command "$command_line"
}

# The escaped form of the driver for the keys of one "keys:" line.
escape_keys() {
  printf '%s' "$1" | sed -e 's/\\/\\\\/g' \
    -e 's/<Enter>/\\r/g; s/<Tab>/\\t/g; s/<Backspace>/\\x7f/g' \
    -e 's/<Esc>/\\e\n/g' \
    -e 's/<Up>/\\e[A/g; s/<Down>/\\e[B/g; s/<Right>/\\e[C/g; s/<Left>/\\e[D/g' \
    -e 's/<Home>/\\e[H/g; s/<End>/\\e[F/g; s/<Delete>/\\e[3~/g' \
    -e 's/<Ctrl-Left>/\\e[1;5D/g; s/<Ctrl-Right>/\\e[1;5C/g' \
    -e 's/<F1>/\\eOP/g; s/<F2>/\\eOQ/g; s/<F3>/\\eOR/g; s/<F4>/\\eOS/g' \
    -e 's/<Alt-\([a-z.]\)>/\\e\1/g' |
    awk '{
      out = ""
      while (match($0, /<Ctrl-[A-Z]>/)) {
        letter = substr($0, RSTART + 6, 1)
        code = index("ABCDEFGHIJKLMNOPQRSTUVWXYZ", letter)
        out = out substr($0, 1, RSTART - 1) sprintf("\\x%02x", code)
        $0 = substr($0, RSTART + RLENGTH)
      }
      printf "%s%s\n", out, $0
    }'
}

# One session block, held in $SCRATCH/block, as a case of the terminal driver.
run_session_block() {
  examples=$((examples + 1))
  case=$SCRATCH/session$1.case
  echo 'PROMPT=$G$S' >"$SCRATCH/env"
  : >"$SCRATCH/files"
  keys=
  : >"$SCRATCH/screen"
  while IFS= read -r line; do
    case $line in
      'files: '*)
        for name in ${line#files: }; do echo "=== file $name" >>"$SCRATCH/files"; done
        ;;
      'env: '*) printf '%s\n' "${line#env: }" >>"$SCRATCH/env" ;;
      'keys: '*) keys=${line#keys: } ;;
      *) printf '%s\n' "$line" >>"$SCRATCH/screen" ;;
    esac
  done <"$SCRATCH/block"
  { echo "Session at README.md line $1."; echo "=== env"; cat "$SCRATCH/env" "$SCRATCH/files"; } >"$case"
  # A lone Esc reaches the shell apart from the keys after it: escape_keys
  # ends a line after it, and each line is sent on its own.
  escape_keys "$keys" | while IFS= read -r part; do
    [ -n "$part" ] && printf '=== send [escaped,no-newline]\n%s\n' "$part"
  done >>"$case"
  { echo "=== screen"; cat "$SCRATCH/screen"; echo "=== hangup"; } >>"$case"
  if ! "$DRIVER" "$ZYXSH" "$case" >"$SCRATCH/driver.out" 2>&1; then
    fail "$1" "session: $keys"
    sed 's/^/    /' "$SCRATCH/driver.out"
  fi
}

line_number=0
block=none
while IFS= read -r line; do
  line_number=$((line_number + 1))
  case $block:$line in
    none:'```console') block=console; start=$line_number; : >"$SCRATCH/block" ;;
    none:'```session') block=session; start=$line_number; : >"$SCRATCH/block" ;;
    console:'```') block=none; run_console_block "$start" ;;
    session:'```')
      block=none
      if [ -n "$DRIVER" ]; then run_session_block "$start"; fi
      ;;
    none:*) ;;
    *) printf '%s\n' "$line" >>"$SCRATCH/block" ;;
  esac
done <"$README"

if [ "$examples" -eq 0 ]; then
  echo "readme test: no examples found in $README"
  exit 1
fi
if [ "$failures" -gt 0 ]; then
  echo "readme test: $failures of $examples examples differ"
  exit 1
fi
echo "readme test: $examples examples as shown"
