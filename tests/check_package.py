#!/usr/bin/env python3
"""Checks the Windows release zips: their contents, the BAT files and guide as
Shift-JIS text with CR LF line ends, the programs' machine types, and the
BATs run for real by Wine's cmd.exe, as the host runs them, with and without
the exempt pair the host passes as "/e25". The BATs for a clicked polygon ask
for its points and for the exempt pair; those for a boundary drawn in the
drawing ask for no point, only for the boundary's colour and line type, which
the host passes as "/rNN". A good run ends by itself; a run that fails shows
its message and waits for a key, which the check then gives.

Usage: check_package.py ZIP...   (WINEPREFIX may name the prefix to use)
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import golden  # noqa: E402

# Every name is ASCII, so that any zip reader shows it as it is.
CONTENTS = {"ZONECUT.EXE", "ZONECUT.BAT", "ZCKEEP.BAT", "ZCLINE.BAT", "ZCLKEEP.BAT", "ZCCIRC.BAT", "ZCCKEEP.BAT",
            "ZONECUT.TXT"}
TEXTS = ("ZONECUT.BAT", "ZCKEEP.BAT", "ZCLINE.BAT", "ZCLKEEP.BAT", "ZCCIRC.BAT", "ZCCKEEP.BAT", "ZONECUT.TXT")
MACHINES = {"win32": 0x14C, "win64": 0x8664}
# What the guide says of the program in each zip, and of the other.
GUIDE_BITS = {"win32": "この zip の ZONECUT.EXE は 32 ビット版", "win64": "この zip の ZONECUT.EXE は 64 ビット版"}
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
# Each BAT's last line, the program run as the host runs it.
BAT_COMMANDS = {"ZONECUT.BAT": "ZONECUT.EXE %1", "ZCKEEP.BAT": "ZONECUT.EXE -o %1",
                "ZCLINE.BAT": "ZONECUT.EXE %1", "ZCLKEEP.BAT": "ZONECUT.EXE -o %1",
                "ZCCIRC.BAT": "ZONECUT.EXE -k %1", "ZCCKEEP.BAT": "ZONECUT.EXE -k -o %1"}
# The point steps each BAT asks for (the polygon's points, a picked circle,
# or none), and how its "#c" line ends: the option letter the host puts
# before the answer.
POINT_STEPS = ("#1", "#2-", "#99#")
PICK_STEPS = ("#1ci",)
BAT_STEPS = {"ZONECUT.BAT": POINT_STEPS, "ZCKEEP.BAT": POINT_STEPS, "ZCLINE.BAT": (), "ZCLKEEP.BAT": (),
             "ZCCIRC.BAT": PICK_STEPS, "ZCCKEEP.BAT": PICK_STEPS}
BAT_ANSWER = {"ZONECUT.BAT": "/_/e", "ZCKEEP.BAT": "/_/e", "ZCLINE.BAT": "/_/r", "ZCLKEEP.BAT": "/_/r",
              "ZCCIRC.BAT": "/_/e", "ZCCKEEP.BAT": "/_/e"}
# After the program: a run that failed waits for a key, so that its message
# stays on the console; a good run never waits.
PAUSE_LINES = ["if errorlevel 1 echo.", "if errorlevel 1 pause"]
BAT_TIMEOUT = 300      # seconds for one BAT run under Wine, its start included
KEY_AWAITED = 3        # seconds the console must stay waiting for the key
COMMON_DIRECTIVES = ("#jww", "#cd", "#zz", "#h1", "#hc", "#g1", "#c", "#ht10", "#ht30", "#e")
# (BAT, parameter, case file, golden case whose exchange file the run must produce)
BAT_RUNS = [
    ("ZONECUT.BAT", "", "pipeline.case",
     "exempt pair: figures before any lc and lt pass whole, later ones are judged"),
    ("ZONECUT.BAT", "/e25", "pipeline.case", "options: -e25 exempts colour 2 with line type 5 only"),
    ("ZCKEEP.BAT", "", "keep_inside.case",
     "-o: a line keeps its inside piece; a line outside goes, one inside stays whole"),
    ("ZCKEEP.BAT", "/e13", "keep_inside.case",
     "-o with -e: exempt figures, figures before the #, unreadable ones pass whole"),
    # Left blank, the boundary's answer adds nothing: the program runs as the
    # clicked polygon's BATs run it.
    ("ZCLINE.BAT", "", "pipeline.case",
     "exempt pair: figures before any lc and lt pass whole, later ones are judged"),
    ("ZCLKEEP.BAT", "", "keep_inside.case",
     "-o: a line keeps its inside piece; a line outside goes, one inside stays whole"),
    # Answered, the outline drawn in colour 9 and line type 9 is the region.
    ("ZCLINE.BAT", "/r99", "drawn.case",
     "a room drawn in colour 9 and line type 9, partly as a \"pl\" chain, with a column inside: the room goes "
     "but for the column, and the outline's own lines stay as they came"),
    ("ZCLKEEP.BAT", "/r99", "drawn.case",
     "-o: the same room keeps what lies between its walls and the column"),
    # The picked circle is the region; the exempt pair given applies to no figure there.
    ("ZCCIRC.BAT", "", "circle.case",
     "lines: cut at the circle, level, upright, slanting and steep, one from the centre; inside erased, "
     "outside and tangent kept whole"),
    ("ZCCIRC.BAT", "/e25", "circle.case",
     "lines: cut at the circle, level, upright, slanting and steep, one from the centre; inside erased, "
     "outside and tangent kept whole"),
    ("ZCCKEEP.BAT", "", "circle.case", "lines, -o: the pieces inside stay; the line outside and the tangent one go"),
]

# (BAT, case file, golden case): a run that fails, and its message.
FAILING_RUN = ("ZONECUT.BAT", "pipeline.case", "not a new exchange: an answer run again is left exactly as it is, status 1")


def text_problems(name, data):
    problems = []
    try:
        text = data.decode("cp932")
    except UnicodeDecodeError as e:
        return ["%s is not Shift-JIS: %s" % (name, e)]
    if not data.endswith(b"\r\n") or data.count(b"\n") != data.count(b"\r\n") \
            or data.count(b"\r") != data.count(b"\r\n"):
        problems.append("%s does not end every line in CR LF" % name)
    return problems + (bat_problems(text, name) if name.endswith(".BAT") else [])


def bat_problems(text, name):
    command = BAT_COMMANDS[name]
    lines = text.split("\r\n")[:-1]
    problems = []
    if not lines or not lines[0].startswith("REM ") or "#" in lines[0]:
        problems.append("BAT line 1 must be a REM memo without '#'")
    if lines[1:2] != ["@echo off"]:
        problems.append("BAT line 2 must be @echo off")
    directives = [ln[4:].split()[0] for ln in lines if ln.startswith("REM #")]
    for ln in lines[1:]:
        if ln.startswith("REM ") and not ln.startswith("REM #") and "#" in ln:
            problems.append("plain REM comment with '#': " + ln)
    for needed in COMMON_DIRECTIVES + BAT_STEPS[name]:
        if needed not in directives:
            problems.append("BAT lacks the directive " + needed)
    steps = [d for d in directives if d[1:2].isdigit()]
    others = [d for d in steps if d not in BAT_STEPS[name]]
    if others and BAT_STEPS[name] != POINT_STEPS:
        problems.append("%s asks for other point steps: %s" % (name, " ".join(others)))
    answers = [ln for ln in lines if ln.startswith("REM #c ")]
    if answers and not answers[0].endswith(BAT_ANSWER[name]):
        problems.append("%s: the #c line must end with %s" % (name, BAT_ANSWER[name]))
    after = lines[lines.index("REM #e") + 1:] if "REM #e" in lines else []
    if after[:1] != [command] or [ln for ln in after[1:] if not ln.startswith("REM ")] != PAUSE_LINES:
        problems.append("BAT must end with the line %s and the pause after a failure, got %r" % (command, after))
    return problems


def guide_problems(kind, guide):
    """The guide names the program of its own zip, not the other's, and
    keeps no zip's tag."""
    problems = []
    other = "win64" if kind == "win32" else "win32"
    if GUIDE_BITS[kind] not in guide.replace("\r\n", "") or GUIDE_BITS[other] in guide.replace("\r\n", ""):
        problems.append("the %s guide does not say %r alone" % (kind, GUIDE_BITS[kind]))
    if "[win32]" in guide or "[win64]" in guide:
        problems.append("the %s guide keeps a zip's tag" % kind)
    return problems


def machine(exe):
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    assert exe[pe:pe + 4] == b"PE\0\0"
    return struct.unpack_from("<H", exe, pe + 4)[0]


def start_bat(folder, bat, parameter, case):
    """The BAT started by Wine's cmd.exe on the case's exchange file, with a
    console input that stays open and gives no key until one is written,
    and the file its console output and messages go to."""
    with open(os.path.join(folder, golden.EXCHANGE), "wb") as f:
        f.write(case["in"])
    env = dict(os.environ, WINEDEBUG="-all")
    args = ["wine", "cmd", "/c", bat] + ([parameter] if parameter else [])
    console = os.path.join(folder, "console.txt")
    with open(console, "wb") as sink:
        p = subprocess.Popen(args, cwd=folder, env=env, stdin=subprocess.PIPE, stdout=sink,
                             stderr=subprocess.STDOUT)
    return p, console


def end_bat(p, timeout):
    """The BAT's exit status, or None when it has not ended by then."""
    try:
        return p.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return None


def finish(p, console):
    p.stdin.close()
    if end_bat(p, BAT_TIMEOUT) is None:
        p.kill()
        p.wait()
    with open(console, "rb") as f:
        text = f.read()
    os.remove(console)
    return text


def run_bat(folder, bat, parameter, case):
    p, console = start_bat(folder, bat, parameter, case)
    status = end_bat(p, BAT_TIMEOUT)
    stdout = finish(p, console)
    with open(os.path.join(folder, golden.EXCHANGE), "rb") as f:
        out = f.read()
    problems = []
    if status is None:
        problems.append("%s %r: a good run waited for a key" % (bat, parameter))
    elif status != 0:
        problems.append("%s %r: exit status %d" % (bat, parameter, status))
    if b"REM #" in stdout:   # only the memo line runs before @echo off
        problems.append("%s %r: its directive lines were echoed to the console" % (bat, parameter))
    if out != case["out"]:
        problems.append("%s %r: exchange file differs from the golden case %r"
                        % (bat, parameter, case["name"]))
    if os.path.exists(os.path.join(folder, golden.WORK)):
        problems.append("%s %r: the work file was left behind" % (bat, parameter))
    return problems


def run_failing_bat(folder, bat, case):
    """A run that fails shows its message and waits for a key: the console
    stays open until one is given, and the drawing is left as it was."""
    p, console = start_bat(folder, bat, "", case)
    message = case["stderr"]
    deadline = time.monotonic() + BAT_TIMEOUT
    seen = False
    while not seen and p.poll() is None and time.monotonic() < deadline:
        time.sleep(0.2)
        with open(console, "rb") as f:
            seen = message in f.read()
    waited = seen and end_bat(p, KEY_AWAITED) is None
    if waited:
        p.stdin.write(b"\r\n")
        p.stdin.flush()
    ended = end_bat(p, BAT_TIMEOUT) is not None
    stdout = finish(p, console)
    with open(os.path.join(folder, golden.EXCHANGE), "rb") as f:
        out = f.read()
    problems = []
    if message not in stdout:
        problems.append("%s, a failing run: the console never showed %r" % (bat, message))
    elif not waited:
        problems.append("%s, a failing run: the console did not wait for a key" % bat)
    elif not ended:
        problems.append("%s, a failing run: the BAT did not end after the key" % bat)
    if out != case["in"]:
        problems.append("%s, a failing run: the drawing changed" % bat)
    return problems


def check_zip(path):
    kind = "win64" if path.endswith("-win64.zip") else "win32"
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        if names != CONTENTS:
            return ["%s holds %s" % (path, sorted(names))]
        problems = []
        for name in TEXTS:
            problems += text_problems(name, z.read(name))
        if machine(z.read("ZONECUT.EXE")) != MACHINES[kind]:
            problems.append("%s: ZONECUT.EXE is not a %s program" % (path, kind))
        problems += guide_problems(kind, z.read("ZONECUT.TXT").decode("cp932", errors="replace"))
        folder = tempfile.mkdtemp(prefix="zonecut-bat-")
        z.extractall(folder)
    for bat, parameter, case_file, name in BAT_RUNS:
        cases = {c["name"]: c for c in golden.parse_cases(os.path.join(GOLDEN, case_file))}
        problems += run_bat(folder, bat, parameter, cases[name])
    cases = {c["name"]: c for c in golden.parse_cases(os.path.join(GOLDEN, FAILING_RUN[1]))}
    problems += run_failing_bat(folder, FAILING_RUN[0], cases[FAILING_RUN[2]])
    shutil.rmtree(folder, ignore_errors=True)
    return problems


def main():
    failed = 0
    for path in sys.argv[1:]:
        problems = check_zip(path)
        for p in problems:
            print("FAIL %s: %s" % (os.path.basename(path), p))
        failed += 1 if problems else 0
    print("package: %d passed, %d failed" % (len(sys.argv) - 1 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
