#!/usr/bin/env python3
"""Draws every picture the application loads, and lays out its fonts.

    generate.py --resources DIR --work DIR --licence FILE [--jobs N] [--cards DIR]

The cards come from the card table in cards/data (or --cards DIR).

Writes into the resource folder:
  res/..., res_en/...          the pictures (PNG with alpha, twice their size in points)
  file.csv                      one "res/..." path per line for every picture with an English twin
  fonts/IchigoJam-1.2.ttf       the 8-dot board font (Misaki Gothic), with its licence beside it
and into the work folder:
  manifest.tsv                  path, width and height of every picture drawn
  contact-sheet.png             every picture with its name
  turned-preview.png            every card front and back as the application shows them
  svg/...                       the drawings the pictures were rasterised from

The output depends only on the sources in this folder and the installed
fonts and tools: the same inputs give byte-identical files.
"""

import argparse
import os
import shutil
import sys
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

from fennickart import catalogue, fonts, pictures, sheet  # noqa: E402
from fennickart.svg import Svg, rasterise  # noqa: E402

FONT_NAME = "fonts/IchigoJam-1.2.ttf"
LICENCE_NAME = "fonts/IchigoJam-1.2-LICENSE.txt"


def render(pic, resources, work):
    drawing = pic.draw()
    if isinstance(drawing, Svg):
        stem = pic.path[:-len(".png")]
        svg_path = os.path.join(work, "svg", stem + ".svg")
        raw_path = os.path.join(work, "raw", stem + ".png")
        os.makedirs(os.path.dirname(raw_path), exist_ok=True)
        rasterise(drawing, svg_path, raw_path)
        with Image.open(raw_path) as raw:
            image = raw.convert("RGBA")
    else:
        image = drawing.convert("RGBA")
    if pic.finish:
        image = pic.finish(image)
    if image.size != tuple(pic.size):
        raise RuntimeError(f"{pic.path} came out {image.size}, not {pic.size}")
    out = os.path.join(resources, pic.path)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    image.save(out, "PNG")
    return pic.path


def write_text(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.writelines(line + "\n" for line in lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--resources", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--licence", required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--cards", default=catalogue.cardtable.DATA, help="the card table's folder")
    args = parser.parse_args()
    started = time.monotonic()

    try:
        cards, table = catalogue.load(args.cards)
    except catalogue.cardtable.TableError as error:
        raise SystemExit(f"card table: {error}")
    pics = pictures.all_pictures(cards, table)
    drawn = [p.path for p in pics]
    if len(set(drawn)) != len(drawn):
        raise SystemExit("the picture list names a path twice")
    missing = sorted(set(catalogue.named_pictures(table)) - set(drawn))
    if missing:
        raise SystemExit("no drawing for: " + ", ".join(missing))

    os.makedirs(args.work, exist_ok=True)
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        list(pool.map(lambda p: render(p, args.resources, args.work), pics))

    write_text(os.path.join(args.work, "manifest.tsv"),
               ["# path\twidth\theight"] + [f"{p.path}\t{p.size[0]}\t{p.size[1]}" for p in pics])
    write_text(os.path.join(args.resources, "file.csv"),
               [p.english_twin_of for p in pics if p.english_twin_of])

    font_out = os.path.join(args.resources, FONT_NAME)
    os.makedirs(os.path.dirname(font_out), exist_ok=True)
    shutil.copyfile(fonts.board_file(), font_out)
    shutil.copyfile(args.licence, os.path.join(args.resources, LICENCE_NAME))

    sheet.contact_sheet(pics, args.resources, os.path.join(args.work, "contact-sheet.png"))
    sheet.turned_preview(cards, args.resources, os.path.join(args.work, "turned-preview.png"))
    print(f"drew {len(pics)} pictures in {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    main()
