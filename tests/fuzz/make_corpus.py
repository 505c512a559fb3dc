#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus from the golden cases: each case's exchange
file behind the two option bytes that stand for its -b, -e, -o, -r and -k
options."""
import hashlib
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(here))
import golden  # noqa: E402



def option_bytes(args):
    a, b = 0, 64
    for arg in args:
        letter, rest = arg[1:2].lower(), arg[2:]
        if letter == "b":
            a |= 2 if rest.startswith("1") else 1
        elif letter == "o":
            a |= 16
        elif letter == "e" and rest.lstrip("-").isdigit() and -64 <= int(rest) < 192:
            a, b = a | 4, int(rest) + 64
        elif letter == "r" and rest.isdigit() and int(rest) < 100:
            a, b = a | 32, int(rest)
        elif letter == "k":
            a |= 64
    return bytes([a, b])


corpus = os.path.join(here, "corpus")
os.makedirs(corpus, exist_ok=True)
for name in sorted(os.listdir(os.path.join(os.path.dirname(here), "golden"))):
    for case in golden.parse_cases(os.path.join(os.path.dirname(here), "golden", name)):
        if case["in"] is None or len(case["in"]) > 8192:
            continue
        seed = option_bytes(case["args"]) + case["in"]
        with open(os.path.join(corpus, hashlib.sha1(seed).hexdigest()[:16]), "wb") as f:
            f.write(seed)
