#!/usr/bin/env python3
"""What stands around a run, and what the drawing must survive of it:

- the folder lock: a run waits while another holds the lock and reads the
  exchange file only once it has the lock; a holder that is killed leaves no
  lock behind; a run that waits in vain (the build with the short wait) ends
  with status 255, nothing read and nothing made;
- a console that goes away: standard output or error a pipe whose reader
  has gone changes nothing but the text lost, and the status follows the
  drawing;
- the drawing's mode, owner and group stay those of the old file; a folder
  that may not be written is named as such (runs of another user than
  root's take a copy of the program that this user can start);
- an exchange file that is no regular file (a link to /dev/zero, a pipe
  nobody writes) is refused at once, one reached through a link to a
  regular file is read, and an endless line (a sparse file of a terabyte of
  zero bytes after "hq") stops the run as soon as the line is too long, as
  an endless first line stops it as soon as it cannot be "hq".

Usage: folder_test.py PROGRAM SHORT_WAIT_PROGRAM
       folder_test.py --wine PROGRAM   (the Windows build: the mode and endless files)
SHORT_WAIT_PROGRAM is the build that waits only briefly for the lock.
"""
import fcntl
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from race_test import read, write  # noqa: E402
import runs  # noqa: E402

EXCHANGE = "jwc_temp.txt"
WORK = "jwc_temp.$$$"
LOCK = "zonecut.lck"
ARGS = ["-u", "-c"]
TIMEOUT = 20          # seconds: far more than any run here takes when it ends
WAIT_SHORTENED = 0.4  # seconds the short-wait build waits for the lock
HELD = 0.6            # seconds a short-lived holder keeps the lock

DRAWING = (b"hq\r\nhp1   0 0\r\nhp2-  10 0\r\nhp3-  10 10\r\n#\r\n"
           b" -5 5 15 5\r\npt 2 1\r\nci 20 20 3\r\n")
OTHER_DRAWING = DRAWING.replace(b"pt 2 1", b"pt 30 1")
TOO_LONG = b"hq\r\nch 0 0 1 0 \"" + b"a" * 70000 + b"\r\n"

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def fresh_folder(root, name, data=DRAWING):
    folder = os.path.join(root, name)
    os.mkdir(folder)
    if data is not None:
        write(os.path.join(folder, EXCHANGE), data)
    return folder


def run(command, folder, **kwargs):
    return runs.run(command + ARGS, folder, TIMEOUT, **kwargs)


def answer(command, root, data):
    folder = fresh_folder(root, "reference-%d" % len(os.listdir(root)), data)
    p = run(command, folder)
    assert p is not None and p.returncode == 0
    return read(os.path.join(folder, EXCHANGE))


def hold_lock(folder):
    f = open(os.path.join(folder, LOCK), "a")
    fcntl.flock(f, fcntl.LOCK_EX)
    return f


def test_waits_for_the_lock(program, root):
    """The holder puts another drawing in place before it lets go: the run
    must answer that one, so it cannot have read before it had the lock."""
    folder = fresh_folder(root, "waits")
    holder = hold_lock(folder)
    start = time.perf_counter()
    p = subprocess.Popen([program] + ARGS, cwd=folder, stdout=subprocess.DEVNULL)
    time.sleep(HELD)
    check(p.poll() is None, "lock: the run ended while another held the lock")
    write(os.path.join(folder, EXCHANGE), OTHER_DRAWING)
    holder.close()
    status = p.wait(timeout=TIMEOUT)
    check(status == 0, "lock: the run that waited ended with status %d" % status)
    check(read(os.path.join(folder, EXCHANGE)) == answer([program], root, OTHER_DRAWING),
          "lock: the run that waited did not answer the drawing left when the lock was let go")
    check(time.perf_counter() - start >= HELD, "lock: the run did not wait")


def test_killed_holder(short_wait, root):
    folder = fresh_folder(root, "killed")
    code = ("import fcntl, sys, time\nf = open(sys.argv[1], 'a')\nfcntl.flock(f, fcntl.LOCK_EX)\n"
            "print('held', flush=True)\ntime.sleep(60)\n")
    holder = subprocess.Popen([sys.executable, "-c", code, os.path.join(folder, LOCK)],
                              stdout=subprocess.PIPE)
    holder.stdout.readline()
    holder.send_signal(signal.SIGKILL)
    holder.wait()
    p = run([short_wait], folder)
    check(p is not None and p.returncode == 0, "lock: a killed holder's lock stayed")


def test_waits_in_vain(short_wait, root):
    folder = fresh_folder(root, "in-vain")
    holder = hold_lock(folder)
    start = time.perf_counter()
    p = run([short_wait], folder)
    waited = time.perf_counter() - start
    holder.close()
    if p is None:
        return check(False, "lock: the run that waited in vain did not end")
    check(p.returncode == 255, "lock: waiting in vain ended with status %d" % p.returncode)
    check(p.stderr == b"Folder in use by another run: " + LOCK.encode(),
          "lock: waiting in vain said %r" % p.stderr)
    check(waited >= WAIT_SHORTENED, "lock: the run gave up after %.2f s" % waited)
    check(sorted(os.listdir(folder)) == [EXCHANGE, LOCK] and read(os.path.join(folder, EXCHANGE)) == DRAWING,
          "lock: the run that waited in vain changed the folder: %s" % sorted(os.listdir(folder)))


# (arguments, the stream whose reader has gone, exchange file, status): the
# banner waits in the buffer until the end with -c alone, after the rename.
PIPE_CASES = [
    ([], "stdout", DRAWING, 0),
    (["-c"], "stdout", DRAWING, 0),
    (["-x"], "stderr", DRAWING, 0),
    ([], "stderr", TOO_LONG, 1),
]


def test_console_gone(program, root):
    for k, (args, stream, data, status) in enumerate(PIPE_CASES):
        folder = fresh_folder(root, "pipe-%d" % k, data)
        reader, writer = os.pipe()
        os.close(reader)
        streams = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, stream: writer}
        p = subprocess.run([program] + args, cwd=folder, timeout=TIMEOUT, **streams)
        os.close(writer)
        what = "console gone (%s, %s)" % (" ".join(args) or "no options", stream)
        check(p.returncode == status, "%s: status %d, not %d" % (what, p.returncode, status))
        want = answer([program], root, data) if status == 0 else data
        check(read(os.path.join(folder, EXCHANGE)) == want, "%s: the drawing is not what the status says" % what)


MODES = [0o600, 0o640, 0o604, 0o666, 0o444]
WINE_MODES = [0o600, 0o640]   # Windows does not replace a read-only file


def run_with_umask(command, folder, mask, user=None):
    def prepare():
        os.umask(mask)
        if user is not None:
            os.setgid(user)
            os.setgroups([])
            os.setuid(user)
    return run(command, folder, preexec_fn=prepare)


def has_ended_well(p):
    return p is not None and p.returncode == 0


def describe(p):
    if p is None:
        return "no end in %d s" % TIMEOUT
    return "status %d, %r" % (p.returncode, (p.stderr or b"")[-300:])


def test_modes(command, root, same_mode):
    for mode in MODES if same_mode else WINE_MODES:
        folder = fresh_folder(root, "mode-%o" % mode)
        path = os.path.join(folder, EXCHANGE)
        os.chmod(path, mode)
        p = run_with_umask(command, folder, 0o022)
        got = stat.S_IMODE(os.stat(path).st_mode)
        check(has_ended_well(p), "mode %o: the run failed (%s)" % (mode, describe(p)))
        check(read(path) != DRAWING, "mode %o: the drawing was not answered" % mode)
        if same_mode:
            check(got == mode, "mode %o: the answer's mode is %o" % (mode, got))
        else:
            check(got & 0o600 == 0o600, "mode %o: the owner cannot read and write the answer (%o)" % (mode, got))


OTHER_USER = 4321   # a user of no rights, for runs that must not be root's


def copy_for_other_user(program, root):
    """The program copied into root (a folder anyone may enter), where the
    other user can run it, as a build folder under a home folder of mode 700
    would not let it; None, with a message, when it cannot run there."""
    copy = os.path.join(root, "zonecut-for-%d" % OTHER_USER)
    if os.path.exists(copy):
        return copy
    shutil.copy(program, copy)
    os.chmod(copy, 0o755)
    folder = fresh_folder(root, "other-user-start", None)
    try:
        p = run_with_umask([copy], folder, 0o022, user=OTHER_USER)
    except (OSError, subprocess.SubprocessError) as e:
        p = e
    if getattr(p, "returncode", None) != 255:
        print("folder: runs as user %d skipped (the program copied to %s does not start for that user: %r)"
              % (OTHER_USER, root, p))
        return None
    return copy


def test_owner(program, root):
    """Only a runner who may give files away shows the owner kept; one who
    may not still answers, with a file of its own of the old mode."""
    if os.geteuid() != 0:
        print("folder: owner and group not checked (not run as root)")
        return
    folder = fresh_folder(root, "owner")
    path = os.path.join(folder, EXCHANGE)
    os.chown(path, 4321, 4322)
    run_with_umask([program], folder, 0o022)
    st = os.stat(path)
    check((st.st_uid, st.st_gid) == (4321, 4322), "owner: the answer belongs to %d:%d" % (st.st_uid, st.st_gid))
    copy = copy_for_other_user(program, root)
    if copy is None:
        return
    folder = fresh_folder(root, "not-permitted")
    os.chmod(folder, 0o777)
    path = os.path.join(folder, EXCHANGE)
    p = run_with_umask([copy], folder, 0o077, user=OTHER_USER)
    st = os.stat(path)
    check(p is not None and p.returncode == 0, "owner: a runner who may not give the file away failed")
    check((st.st_uid, stat.S_IMODE(st.st_mode)) == (4321, 0o644),
          "owner: the runner's answer is %d, mode %o" % (st.st_uid, stat.S_IMODE(st.st_mode)))


def test_read_only_folder(program, root):
    """A folder the runner may not write in says so, for the lock file when
    it is not there yet and for the work file when it is; nothing changes."""
    user = OTHER_USER if os.geteuid() == 0 else None
    if user is not None:
        program = copy_for_other_user(program, root)
        if program is None:
            return
    for lock_there, name in ((False, LOCK), (True, WORK)):
        folder = fresh_folder(root, "read-only-%s" % name)
        if lock_there:
            write(os.path.join(folder, LOCK), b"")
        before = sorted(os.listdir(folder))
        os.chmod(folder, 0o555)
        p = run_with_umask([program], folder, 0o022, user=user)
        os.chmod(folder, 0o755)
        what = "read-only folder (%s)" % ("with its lock file" if lock_there else "new")
        if p is None:
            check(False, "%s: the run did not end" % what)
            continue
        check((p.returncode, p.stderr) == (255, b"Cannot write in this folder: " + name.encode()),
              "%s: status %d, %r" % (what, p.returncode, p.stderr))
        check(sorted(os.listdir(folder)) == before and read(os.path.join(folder, EXCHANGE)) == DRAWING,
              "%s: the folder changed" % what)


def endless_exchange_files(root):
    """(name, how the exchange file is made, status, message)."""
    def link_to(target):
        return lambda path: os.symlink(target, path)

    def sparse(first_line):
        def make(path):
            with open(path, "wb") as f:
                f.write(first_line)
                f.truncate(1 << 40)
        return make

    regular = os.path.join(root, "elsewhere.txt")
    write(regular, DRAWING)
    return [
        ("a link to /dev/zero", link_to("/dev/zero"), 255, b"Cannot open file: " + EXCHANGE.encode()),
        ("a pipe nobody writes", os.mkfifo, 255, b"Cannot open file: " + EXCHANGE.encode()),
        ("a link to a regular file", link_to(regular), 0, b""),
        ("hq and a terabyte of zero bytes", sparse(b"hq\r\n"), 1, b"Line too long: " + EXCHANGE.encode()),
        ("a terabyte of zero bytes, no hq", sparse(b""), 1, b"Not a new exchange file (no hq): " + EXCHANGE.encode()),
    ]


def test_endless(command, root):
    for k, (name, make, status, message) in enumerate(endless_exchange_files(root)):
        folder = fresh_folder(root, "endless-%d" % k, None)
        path = os.path.join(folder, EXCHANGE)
        make(path)
        before = os.lstat(path)
        p = run(command, folder)
        if p is None:
            check(False, "%s: the run did not end" % name)
            continue
        check((p.returncode, p.stderr) == (status, message), "%s: status %d, %r" % (name, p.returncode, p.stderr))
        if status != 0:
            after = os.lstat(path)
            check((after.st_ino, after.st_size, after.st_mtime_ns) == (before.st_ino, before.st_size, before.st_mtime_ns),
                  "%s: the exchange file changed" % name)
        if status == 255:
            check(not os.path.lexists(os.path.join(folder, WORK)), "%s: a work file was made" % name)


def main():
    root = tempfile.mkdtemp(prefix="zonecut-folder-")
    os.chmod(root, 0o755)
    try:
        if sys.argv[1] == "--wine":
            program = os.path.abspath(sys.argv[2])
            runs.start_wineserver()
            test_modes(["wine", program], root, same_mode=False)
            test_endless(["wine", program], root)
        else:
            program, short_wait = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
            test_waits_for_the_lock(program, root)
            test_killed_holder(short_wait, root)
            test_waits_in_vain(short_wait, root)
            test_console_gone(program, root)
            test_modes([program], root, same_mode=True)
            test_owner(program, root)
            test_read_only_folder(program, root)
            test_endless([program], root)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for f in failures:
        print("FAIL " + f)
    print("folder: %d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
