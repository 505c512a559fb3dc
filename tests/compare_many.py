#!/usr/bin/env python3
"""Runs two builds of ZONECUT on many generated exchange files (and with
each file's share of the options) and checks that they write the same bytes
and exit alike: the check for a change that must not alter any output.

Usage: compare_many.py PROGRAM_A PROGRAM_B [FILES] [MAX_VERTICES] [OPTIONS...]
A MAX_VERTICES of 0 takes the files of extreme numbers instead, and one of
"rounds" the floors of round columns and bays drawn as the region ("-r99").
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_exchange  # noqa: E402

OPTION_SETS = [["-u", "-c"], ["-u", "-c", "-b"], ["-u", "-c", "-e21"]]


def run(program, data, args, folder):
    with open(os.path.join(folder, "jwc_temp.txt"), "wb") as f:
        f.write(data)
    p = subprocess.run([program] + args, cwd=folder, capture_output=True)
    with open(os.path.join(folder, "jwc_temp.txt"), "rb") as f:
        return p.returncode, f.read(), p.stdout, p.stderr


def main():
    a, b = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    files = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    rounds = len(sys.argv) > 4 and sys.argv[4] == "rounds"
    most = 0 if rounds else int(sys.argv[4]) if len(sys.argv) > 4 else 9
    extra = sys.argv[5:]
    folder = tempfile.mkdtemp(prefix="zonecut-many-")
    failed = 0
    for seed in range(files):
        if rounds:
            data, args = gen_exchange.make_rounds_file(seed), ["-u", "-c", "-r99"] + extra
        else:
            data = (gen_exchange.make_hostile_file(seed) if most == 0
                    else gen_exchange.make_file(seed, 3 + seed % (most - 2)))
            args = OPTION_SETS[seed % len(OPTION_SETS)] + extra
        if run(a, data, args, folder) != run(b, data, args, folder):
            failed += 1
            if failed <= 5:
                print("FAIL seed %d, args %s" % (seed, " ".join(args)))
    shutil.rmtree(folder, ignore_errors=True)
    print("compare: %d passed, %d failed" % (files - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
