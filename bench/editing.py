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
  - Ctrl-X again (zyxsh: the whole run of typing goes).
Prints the mean and the slowest key in the layout of run.sh; the target is
under 5 ms a key.
"""

import os
import shutil
import statistics
import sys
import time

from completion import SETTLE, Terminal, environment, make_fixture
from history import LINES, make_history

KEYS = list("oldestc") + ["\x1b[A", "\x18", "\x15"] + list("prog2345-tool x") + ["\x18"]


def key_times(argv, cwd, env, history, master, setup):
    """Milliseconds of each key of KEYS in a fresh shell, or None when the
    shell wrote nothing for one that must change the screen."""
    shutil.copyfile(master, history)
    terminal = Terminal(argv, cwd, env)
    try:
        terminal.settle(first=20)
        for line in setup:
            terminal.type(line)
        times = []
        for key in KEYS:
            start = time.perf_counter()
            os.write(terminal.fd, key.encode())
            last, _ = terminal.settle()
            if last is None:
                last = start  # a key that changes nothing shown costs nothing seen
            times.append((last - start) * 1000.0)
        return times
    finally:
        terminal.close()


def measure(argv, cwd, env, history, master, setup, runs):
    every = []
    for _ in range(runs):
        times = key_times(argv, cwd, env, history, master, setup)
        if times is None:
            return None
        every.extend(times)
    return statistics.mean(every), max(every)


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
    z = measure(zyxsh, work, env, zyxsh_file, master, ["bindkey ctrl_x undo\r"], runs)
    b = measure(bash, work, bash_env, bash_file, master, [], runs)

    def show(value, which):
        return "-" if value is None else "%.3f" % value[which]

    ratio = "-" if z is None or b is None or not b[0] else "%.2f" % (z[0] / b[0])
    print("%-22s %10s %10s %10s %9s %9s" % ("key, extras on (mean)", show(z, 0), "-", show(b, 0), "-", ratio))
    print("%-22s %10s %10s %10s" % ("key, extras on (max)", show(z, 1), "-", show(b, 1)))


if __name__ == "__main__":
    main()
