#!/usr/bin/env python3
"""Times single keys at the prompt with the editor's extras on: suggestions,
prefix recall, command colours and undo, with a history of 100,000 lines
and 3,000 programs along PATH.

Usage: editing.py ZYXSH RUNS WORK

zyxsh runs with "suggest", "prefixrecall" and "colorcmd" set and undo on
Ctrl-X; bash (dash has no line editor) runs with the same history and PATH
and its own editing. Each key is timed from its write to the last byte the
shell writes before staying quiet for SETTLE seconds, as in completion.py.
The keys:
  - "oldestc", one key at a time: the first letter begins only the oldest
    history line, so the suggestion's first look passes every other entry;
  - Up: the prefix recall passes every entry to the oldest (bash: the
    newest line);
  - Ctrl-X (zyxsh: undo, the line typed comes back; bash: nothing bound)
    and Ctrl-U;
  - "prog2345-tool x": while the first word grows it is looked for along
    PATH after every key, and no history line begins with it;
  - Ctrl-X again (zyxsh: the whole run of typing goes);
  - once the line is empty again, "print line 0": every history line but
    the oldest begins with "print line ", none with the whole text, so a
    search that walked the lines sharing the first bytes would pass them
    all at the last key; Ctrl-U;
  - a line that prints "x" by a built-in (zyxsh: "print x", bash: "echo
    x") and Enter, which runs it, puts it into the history and begins the
    next line.
Prints the mean and the slowest key in the layout of run.sh; the target is
under 5 ms a key. Beside the wall times, two figures that the machine's
load does not move: the CPU time each shell spends on a key (user and
system, as the scheduler counts it) and, when valgrind is there, the
instructions of each key, counted by callgrind from one wait for a key to
the next.
"""

import glob
import os
import select
import shutil
import statistics
import sys
import time

from completion import SETTLE, Terminal, environment, make_fixture
from history import LINES, make_history

KEYS = list("oldestc") + ["\x1b[A", "\x18", "\x15"] + list("prog2345-tool x") + ["\x18"]
# After KEYS, once each shell's line is empty again (CLEARS): a text that
# shares its first eleven bytes with every history line but the oldest and
# begins none, Ctrl-U, then a line that prints "x" by a built-in and its
# Enter, which runs it, enters it into the history and begins the next line.
SHARED_START = list("print line 0") + ["\x15"]
PRINT_LINES = {"zyxsh": "print x", "bash": "echo x"}
CLEARS = {"zyxsh": "\x15", "bash": "\x07\x15"}
# Seconds a key may take under callgrind before its first count comes, and
# the quiet after the last that ends it.
CALLGRIND_FIRST = 60
CALLGRIND_QUIET = 0.5


def sequence(shell):
    """The keys written to `shell` ("zyxsh" or "bash"), each with whether it
    is timed: KEYS, the shell's clear (not timed), SHARED_START and the
    line of PRINT_LINES with its Enter."""
    after = SHARED_START + list(PRINT_LINES[shell]) + ["\r"]
    return [(key, True) for key in KEYS] + [(CLEARS[shell], False)] + [(key, True) for key in after]


def cpu_ns(pid):
    """The nanoseconds of CPU the process has run (user and system, from
    the scheduler's own count), or None where the host gives none."""
    try:
        with open("/proc/%d/schedstat" % pid) as stat:
            return int(stat.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None


def key_times(argv, cwd, env, history, master, setup, shell):
    """(wall ms, CPU ms or None) of each timed key of sequence(shell) in a
    fresh shell."""
    shutil.copyfile(master, history)
    terminal = Terminal(argv, cwd, env)
    try:
        terminal.settle(first=20)
        for line in setup:
            terminal.type(line)
        times = []
        for key, timed in sequence(shell):
            before = cpu_ns(terminal.pid)
            start = time.perf_counter()
            os.write(terminal.fd, key.encode())
            last, _ = terminal.settle()
            after = cpu_ns(terminal.pid)
            if not timed:
                continue
            if last is None:
                last = start  # a key that changes nothing shown costs nothing seen
            cpu = None if before is None or after is None else (after - before) / 1e6
            times.append(((last - start) * 1000.0, cpu))
        return times
    finally:
        terminal.close()


def measure(argv, cwd, env, history, master, setup, shell, runs):
    """Mean and slowest key: wall ms, and CPU ms (None where not known)."""
    walls, cpus = [], []
    for _ in range(runs):
        for wall, cpu in key_times(argv, cwd, env, history, master, setup, shell):
            walls.append(wall)
            if cpu is not None:
                cpus.append(cpu)
    wall = (statistics.mean(walls), max(walls))
    return wall, (statistics.mean(cpus), max(cpus)) if len(cpus) == len(walls) else None


def dump_summaries(directory):
    """The instructions of each callgrind dump in `directory`, by number."""
    counts = {}
    for name in glob.glob(os.path.join(directory, "out.*")):
        with open(name) as dump:
            for line in dump:
                if line.startswith("summary:"):
                    counts[int(name.rsplit(".", 1)[1])] = int(line.split()[1])
    return counts


def wait_for_dumps(terminal, directory, seen):
    """Reads the shell's output until a dump beyond the `seen` ones came and
    then nothing for CALLGRIND_QUIET seconds; the dumps there are now, or
    None when none came."""
    deadline = time.perf_counter() + CALLGRIND_FIRST
    quiet_since = time.perf_counter()
    count = seen
    while True:
        ready, _, _ = select.select([terminal.fd], [], [], 0.05)
        if ready:
            try:
                os.read(terminal.fd, 65536)
            except OSError:
                return None
            quiet_since = time.perf_counter()
        now_count = len(glob.glob(os.path.join(directory, "out.*")))
        if now_count != count:
            count, quiet_since = now_count, time.perf_counter()
        now = time.perf_counter()
        if count > seen and now - quiet_since >= CALLGRIND_QUIET:
            return count
        if count == seen and now > deadline:
            return None


def key_instructions(argv, hook, cwd, env, history, master, setup, shell, work):
    """The instructions each timed key of sequence(shell) costs the shell,
    counted by callgrind: a dump is made whenever the shell enters `hook`,
    the function in which it waits for the next key, so the dumps that come
    after a key is written hold that key's work alone (its reading, what it
    does, the screen written), whatever the machine's load. None when
    valgrind is missing or the dumps do not come."""
    if shutil.which("valgrind") is None:
        return None
    directory = os.path.join(work, "key-dumps")
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    shutil.copyfile(master, history)
    terminal = Terminal(["/usr/bin/env", "valgrind", "--tool=callgrind", "--dump-instr=no",
                         "--callgrind-out-file=" + os.path.join(directory, "out"),
                         "--dump-before=" + hook] + argv, cwd, env)
    try:
        seen = wait_for_dumps(terminal, directory, 0)
        for text in setup + [CLEARS[shell]]:
            os.write(terminal.fd, text.encode())
            seen = seen and wait_for_dumps(terminal, directory, seen)
        per_key = []
        for key, timed in sequence(shell):
            os.write(terminal.fd, key.encode())
            now = seen and wait_for_dumps(terminal, directory, seen)
            if not now:
                return None
            if timed:
                per_key.append((seen, now))
            seen = now
    finally:
        terminal.close()
    counts = dump_summaries(directory)
    keys = [sum(counts.get(n, 0) for n in range(first + 1, last + 1)) for first, last in per_key]
    shutil.rmtree(directory, ignore_errors=True)
    return statistics.mean(keys), max(keys)


def main():
    zyxsh_binary, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    runs = max(1, min(runs, 3))
    _, bins, home = make_fixture(work)
    master = make_history(work)
    env = environment(work, home, ":".join(bins + ["/usr/bin", "/bin"]))
    zyxsh_file = os.path.join(work, "editing.zyxsh")
    zyxsh = [zyxsh_binary, "-Dsavehist=" + zyxsh_file, "-Dhistfilesize=%d" % LINES, "-Dsuggest",
             "-Dprefixrecall", "-Dcolorcmd"]
    bash_file = os.path.join(work, "editing.bash")
    bash_env = dict(env, HISTFILE=bash_file, HISTSIZE=str(2 * LINES), HISTFILESIZE=str(LINES))
    bash = ["/bin/bash", "--norc", "--noprofile", "-i"]
    z = measure(zyxsh, work, env, zyxsh_file, master, ["bindkey ctrl_x undo\r"], "zyxsh", runs)
    b = measure(bash, work, bash_env, bash_file, master, [], "bash", runs)
    zi = key_instructions(zyxsh, "*ConsoleLineEditor::getKey*", work, env, zyxsh_file, master,
                          ["bindkey ctrl_x undo\r"], "zyxsh", work)
    # bash waits for a key in pselect (and looks in it for one typed ahead).
    bi = key_instructions(bash, "pselect*", work, bash_env, bash_file, master, [], "bash", work)

    def row(name, zyxsh_value, bash_value, which, form="%.3f"):
        def show(value):
            return "-" if value is None else form % value[which]
        ratio = "-" if zyxsh_value is None or bash_value is None or not bash_value[which] else \
            "%.2f" % (zyxsh_value[which] / bash_value[which])
        print("%-22s %10s %10s %10s %9s %9s" % (name, show(zyxsh_value), "-", show(bash_value), "-", ratio))

    row("key, extras on (mean)", z[0], b[0], 0)
    row("key, extras on (max)", z[0], b[0], 1)
    # What the shell itself spends on a key, which the machine's load does
    # not lengthen as it does the wall time: its CPU time, and instructions.
    row("key CPU ms (mean)", z[1], b[1], 0)
    row("key CPU ms (max)", z[1], b[1], 1)
    row("key instructions (mean)", zi, bi, 0, "%.0f")
    row("key instructions (max)", zi, bi, 1, "%.0f")


if __name__ == "__main__":
    main()
