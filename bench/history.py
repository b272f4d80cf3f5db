#!/usr/bin/env python3
"""Times the history: start-up and exit with a long history file, and a
history search that runs past every entry.

Usage: history.py ZYXSH RUNS WORK

Both shells run in a pseudo-terminal of 24 rows and 80 columns with the same
history file of 100,000 lines, copied afresh before every run:
  - start and exit: from starting the shell, with "exit" and Enter already
    typed, to its end (the history is loaded before the first prompt and
    written back at exit);
  - line search: the text of the oldest line's start, then
    vzlike-previous-history (bash: history-search-backward), on F2;
  - word search: a word that only the oldest line holds, after a first
    word, then vzlike-previous-history (bash: dynamic-complete-history,
    which completes a word from the history's words), on F2;
  - incremental search: Ctrl-R (reverse-search-history in both shells),
    then the one key timed, a letter that only the oldest line holds, so
    the search passes every other entry before it shows that line.
Each search finds its match only in the oldest entry, so it passes every
other entry first; it is timed from the key to the settled screen, as in
completion.py. Prints one report line per workload in the layout of run.sh.
"""

import os
import shutil
import statistics
import sys
import time

from completion import Terminal, environment, measure, report

LINES = 100000
F2 = "\x1bOQ"
# Seconds a search may take before its first output.
SLOWEST = 20


def make_history(work):
    path = os.path.join(work, "history.master")
    with open(path, "w") as out:
        out.write("oldestcommand with oldestword inside\n")
        for i in range(1, LINES):
            out.write("print line %d of the history %d\n" % (i, i * 7 % 1000))
    return path


class Shell:
    def __init__(self, name, argv, env, history):
        self.name, self.argv, self.env, self.history = name, argv, env, history

    def fresh_history(self, master):
        shutil.copyfile(master, self.history)


def start_and_exit(shell, master, cwd, runs):
    """Mean milliseconds from the start to the end of a shell that finds
    "exit" typed ahead."""
    times = []
    for _ in range(runs):
        shell.fresh_history(master)
        start = time.perf_counter()
        terminal = Terminal(shell.argv, cwd, shell.env)
        os.write(terminal.fd, b"exit\r")
        while True:
            try:
                if not os.read(terminal.fd, 65536):
                    break
            except OSError:
                break
        _, status = os.waitpid(terminal.pid, 0)
        times.append((time.perf_counter() - start) * 1000.0)
        try:
            os.close(terminal.fd)
        except OSError:
            pass
        if status != 0:
            return None
    return statistics.mean(times)


def search(shell, master, cwd, setup, typed, expected, runs):
    """Mean milliseconds of F2 after `typed` until the screen settles
    showing `expected`. Ctrl-E and Ctrl-U empty the line between runs and
    the empty line ends it, so that each search starts from the newest
    entry again."""
    shell.fresh_history(master)
    return measure(shell.argv, cwd, shell.env, typed, expected, runs, key=F2,
                   clear="\x05\x15\r", setup=setup, first=SLOWEST)


def incremental(shell, master, cwd, runs):
    """Mean milliseconds of the key "c" after Ctrl-R until the oldest line
    shows (zyxsh: (search) 'c': oldestcommand ..., bash: the same after
    (reverse-i-search)`c', the c in reverse video). Ctrl-E takes the line found, Ctrl-U empties it
    and the empty line ends it, so that each search starts afresh."""
    shell.fresh_history(master)
    return measure(shell.argv, cwd, shell.env, "\x12", "ommand with oldestword", runs, key="c",
                   clear="\x05\x15\r", first=SLOWEST)


def main():
    zyxsh_binary, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    runs = max(1, min(runs, 20))
    home = os.path.join(work, "history-home")
    os.makedirs(home, exist_ok=True)
    master = make_history(work)
    env = environment(work, home, os.environ.get("PATH", "/usr/bin:/bin"))
    zyxsh_file = os.path.join(work, "history.zyxsh")
    zyxsh = Shell("zyxsh", [zyxsh_binary, "-Dsavehist=" + zyxsh_file,
                            "-Dhistfilesize=%d" % LINES], env, zyxsh_file)
    bash_file = os.path.join(work, "history.bash")
    rc = os.path.join(work, "history.bashrc")
    with open(rc, "w") as out:
        out.write("bind '\"\\eOQ\": history-search-backward'\n")
    # bash keeps HISTSIZE entries in memory: room for the lines typed, so the
    # oldest entry stays.
    bash_env = dict(env, HISTFILE=bash_file, HISTSIZE=str(2 * LINES),
                    HISTFILESIZE=str(LINES))
    bash = Shell("bash", ["/bin/bash", "--noprofile", "--rcfile", rc, "-i"], bash_env, bash_file)

    report("start+exit, 100000 hist", start_and_exit(zyxsh, master, work, runs),
           start_and_exit(bash, master, work, runs))
    bind = "bindkey F2 vzlike-previous-history\r"
    report("line search past 100000",
           search(zyxsh, master, work, bind, "oldestc", "ommand", runs),
           search(bash, master, work, "", "oldestc", "ommand", runs))
    with open(rc, "w") as out:
        out.write("bind '\"\\eOQ\": dynamic-complete-history'\n")
    report("word search past 100000",
           search(zyxsh, master, work, bind, "print oldestw", "ord", runs),
           search(bash, master, work, "", "print oldestw", "ord", runs))
    report("Ctrl-R key past 100000",
           incremental(zyxsh, master, work, runs), incremental(bash, master, work, runs))


if __name__ == "__main__":
    main()
