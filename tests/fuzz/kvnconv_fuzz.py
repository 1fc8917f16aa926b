#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fuzzes kvnconv as the player runs it.

Mutates the seed files (version 1.00 games, converted games, short and empty
files) and runs the built kvnconv on each in a fresh folder, with one name and
with two, beside the files a player may already have there (NAME.OLD, a file
under the new name, other letter cases). Each run must end with status 0 or 1,
never a signal or a sanitizer report, and leave exactly the files expected:
the original untouched or kept whole as NAME.OLD, a conversion byte for byte
where one succeeded, and no temporary file behind.

Usage: kvnconv_fuzz.py KVNCONV SEEDS_DIR SECONDS [FINDINGS_DIR] [--seed N]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

GAME = "GAME"          # the input under the old name
DECOY = b"not a saved game\n"
CONVERTED = "CONVERTED"
SANITIZER_STATUS = 86  # what the sanitizers exit with, kept apart from 0 and 1

# Each scenario: the arguments, the files before the run (a name ending in
# "/" is a folder), and what changes when the conversion succeeds and when
# the file turns out to be converted already: name -> GAME, CONVERTED or None
# (gone). None instead of a dict: that outcome leaves everything as it was;
# success None means no conversion can succeed there.
SCENARIOS = [
    ("one name", ["FRIDAY"], {"FRIDAY.KVN": GAME},
     {"FRIDAY.OLD": GAME, "FRIDAY.KVN": CONVERTED}, None),
    ("extension given", ["FRIDAY.SAV"], {"FRIDAY.KVN": GAME, "FRIDAY.SAV": DECOY},
     {"FRIDAY.OLD": GAME, "FRIDAY.KVN": CONVERTED}, None),
    ("lower-case file", ["FRIDAY"], {"friday.kvn": GAME},
     {"friday.OLD": GAME, "friday.kvn": CONVERTED}, None),
    ("name cut to 8", ["LONGFILENAME.SAV"], {"LONGFILE.KVN": GAME},
     {"LONGFILE.OLD": GAME, "LONGFILE.KVN": CONVERTED}, None),
    ("in a folder", ["saved/FRIDAY"], {"saved/": None, "saved/FRIDAY.KVN": GAME},
     {"saved/FRIDAY.OLD": GAME, "saved/FRIDAY.KVN": CONVERTED}, None),
    ("same text twice", ["FRIDAY", "FRIDAY"], {"FRIDAY.KVN": GAME},
     {"FRIDAY.OLD": GAME, "FRIDAY.KVN": CONVERTED}, None),
    ("same file by case", ["FRIDAY", "friday"], {"FRIDAY.KVN": GAME},
     {"FRIDAY.OLD": GAME, "FRIDAY.KVN": CONVERTED}, None),
    ("same file by path", ["FRIDAY", "./FRIDAY.KVN"], {"FRIDAY.KVN": GAME},
     {"FRIDAY.OLD": GAME, "FRIDAY.KVN": CONVERTED}, None),
    ("NAME.OLD exists", ["FRIDAY"], {"FRIDAY.KVN": GAME, "FRIDAY.OLD": DECOY}, None, None),
    ("name.old exists", ["FRIDAY"], {"FRIDAY.KVN": GAME, "friday.old": DECOY}, None, None),
    ("several spellings", ["friday"], {"FRIDAY.kvn": GAME, "Friday.kvn": DECOY}, None, None),
    ("two names", ["OLDGAME", "NEWGAME"], {"OLDGAME.KVN": GAME},
     {"NEWGAME.KVN": CONVERTED}, {"OLDGAME.KVN": None, "NEWGAME.KVN": GAME}),
    # A file under the new name is never replaced.
    ("two names, new taken", ["OLDGAME", "NEWGAME"], {"OLDGAME.KVN": GAME, "NEWGAME.KVN": DECOY}, None, None),
    ("two names, new in other case", ["OLDGAME", "NEWGAME"], {"OLDGAME.KVN": GAME, "newgame.kvn": DECOY},
     None, None),
    ("two names, into a folder", ["OLDGAME", "saved/NEWGAME"], {"OLDGAME.KVN": GAME, "saved/": None},
     {"saved/NEWGAME.KVN": CONVERTED}, {"OLDGAME.KVN": None, "saved/NEWGAME.KVN": GAME}),
    ("two names, no such folder", ["OLDGAME", "nowhere/NEWGAME"], {"OLDGAME.KVN": GAME}, None, None),
    ("two names, several new spellings", ["OLDGAME", "newgame"],
     {"OLDGAME.KVN": GAME, "NEWGAME.KVN": DECOY, "NewGame.kvn": DECOY}, None, None),
]

INTERESTING = [0, 1, 0x0B, 0x1E, 0x64, 0x68, 0x7F, 0x80, 0xFF, ord("K"), ord("V"), ord("N")]
LENGTHS = [0, 3, 4, 10, 11, 12, 1018, 1019, 1020, 1039, 1040, 1049, 1144]


def convert(old):
    """The version 1.10 file of a version 1.00 one, as the format says."""
    return b"KVN\x0b\x01" + old[0:4] + b"\x01" + old[5:11] + bytes(16) + old[11:]


def mutate(rng, seeds):
    data = bytearray(rng.choice(seeds))
    for _ in range(rng.choice([1, 1, 2, 3, 5, 8])):
        kind = rng.randrange(9)
        if kind == 0 and data:
            at = rng.randrange(len(data))
            data[at] ^= 1 << rng.randrange(8)
        elif kind == 1 and data:
            data[rng.randrange(len(data))] = rng.choice(INTERESTING)
        elif kind == 2 and data:
            data[rng.randrange(len(data))] = rng.randrange(256)
        elif kind == 3:
            del data[rng.choice(LENGTHS + [rng.randrange(len(data) + 1)]):]
        elif kind == 4:
            data += bytes(rng.randrange(256) for _ in range(rng.randrange(1, 64)))
        elif kind == 5 and data:
            start = rng.randrange(len(data))
            end = min(len(data), start + rng.randrange(1, 64))
            at = rng.randrange(len(data) + 1)
            data[at:at] = data[start:end]
        elif kind == 6:
            other = rng.choice(seeds)
            cut = rng.randrange(min(len(data), len(other)) + 1)
            data = data[:cut] + bytearray(other[cut:])
        elif kind == 7:
            data[0:4] = b"KVN\x0b" if rng.randrange(2) else b"KVN" + bytes([rng.randrange(256)])
        else:
            data = bytearray(rng.randrange(256) for _ in range(rng.choice(LENGTHS)))
    return bytes(data)


def lay_out(folder, files, game):
    for name, kind in files.items():
        path = os.path.join(folder, name)
        if name.endswith("/"):
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(game if kind == GAME else kind)


def contents(folder):
    found = {}
    for root, dirs, names in os.walk(folder):
        for d in dirs:
            found[os.path.relpath(os.path.join(root, d), folder) + "/"] = None
        for n in names:
            path = os.path.join(root, n)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def expectation(scenario, game):
    _, _, before, on_success, on_converted = scenario
    files = {name: (game if kind == GAME else kind) for name, kind in before.items()}
    if game[:4] == b"KVN\x0b":
        status, changes = 1, on_converted or {}
    elif len(game) < 11 or on_success is None:
        status, changes = 1, {}
    else:
        status, changes = 0, on_success
    for name, kind in changes.items():
        if kind is None:
            del files[name]
        else:
            files[name] = game if kind == GAME else convert(game)
    return status, files


def run_once(kvnconv, scenario, game, work, env):
    folder = tempfile.mkdtemp(prefix="kvnconv-", dir=work)
    try:
        lay_out(folder, scenario[2], game)
        try:
            run = subprocess.run([kvnconv] + scenario[1], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
        except subprocess.TimeoutExpired:
            return "did not end within 20 seconds", b""
        status, files = expectation(scenario, game)
        problems = []
        if run.returncode < 0:
            problems.append("ended by signal %d" % -run.returncode)
        elif run.returncode not in (0, 1):
            problems.append("exit status %d" % run.returncode)
        elif run.returncode != status:
            problems.append("exit status %d, expected %d" % (run.returncode, status))
        if run.stderr:
            problems.append("wrote to standard error")
        after = contents(folder)
        if after != files:
            for name in sorted(set(after) | set(files)):
                if after.get(name, "missing") != files.get(name, "missing"):
                    problems.append("%s: %s" % (name, "left behind" if name not in files else
                                                "missing" if name not in after else "wrong bytes"))
        return "; ".join(problems), run.stdout + run.stderr
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kvnconv")
    parser.add_argument("seeds")
    parser.add_argument("seconds", type=float)
    parser.add_argument("findings", nargs="?", default=None)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()

    kvnconv = os.path.abspath(args.kvnconv)
    seed = args.seed if args.seed is not None else int(time.time() * 1000) % (1 << 32)
    rng = random.Random(seed)
    seeds = []
    for name in sorted(os.listdir(args.seeds)):
        with open(os.path.join(args.seeds, name), "rb") as f:
            seeds.append(f.read())
    if not seeds:
        sys.exit("no seeds in " + args.seeds)

    # The leak check at exit costs more than the rest of a run: one run in
    # four makes it.
    env = dict(os.environ)
    env["UBSAN_OPTIONS"] = "exitcode=%d:print_stacktrace=1:halt_on_error=1" % SANITIZER_STATUS
    asan = "exitcode=%d:detect_leaks=%%d" % SANITIZER_STATUS
    work = tempfile.mkdtemp(prefix="kvnconv-fuzz-")
    runs = 0
    statuses = {0: 0, 1: 0}
    failures = 0
    deadline = time.monotonic() + args.seconds
    try:
        # Every seed in every scenario first, then mutations until the time is up.
        queue = [(s, g) for g in seeds for s in SCENARIOS]
        while time.monotonic() < deadline:
            scenario, game = queue.pop() if queue else (rng.choice(SCENARIOS), mutate(rng, seeds))
            env["ASAN_OPTIONS"] = asan % (1 if runs % 4 == 0 else 0)
            problem, output = run_once(kvnconv, scenario, game, work, env)
            runs += 1
            if not problem:
                statuses[0 if game[:4] != b"KVN\x0b" and len(game) >= 11 and scenario[3] else 1] += 1
                continue
            failures += 1
            print("FAIL (%s, %d bytes): %s" % (scenario[0], len(game), problem))
            sys.stdout.buffer.write(output[-4000:] + b"\n")
            if args.findings:
                os.makedirs(args.findings, exist_ok=True)
                name = "%s-%d.kvn" % (scenario[0].replace(" ", "-").replace(",", ""), runs)
                with open(os.path.join(args.findings, name), "wb") as f:
                    f.write(game)
            if failures >= 5:
                break
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("kvnconv: %d runs (%d converted, %d refused), %d failures, seed %d"
          % (runs, statuses[0], statuses[1], failures, seed))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
