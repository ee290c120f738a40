#!/usr/bin/env python3
"""Adding a card is one row of the card table, and nothing else.

    add_card.py --source DIR --work DIR --compiler CXX

Copies the tree's card table (cards/data) into a scratch folder, adds one row
there, and runs both generators on the copy: the catalogue built from it has
the new card in its set's tray, with its code on both targets, and the
picture generator draws its front and code pictures. The tree itself is not
touched (checked). Exits non-zero with the reason on the first failure.
"""

import argparse
import hashlib
import os
import shutil
import struct
import subprocess
import sys

NEW_ROW = "\t".join((
    "full", "beep_twice", "sound", "speaker",
    "res/cards/full/r_beep_twice.png",
    "res/cards/full/jam/r_beep_twice_jam.png",
    "res/cards/full/latte/r_beep_twice_latte.png",
    "おとを 2かい", "beep twice",
    "BEEP:BEEP", "-", "beep();\\nbeep();", "-", "-", "-"))


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if done.returncode != 0:
        fail(f"{' '.join(command)} exited {done.returncode}\n{done.stdout}\n{done.stderr}")
    return done.stdout


def tree_digest(folder):
    digest = hashlib.sha256()
    for root, dirs, files in sorted(os.walk(folder)):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        for name in sorted(files):
            path = os.path.join(root, name)
            digest.update(os.path.relpath(path, folder).encode())
            with open(path, "rb") as src:
                digest.update(src.read())
    return digest.hexdigest()


def png_size(path):
    with open(path, "rb") as src:
        head = src.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is no PNG")
    return struct.unpack(">II", head[16:24])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--compiler", required=True)
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    work = os.path.abspath(args.work)
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    watched = [os.path.join(source, "cards"), os.path.join(source, "art")]
    before = [tree_digest(folder) for folder in watched]

    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    shutil.copytree(os.path.join(source, "cards", "data"), data)
    with open(os.path.join(data, "cards.tsv"), encoding="utf-8") as src:
        rows = src.read()
    with open(os.path.join(data, "cards.tsv"), "w", encoding="utf-8") as out:
        out.write(rows + NEW_ROW + "\n")

    # The program's tables, and a probe of the catalogue built from them.
    generated = os.path.join(work, "generated")
    run([sys.executable, os.path.join(source, "cards", "generate_tables.py"),
         "--data", data, "--output", os.path.join(generated, "CardTableData.inc")], env=env)
    probe = os.path.join(work, "CatalogueProbe")
    run([args.compiler, "-std=c++20", "-I", source, "-I", generated,
         os.path.join(source, "cards", "CardCatalogue.cpp"),
         os.path.join(source, "tests", "cardtable", "CatalogueProbe.cpp"), "-o", probe])
    facts = {}
    for line in run([probe, "beep_twice"]).splitlines():
        key, _, value = line.partition(" ")
        facts[key if key != "count" else "count " + value.split(" ")[0]] = value
    expected = {
        "count 0": "0 6", "count 1": "1 15", "count 2": "2 23",   # the tray of "full" has one card more
        "place": "2 22",
        "front": "res/cards/full/r_beep_twice.png",
        "jam_picture": "res/cards/full/jam/r_beep_twice_jam.png",
        "latte_picture": "res/cards/full/latte/r_beep_twice_latte.png",
        "jam_code": "BEEP:BEEP",
        "latte_code": "beep();\\nbeep();",
    }
    for key, value in expected.items():
        if facts.get(key) != value:
            fail(f"catalogue: {key} is {facts.get(key)!r}, expected {value!r}")
    print("catalogue: full has 23 cards, beep_twice at index 22 with its code on jam and latte")

    # The pictures, drawn from the same copy.
    resources = os.path.join(work, "resources")
    art = os.path.join(work, "art")
    run([sys.executable, os.path.join(source, "art", "generate.py"), "--cards", data,
         "--resources", resources, "--work", art,
         "--licence", os.path.join(source, "fonts", "IchigoJam-1.2-LICENSE.txt"), "--jobs", "2"], env=env)
    with open(os.path.join(art, "manifest.tsv"), encoding="utf-8") as src:
        manifest = {line.split("\t")[0] for line in src if not line.startswith("#")}
    with open(os.path.join(resources, "file.csv"), encoding="utf-8") as src:
        english = set(src.read().split("\n"))
    for path in (expected["front"], "res_en/cards/full/r_beep_twice.png",
                 expected["jam_picture"], expected["latte_picture"]):
        if path not in manifest:
            fail(f"pictures: {path} is not drawn")
        if png_size(os.path.join(resources, path)) != (400, 240):
            fail(f"pictures: {path} is not a 400 x 240 card")
    if expected["front"] not in english:
        fail("pictures: the front's English twin is not in file.csv")
    print("pictures: front (Japanese and English) and both code pictures drawn")

    if [tree_digest(folder) for folder in watched] != before:
        fail("the tree's cards/ or art/ changed")
    print("PASSED: one row added a card, and no other file was edited")


if __name__ == "__main__":
    main()
