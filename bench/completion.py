#!/usr/bin/env python3
"""Times completion at the prompt, from the Tab key to the settled screen.

Usage: completion.py ZYXSH RUNS WORK

Two workloads, each typed into zyxsh and into bash (dash has no completion)
running in a pseudo-terminal:
  - one Tab after a file word in a directory of 20,000 files;
  - one Tab after a first word with a PATH of 3,000 programs in ten
    directories.
After the first, the same directory is read by a C readdir + fnmatch loop
(bench/dir_match.c) and the Tab's time is given as a multiple of it.
Each word begins exactly one name and is shorter than it, so the Tab
always changes the line.
The time of one run is from writing the Tab to the last byte the shell
writes before it stays quiet for SETTLE seconds. Prints one report line per
workload in the layout of run.sh.
"""

import os
import pty
import select
import statistics
import sys
import time

SETTLE = 0.25
FILES = 20000
PROGRAMS = 3000
PATH_DIRECTORIES = 10


def make_fixture(work):
    big = os.path.join(work, "big")
    os.makedirs(big, exist_ok=True)
    for i in range(FILES):
        open(os.path.join(big, "file%05d.txt" % i), "w").close()
    bins = []
    per_directory = PROGRAMS // PATH_DIRECTORIES
    for d in range(PATH_DIRECTORIES):
        directory = os.path.join(work, "bin%d" % d)
        os.makedirs(directory, exist_ok=True)
        for i in range(per_directory):
            name = os.path.join(directory, "prog%04d-tool" % (d * per_directory + i))
            open(name, "w").close()
            os.chmod(name, 0o755)
        bins.append(directory)
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    return big, bins, home


class Terminal:
    """A program in a pseudo-terminal of 24 rows and 80 columns."""

    def __init__(self, argv, cwd, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execve(argv[0], argv, env)
        import fcntl
        import struct
        import termios
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))

    def settle(self, first=SETTLE):
        """Reads until the output stays quiet: the time of the last byte
        (None when nothing came) and the bytes. The first byte may take
        `first` seconds to come."""
        last, output = None, b""
        while True:
            ready, _, _ = select.select([self.fd], [], [], SETTLE if output else first)
            if not ready:
                return last, output
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return last, output
            if not data:
                return last, output
            last = time.perf_counter()
            output += data

    def type(self, text):
        os.write(self.fd, text.encode())
        self.settle()

    def time_key(self, key, expected, first=SETTLE):
        """Milliseconds until the screen settled, or None when the output
        does not show `expected`."""
        start = time.perf_counter()
        os.write(self.fd, key.encode())
        last, output = self.settle(first)
        if last is None or expected.encode() not in output:
            return None
        return (last - start) * 1000.0

    def close(self):
        try:
            os.close(self.fd)
        except OSError:
            pass
        try:
            os.kill(self.pid, 9)
        except OSError:
            pass
        os.waitpid(self.pid, 0)


def measure(argv, cwd, env, line, completed, runs, key="\t", clear="\x15", setup="",
            first=SETTLE):
    """Mean milliseconds of a key (Tab) after `line` that must show the
    completed name; `clear` (Ctrl-U, which empties the line in both shells)
    is typed between runs, `setup` once at the start, and the first output
    may take `first` seconds."""
    terminal = Terminal(argv, cwd, env)
    try:
        terminal.settle()
        if setup:
            terminal.type(setup)
        times = []
        for _ in range(runs):
            terminal.type(line)
            elapsed = terminal.time_key(key, completed, first)
            terminal.type(clear)
            if elapsed is None:
                return None
            times.append(elapsed)
        return statistics.mean(times)
    finally:
        terminal.close()


def environment(work, home, path):
    return {"HOME": home, "TEMP": work, "TERM": "xterm", "PATH": path,
            "LANG": "C.UTF-8", "PS1": "$ "}


def report(name, zyxsh, bash):
    def show(value):
        return "-" if value is None else "%.3f" % value
    ratio = "-" if zyxsh is None or not bash else "%.2f" % (zyxsh / bash)
    print("%-22s %10s %10s %10s %9s %9s" % (name, show(zyxsh), "-", show(bash), "-", ratio))


def report_loop(tab, directory, runs):
    """The C readdir + fnmatch loop over the same directory (DIR_MATCH
    names it, built by run.sh when there is a C compiler), and the Tab's
    time as a multiple of it."""
    program = os.environ.get("DIR_MATCH")
    if not program or not os.access(program, os.X_OK):
        print("C loop skipped: no C compiler")
        return
    import subprocess
    result = subprocess.run([program, directory, "file12345*", str(max(runs, 20))],
                            capture_output=True, text=True, check=True)
    loop = float(result.stdout.split()[1])
    ratio = "-" if tab is None else "x%.2f" % (tab / loop)
    print("%-22s %10.3f %10s %10s %9s %9s" % ("C loop, 20000 files", loop, "-", "-", "-", "-"))
    print("%-22s %10s %32s" % ("Tab / C loop", ratio, ""))


def main():
    zyxsh, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    runs = max(1, min(runs, 10))
    big, bins, home = make_fixture(work)
    bash = ["/bin/bash", "--norc", "--noprofile", "-i"]
    plain = environment(work, home, os.environ.get("PATH", "/usr/bin:/bin"))
    tab = measure([zyxsh], big, plain, "print file12345", ".txt", runs)
    report("Tab in 20000 files", tab,
           measure(bash, big, plain, "echo file12345", ".txt", runs))
    report_loop(tab, big, runs)
    programs = environment(work, home, ":".join(bins))
    report("Tab over 3000 programs",
           measure([zyxsh], work, programs, "prog2345", "-tool", runs),
           measure(bash, work, programs, "prog2345", "-tool", runs))


if __name__ == "__main__":
    main()
