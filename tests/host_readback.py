#!/usr/bin/env python3
"""Reads every golden case's expected exchange file back the way the host
does and fails on a record it would ignore or misread. Records the program
formats itself (those not in the case's input) must have the form the host
expects: a line record 4 numbers, "ci" 3 or 7, "pt" 2, "sl" 4, 6 or 8, all
finite, or be one of the program's own state and marker records. An answer
without an "he" record ends with the host's status line ("h#"), which stands
nowhere else, and its three counts add up to the figure records of the
input. No output record
may begin with a letter that switches the host's input mode (r, j, k in
either case); records echoed unchanged from a hostile input are otherwise
the input's own business.

Usage: host_readback.py CASEFILE...
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import golden  # noqa: E402

MODE_LETTERS = set("rRjJkK")
NUMBERS_WANTED = {"line": (4,), "ci": (3, 7), "pt": (2,), "sl": (4, 6, 8)}
OWN_RECORDS = re.compile(r"^(#|##|#pl|pl|hd|he .*|he|z[1-9][0-9]*|cn-?[0-9]+|"
                         r"lg[0-9a-f]+|ly[0-9a-f]+|lt-?[0-9]+|lc-?[0-9]+|h#.*)$")
STATUS = re.compile(r"^h#範囲[内外]を消去: 消去 (\d+)・切断 (\d+)・そのまま (\d+)$")


def is_figure(record):
    """Line, "ci", point, text and solid records; "cn" and "cc" set state."""
    if record[:1] in (b" ", b"s"):
        return True
    return record[:1] == b"c" and record[:2] not in (b"cn", b"cc") or record[:2] == b"pt"


def status_problems(case, records):
    if any(r.startswith(b"he") for r in records):
        return []
    statuses = [i for i, r in enumerate(records) if r.startswith(b"h#")]
    if statuses != [len(records) - 1]:
        return ["the status line is not the answer's last line, once"]
    m = STATUS.match(records[-1].decode("cp932"))
    given = case["in"].split(b"\x1a")[0].replace(b"\r", b"").split(b"\n")
    figures = sum(1 for r in given if is_figure(r))
    if not m or sum(int(n) for n in m.groups()) != figures:
        return ["status line %r for %d figure records" % (records[-1].decode("cp932"), figures)]
    return []


def numbers(text):
    try:
        values = [float(t) for t in text.split()]
    except ValueError:
        return None
    return values if all(math.isfinite(v) for v in values) else None


def figure_kind(record):
    first = record[:1]
    if first.isdigit() or first in "+-.":
        return "line", record
    for kind in ("ci", "pt", "sl"):
        if record.startswith(kind + " "):
            return kind, record[len(kind):]
    return None, None


def record_problem(record):
    """Why the host would misread a record the program wrote, or None."""
    stripped = record.lstrip(" ")
    kind, rest = figure_kind(stripped)
    if kind is None:
        return None if OWN_RECORDS.match(record) else "a record the host ignores"
    values = numbers(rest)
    if values is None:
        return "a number the host cannot read"
    if len(values) not in NUMBERS_WANTED[kind]:
        return "%s with %d numbers" % (kind, len(values))
    return None


def case_problems(case):
    if case["in"] is None or case["out"] is None:
        return []
    given = set(case["in"].replace(b"\r", b"").split(b"\n"))
    records = case["out"].split(b"\r\n")[:-1]
    problems = status_problems(case, records) if case["status"] == 0 else []
    for raw in records:
        record = raw.decode("cp932", errors="replace")
        if record[:1] in MODE_LETTERS:
            problems.append("a record that switches the host's input mode: %r" % record)
        elif raw not in given:
            why = record_problem(record)
            if why:
                problems.append("%s: %r" % (why, record))
    return problems


def main():
    checked = failed = 0
    for path in sys.argv[1:]:
        for case in golden.parse_cases(path):
            checked += 1
            problems = case_problems(case)
            if problems:
                failed += 1
                print("FAIL %s: %s" % (case["file"], case["name"]))
                for p in problems:
                    print("  " + p)
    print("host read-back: %d passed, %d failed" % (checked - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
