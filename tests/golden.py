#!/usr/bin/env python3
"""Golden cases: each case gives an exchange file, the arguments, and the exact
bytes expected back (exchange file, work file, standard output and error, exit
status). Each case runs in a fresh scratch folder and is compared byte for byte.

Case files (tests/golden/*.case) hold many cases:

    === name of the case
    args: -u -c            optional, split on blanks
    status: 0              optional, 0 by default
    fsize: 900             optional, a file-size limit in bytes for the run;
                           the runner ignores SIGXFSZ for the program unless
    fsize-signal: default  leaves the signal as a shell would
    closed: 0 1 2          optional, standard descriptors closed for the run
    symlink: jwc_temp.$$$  optional, a link to the exchange file planted
    hardlink: jwc_temp.$$$   under that name before the run
    platform: linux        optional, a case whose bytes hold on that platform
                           only (linux, or windows for the Wine runs)
    fault: rename          optional, a fault the preload library injects
                           ("syncs": it tells each flush on standard error)
    tally: 3 1 5           optional, the host's status line that ends the
                           answer: figures erased, cut, and kept whole
    mkdir: jwc_temp.$$$    optional, a folder made before the run
    fifo: zonecut.lck      optional, a named pipe made before the run
    --- in                 the exchange file; no section: there is none
    --- out                the exchange file afterwards; "--- out unchanged"
    --- stdout             optional, empty by default
    --- stderr             optional, empty by default
    --- work               the work file that stays; no section: none stays

Every section line ends in CR LF unless it ends in "\\c"; blank lines at the
end of a section only separate cases (an empty last line is written \\{0*}). Escapes: \\xHH a
byte, \\{N*TEXT} TEXT N times, \\\\ a backslash. A line "@repeat N TEXT" stands
for N lines TEXT. Text is Shift-JIS when written as UTF-8 here.

Before its first case a file may give a prologue and a trailer, the lines
most of its cases begin their input and end their answer with:

    @prologue              the polygon, say, up to the first "#"
    hp1   0 0
    ...
    @trailer               the attribute header, say
    cn20
    ...
    @end

A section line "@prologue" or "@trailer" stands for those lines.

Usage: golden.py --exe PROGRAM [--preload LIB] CASEFILE...
       golden.py --wine PROGRAM CASEFILE...   (every case in one Wine start)
"""
import argparse
import difflib
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

SECTIONS = ("in", "out", "stdout", "stderr", "work")
WORK = "jwc_temp.$$$"
EXCHANGE = "jwc_temp.txt"
LOCK = "zonecut.lck"   # the folder lock's file, which stays


def expand_escapes(text):
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out += c.encode("cp932")
            i += 1
        elif text.startswith("\\x", i):
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        elif text.startswith("\\{", i):
            m = re.match(r"\\\{(\d+)\*([^}]*)\}", text[i:])
            out += expand_escapes(m.group(2)) * int(m.group(1))
            i += m.end()
        elif text.startswith("\\\\", i):
            out.append(0x5C)
            i += 2
        else:
            raise ValueError("unknown escape in: " + text)
    return bytes(out)


def section_bytes(lines, shared=None):
    while lines and lines[-1] == "":
        lines = lines[:-1]
    out = bytearray()
    for line in lines:
        if shared and line in shared:
            out += section_bytes(shared[line])
            continue
        m = re.match(r"@repeat (\d+) (.*)$", line)
        if m:
            out += (expand_escapes(m.group(2)) + b"\r\n") * int(m.group(1))
        elif line.endswith("\\c"):
            out += expand_escapes(line[:-2])
        else:
            out += expand_escapes(line) + b"\r\n"
    return bytes(out)


def status_line(args, tally):
    """The last line of every answer that carries no "he" record."""
    keep = any(a.lower().startswith(("-o", "/o")) for a in args)
    text = "h#範囲%sを消去: 消去 %d・切断 %d・そのまま %d" % (("外" if keep else "内",) + tuple(tally))
    return text.encode("cp932") + b"\r\n"


def parse_cases(path):
    cases, case, section = [], None, None
    shared, block = {}, None   # "@prologue" and "@trailer" lines, before the first case
    with open(path, encoding="utf-8") as f:
        for raw in f.read().split("\n")[:-1]:
            if case is None and raw in ("@prologue", "@trailer"):
                block = shared[raw] = []
                continue
            if case is None and raw == "@end":
                block = None
                continue
            if block is not None:
                block.append(raw)
                continue
            if raw.startswith("=== "):
                case = {"name": raw[4:], "file": os.path.basename(path),
                        "args": [], "status": 0, "lines": {}}
                cases.append(case)
                section = None
            elif case is None:
                continue
            elif raw.startswith("--- "):
                name, _, flag = raw[4:].partition(" ")
                assert name in SECTIONS, raw
                section = name
                case["lines"][name] = [] if flag != "unchanged" else None
            elif section is not None:
                case["lines"][section].append(raw)
            elif raw.strip():
                key, _, value = raw.partition(":")
                value = value.strip()
                if key == "args":
                    case["args"] = value.split()
                elif key in ("status", "fsize"):
                    case[key] = int(value)
                elif key in ("fault", "mkdir", "fifo", "symlink", "hardlink", "fsize-signal", "platform"):
                    case[key] = value
                elif key == "closed":
                    case[key] = [int(n) for n in value.split()]
                elif key == "tally":
                    case[key] = [int(n) for n in value.split()]
                else:
                    raise ValueError("%s: unknown key %r" % (path, key))
    for case in cases:
        lines = case.pop("lines")
        case["in"] = section_bytes(lines["in"], shared) if "in" in lines else None
        out = lines.get("out", None)
        case["out"] = case["in"] if out is None else section_bytes(out, shared)
        if "tally" in case:
            case["out"] += status_line(case["args"], case["tally"])
        for name in ("stdout", "stderr"):
            case[name] = section_bytes(lines.get(name, []), shared)
        case["work"] = section_bytes(lines["work"], shared) if "work" in lines else None
    return cases


def prepare(case, folder):
    os.makedirs(folder)
    if case["in"] is not None:
        with open(os.path.join(folder, EXCHANGE), "wb") as f:
            f.write(case["in"])
    if "mkdir" in case:
        os.mkdir(os.path.join(folder, case["mkdir"]))
    if "fifo" in case:
        os.mkfifo(os.path.join(folder, case["fifo"]))
    if "symlink" in case:
        os.symlink(EXCHANGE, os.path.join(folder, case["symlink"]))
    if "hardlink" in case:
        os.link(os.path.join(folder, EXCHANGE), os.path.join(folder, case["hardlink"]))


def read_or_none(path):
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def show(data):
    if data is None:
        return ["(no file)"]
    text = data.decode("cp932", errors="backslashreplace")
    return [repr(line)[1:-1] for line in text.split("\n")]


def compare(case, results):
    problems = []
    for name in ("out", "work", "stdout", "stderr"):
        want, got = case[name], results[name]
        if want != got:
            diff = difflib.unified_diff(show(want), show(got), "expected", "actual",
                                        lineterm="")
            problems.append("%s differs:\n  %s" % (name, "\n  ".join(diff)))
    if case["status"] != results["status"]:
        problems.append("status: expected %d, got %d" % (case["status"], results["status"]))
    if results["extra"]:
        problems.append("files left behind: %s" % ", ".join(results["extra"]))
    return problems


def collect(case, folder, status, stdout, stderr):
    extra = [n for n in os.listdir(folder)
             if n not in (EXCHANGE, WORK, LOCK, case.get("mkdir"), case.get("fifo"), "stdout", "stderr", "status")]
    if any(os.path.islink(os.path.join(folder, n)) for n in (EXCHANGE, WORK)):
        extra.append("a link where a file should be")
    return {"out": read_or_none(os.path.join(folder, EXCHANGE)),
            "work": read_or_none(os.path.join(folder, WORK)),
            "stdout": stdout, "stderr": stderr, "status": status, "extra": extra}


def prepare_child(case):
    """What the child process does before the program starts."""
    def apply():
        if "fsize" in case:
            if case.get("fsize-signal") != "default":
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (case["fsize"], case["fsize"]))
        for fd in case.get("closed", []):
            os.close(fd)
    return apply


def run_native(case, folder, exe, preload):
    env = dict(os.environ)
    if "fault" in case:
        env["LD_PRELOAD"] = preload
        env["ZONECUT_FAULT"] = case["fault"]
        env["ASAN_OPTIONS"] = "verify_asan_link_order=0"
    p = subprocess.run([exe] + case["args"], cwd=folder, env=env,
                       capture_output=True, timeout=120,
                       preexec_fn=prepare_child(case))
    return collect(case, folder, p.returncode, p.stdout, p.stderr)


def is_portable(case):
    return not any(k in case for k in ("fsize", "fault", "closed")) and case.get("platform") != "linux"


# Now and then Wine's cmd.exe fails to start the program at all and says so
# in its own words; such a case is run again, since the program never ran.
NOT_STARTED = b"Can't recognize"


def run_wine_batch(cases, folders, root):
    """One Wine start for the cases: a batch file visits every case folder."""
    lines = ["@echo off"]
    for case, folder in zip(cases, folders):
        name = os.path.basename(folder)
        args = " ".join(case["args"])
        lines += ["cd /d %%~dp0%s" % name,
                  "..\\ZONECUT.EXE %s >stdout 2>stderr" % args,
                  ">status echo %errorlevel%"]
    with open(os.path.join(root, "all.bat"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))
    env = dict(os.environ, WINEDEBUG="-all")
    env.setdefault("WINEPREFIX", os.path.join(root, "prefix"))
    subprocess.run(["wine", "cmd", "/c", os.path.join(root, "all.bat")], cwd=root,
                   env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=1800)
    results = []
    for case, folder in zip(cases, folders):
        stdout = read_or_none(os.path.join(folder, "stdout")) or b""
        stderr = read_or_none(os.path.join(folder, "stderr")) or b""
        status_text = (read_or_none(os.path.join(folder, "status")) or b"-1").strip()
        status = int(status_text) & 0xFF
        results.append(collect(case, folder, status, stdout, stderr))
    return results


def run_wine(cases, folders, exe, root):
    shutil.copy(exe, os.path.join(root, "ZONECUT.EXE"))
    results = run_wine_batch(cases, folders, root)
    for _ in range(3):
        again = [i for i, r in enumerate(results) if NOT_STARTED in r["stderr"]]
        if not again:
            break
        for i in again:
            shutil.rmtree(folders[i])
            prepare(cases[i], folders[i])
        for i, r in zip(again, run_wine_batch([cases[i] for i in again], [folders[i] for i in again], root)):
            results[i] = r
    return results


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe")
    ap.add_argument("--wine")
    ap.add_argument("--preload", default="")
    ap.add_argument("files", nargs="+")
    opts = ap.parse_args()
    for name in ("exe", "wine", "preload"):
        if getattr(opts, name):
            setattr(opts, name, os.path.abspath(getattr(opts, name)))
    cases = [c for path in opts.files for c in parse_cases(path)]
    root = tempfile.mkdtemp(prefix="zonecut-golden-")
    if opts.wine:
        cases = [c for c in cases if is_portable(c)]
    else:
        cases = [c for c in cases if c.get("platform") != "windows"]
    folders = [os.path.join(root, "case%04d" % i) for i in range(len(cases))]
    for case, folder in zip(cases, folders):
        prepare(case, folder)
    if opts.wine:
        results = run_wine(cases, folders, opts.wine, root)
    else:
        results = [run_native(c, f, opts.exe, opts.preload) for c, f in zip(cases, folders)]
    failed = 0
    for case, result in zip(cases, results):
        problems = compare(case, result)
        if problems:
            failed += 1
            print("FAIL %s: %s" % (case["file"], case["name"]))
            for p in problems:
                print("  " + p)
    shutil.rmtree(root, ignore_errors=True)
    print("golden: %d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
