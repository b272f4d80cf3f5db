#!/usr/bin/env python3
"""Random scripts, command lines and key streams through the whole zyxsh binary.

Usage: whole_binary.py ZYXSH [FIRST_SEED [COUNT]]

Random input reaches redirections, so a run must never touch a real tree:
this refuses to run as root (start it as an unprivileged user, for example
with `setpriv --reuid=nobody --regid=nogroup --clear-groups`), works in a
new scratch directory under $TMPDIR, and gives the shell a PATH of a few
harmless programs, no command interpreter and the option "standalone".
A sanitizer build shows most. A crash, a sanitizer report, a hang or a file
left in TEMP is a finding: its input is kept under the scratch directory,
which is printed. Exits 1 when there was a finding.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile

WORDS = (
    "print printerr if else endif then == != errorlevel exist not eval alias unalias option "
    "unoption +backquote +bracexp +multilinequote +history +standalone +tilde +dots "
    "+nullcomplete suffix folder pushd popd cd dirs pwd set shift foreach end sub endsub goto "
    ":l :m l m source history bindkey list ls -l -a -R -1 -t -S xptest exit { } x{ ; ; & && "
    "|| | |& ^ \" \" ` ` $0 $1 $2 $* $@ $$ $T $B $G $L $Q $P %PATH% %x% %HOME% ~ ~/ ... .. . "
    "{a,b} {x,y,z} a,b} x y z 1 0 -5 99999999999 echo cat true false > >> < << <= 2>&1 1>&2 "
    "2>&- 2> 1> out f g \\ / * ? ! !! !-1 !$ !* !:1 !?x? !pr \x82\xa0 \x81 \x95\\ CTRL_A UP TAB "
    "\xc3\xa9 \xe3\x81\x82 \xcc\x81 \xf0\x9f\x98\x80 ^\xe3\x80\xaf \xff "
    "kill-line yank accept-line complete-next LS_COLORS=di=1 PATH=x TEMP=y"
).split(" ")
# Terminal sequences and control keys; the shell reads a pipe as typed keys.
KEYS = ["\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[H", "\x1b[F", "\x1b[3~", "\x1b[1;5C",
        "\x1b[1;5D", "\x1bb", "\x1bf", "\x1bOP", "\t", "\t\t", "\r", "\n", "\x1b", "\x7f"] + \
       [chr(c) for c in range(1, 27)]
CRASHES = (signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGILL)


def script(rng):
    words = (rng.choice(WORDS) + " " if rng.random() > 0.12 else "\n"
             for _ in range(rng.randint(1, 300)))
    return "".join(words).encode("latin-1")


def keys(rng):
    out = []
    for _ in range(rng.randint(1, 400)):
        r = rng.random()
        if r < 0.3:
            out.append(rng.choice(KEYS))
        elif r < 0.6:
            out.append(rng.choice(WORDS) + " ")
        else:
            out.append(chr(rng.randint(0, 255)))
    return "".join(out).encode("latin-1")


class Scratch:
    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="zyxsh-fuzz-")
        self.bin = os.path.join(self.root, "bin")
        os.mkdir(self.bin)
        for program in ("echo", "cat", "true", "false"):
            os.symlink(shutil.which(program, path="/bin:/usr/bin"), os.path.join(self.bin, program))
        self.work, self.temp, self.home = (os.path.join(self.root, d) for d in ("work", "tmp", "home"))

    def reset(self):
        for d in (self.work, self.temp, self.home):
            shutil.rmtree(d, ignore_errors=True)
            os.mkdir(d)
        os.makedirs(os.path.join(self.work, "sub"))
        for name in ("f", "g", "sub/h"):
            with open(os.path.join(self.work, name), "w") as f:
                f.write("data\n")

    def environment(self, locale):
        return {"HOME": self.home, "TEMP": self.temp, "PATH": self.bin,
                "COMSPEC": os.path.join(self.bin, "none"), "LANG": "C", "LC_ALL": locale, "TZ": "UTC",
                "ASAN_OPTIONS": "detect_leaks=0", "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1"}


def one_run(zyxsh, scratch, seed):
    """The finding of one seed, or None; its input is kept when there is one."""
    rng = random.Random(seed)
    scratch.reset()
    mode = rng.choice(["keys", "keys", "script", "script", "line", "bytes"])
    # The locale picks the character walk: Shift-JIS, or UTF-8.
    locale = rng.choice(["C", "C.UTF-8"])
    args, stdin, script_text = [zyxsh, "-Dstandalone"], b"", None
    if mode == "keys":
        stdin = keys(rng)
    elif mode == "line":
        args += ["-e", script(rng).replace(b"\n", b" ")]
    else:
        script_text = script(rng) if mode == "script" else rng.randbytes(rng.randint(1, 2000))
        with open(os.path.join(scratch.work, "s"), "wb") as f:
            f.write(script_text)
        args += ["-f", "s"]
        stdin = keys(rng)
    try:
        run = subprocess.run(args, input=stdin, cwd=scratch.work, env=scratch.environment(locale),
                             capture_output=True, timeout=20, start_new_session=True)
        finding = None
        if -run.returncode in CRASHES:
            finding = "killed by signal %d" % -run.returncode
        elif b"Sanitizer" in run.stderr or b"runtime error:" in run.stderr:
            finding = "sanitizer report"
        elif os.listdir(scratch.temp):
            finding = "files left in TEMP"
    except subprocess.TimeoutExpired:
        finding, run = "still running after 20 s", None
    if finding:
        keep = os.path.join(scratch.root, "finding-%d" % seed)
        os.mkdir(keep)
        with open(os.path.join(keep, "args"), "w") as f:
            f.write(repr(args[1:]) + "\n")
        with open(os.path.join(keep, "stdin"), "wb") as f:
            f.write(stdin)
        if script_text is not None:
            with open(os.path.join(keep, "s"), "wb") as f:
                f.write(script_text)
        if run is not None:
            with open(os.path.join(keep, "stderr"), "wb") as f:
                f.write(run.stderr)
        finding = "%s (%s, %s), kept in %s" % (finding, mode, locale, keep)
    return finding


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if os.getuid() == 0:
        sys.exit("whole_binary.py: refusing to run as root; start it as an unprivileged user")
    zyxsh = os.path.abspath(sys.argv[1])
    first = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    scratch = Scratch()
    findings = 0
    for seed in range(first, first + count):
        finding = one_run(zyxsh, scratch, seed)
        if finding:
            findings += 1
            print("seed %d: %s" % (seed, finding), flush=True)
    print("seeds %d to %d: %d findings (scratch %s)" % (first, first + count - 1, findings, scratch.root))
    sys.exit(1 if findings else 0)


if __name__ == "__main__":
    main()
