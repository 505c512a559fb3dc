#!/usr/bin/env python3
"""Runs two builds of ZONECUT on one exchange file and checks that they
write the same bytes and exit alike. A Windows program (.EXE) runs under Wine.

Usage: compare_builds.py EXCHANGE_FILE PROGRAM_A PROGRAM_B [OPTION...]"""
import os
import shutil
import subprocess
import sys
import tempfile


def run(program, source, options):
    folder = tempfile.mkdtemp(prefix="zonecut-compare-")
    shutil.copy(source, os.path.join(folder, "jwc_temp.txt"))
    command = [os.path.abspath(program), "-u", "-c"] + options
    if program.upper().endswith(".EXE"):
        command = ["wine"] + command
    p = subprocess.run(command, cwd=folder, capture_output=True, stdin=subprocess.DEVNULL)
    with open(os.path.join(folder, "jwc_temp.txt"), "rb") as f:
        out = f.read()
    shutil.rmtree(folder, ignore_errors=True)
    return p.returncode, out, p.stdout, p.stderr


source, a, b = sys.argv[1:4]
options = sys.argv[4:]
same = run(a, source, options) == run(b, source, options)
print("compare: %d passed, %d failed" % (same, not same))
sys.exit(0 if same else 1)
