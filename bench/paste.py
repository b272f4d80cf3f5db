#!/usr/bin/env python3
"""Times a pasted line: 100,000 characters typed at the prompt at once.

Usage: paste.py ZYXSH RUNS WORK

Each shell (zyxsh, and bash as the peer; dash has no line editor) runs in a
pseudo-terminal of 24 rows and 80 columns. The text, ten-letter words and
a blank between them, is written to the terminal as fast as it takes it,
while the shell's output is read; the time of one run is from the first
byte written to the last byte the shell writes before staying quiet for
SETTLE seconds. Prints the mean time, and the bytes the shell wrote for
the paste, in the layout of run.sh; the target is under 300 ms and at
most twice the pasted bytes.

Then the same text as a paste the terminal marks (between ESC [ 200 ~ and
ESC [ 201 ~, as terminals send a paste once the shell asks for the
marks): its time, and its ratio to the unmarked paste's time in zyxsh,
whose target is at most 1.
"""

import os
import select
import statistics
import sys
import time

from completion import SETTLE, Terminal, environment

CHARACTERS = 100000


def pasted_text():
    word = b"pastedword "
    text = word * (CHARACTERS // len(word) + 1)
    return text[:CHARACTERS]


def paste(terminal, text):
    """Writes `text` while reading what the shell writes; the seconds from
    the first byte written to the last byte read, and the bytes read."""
    # Neither side may block the other: a write takes what the terminal
    # has room for.
    os.set_blocking(terminal.fd, False)
    start = time.perf_counter()
    last, received, sent = None, 0, 0
    while True:
        want_write = [terminal.fd] if sent < len(text) else []
        ready_read, ready_write, _ = select.select([terminal.fd], want_write, [], SETTLE)
        if not ready_read and not ready_write:
            if sent >= len(text):
                break
            continue
        if ready_write:
            try:
                sent += os.write(terminal.fd, text[sent:sent + 4096])
            except BlockingIOError:
                pass
        if ready_read:
            try:
                data = os.read(terminal.fd, 65536)
            except BlockingIOError:
                continue
            except OSError:
                break
            if not data:
                break
            received += len(data)
            last = time.perf_counter()
    return (last - start if last is not None else None), received


def measure(argv, cwd, env, runs, marked=False):
    """The mean milliseconds and the mean bytes written, over `runs` pastes
    into fresh shells; `marked`: the text between the paste marks."""
    text = pasted_text()
    if marked:
        text = b"\x1b[200~" + text + b"\x1b[201~"
    times, written = [], []
    for _ in range(runs):
        terminal = Terminal(argv, cwd, env)
        try:
            terminal.settle()
            seconds, received = paste(terminal, text)
        finally:
            terminal.close()
        if seconds is None:
            return None, None
        times.append(seconds * 1000.0)
        written.append(received)
    return statistics.mean(times), statistics.mean(written)


def show(value, form):
    return "-" if value is None else form % value


def main():
    zyxsh, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    runs = max(1, min(runs, 5))
    home = os.path.join(work, "paste-home")
    os.makedirs(home, exist_ok=True)
    env = environment(work, home, os.environ.get("PATH", "/usr/bin:/bin"))
    z_time, z_bytes = measure([zyxsh], work, env, runs)
    b_time, b_bytes = measure(["/bin/bash", "--norc", "--noprofile", "-i"], work, env, runs)
    ratio = "-" if z_time is None or not b_time else "%.2f" % (z_time / b_time)
    print("%-22s %10s %10s %10s %9s %9s" % ("paste 100000 chars", show(z_time, "%.3f"), "-",
                                            show(b_time, "%.3f"), "-", ratio))
    print("%-22s %10s %10s %10s %9s" % ("paste bytes written", show(z_bytes, "%d"), "-",
                                        show(b_bytes, "%d"),
                                        show(z_bytes / CHARACTERS if z_bytes else None, "x%.2f")))
    zm_time, _ = measure([zyxsh], work, env, runs, marked=True)
    bm_time, _ = measure(["/bin/bash", "--norc", "--noprofile", "-i"], work, env, runs, marked=True)
    ratio = "-" if zm_time is None or not bm_time else "%.2f" % (zm_time / bm_time)
    print("%-22s %10s %10s %10s %9s %9s" % ("marked paste 100000", show(zm_time, "%.3f"), "-",
                                            show(bm_time, "%.3f"), "-", ratio))
    against = None if zm_time is None or not z_time else zm_time / z_time
    print("%-22s %10s %10s %10s %9s" % ("marked / unmarked", show(against, "x%.2f"), "-", "-", "-"))


if __name__ == "__main__":
    main()
