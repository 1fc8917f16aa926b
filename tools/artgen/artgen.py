#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws every bitmap of the game and writes it to resources/bitmaps/.

    artgen.py                 write the BMP files
    artgen.py --check         fail if a committed BMP differs from what the tool draws
    artgen.py --sheet DIR     also write contact sheets (PNG) into DIR

The game embeds the BMP files; this program is how they are made, so change
the drawing here and run it again rather than editing the files.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from imagefiles import bmp_bytes  # noqa: E402
import animations  # noqa: E402
import emblems  # noqa: E402
import faces  # noqa: E402
import patterns  # noqa: E402
import scenery  # noqa: E402
import stilllife  # noqa: E402
import sheet  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "bitmaps"))


def all_images():
    """File name -> canvas for every image of the game."""
    images = {}
    for face, canvas in faces.all_faces().items():
        images[f"face-{face:02d}.bmp"] = canvas
    images["back-101.bmp"] = scenery.sunset()
    images["back-102.bmp"] = scenery.mountains()
    images["back-103.bmp"] = patterns.maze()
    images["back-104.bmp"] = patterns.checkerboard()
    images["back-201.bmp"] = stilllife.solids()
    images["back-202.bmp"] = scenery.balloon()
    images["back-203.bmp"] = stilllife.fruit_and_wine()
    images["back-204.bmp"] = patterns.strokes()
    images["marker-301.bmp"] = emblems.empty_pile_marker()
    images["marker-302.bmp"] = emblems.stock_empty_marker()
    images["trophy.bmp"] = emblems.trophy()
    images["kovani-icon.bmp"] = emblems.icon()
    for frame, canvas in animations.frames().items():
        images[f"frame-{frame}.bmp"] = canvas
    return images


def write_sheets(directory, images):
    os.makedirs(directory, exist_ok=True)
    face_rows = [[images[f"face-{f:02d}.bmp"] for f in range(s * 13 + 1, s * 13 + 14)] for s in range(4)]
    sheet.write_sheet(os.path.join(directory, "faces.png"), face_rows)
    backs = sorted(n for n in images if n.startswith("back-"))
    sheet.write_sheet(os.path.join(directory, "backs.png"), [[images[n] for n in backs]], scale=4)
    # Columns as the board shows them: a covered face-down card shows five
    # rows, a covered face-up card fifteen.
    columns = []
    for n, back in enumerate(backs):
        top = [images[f"face-{f:02d}.bmp"] for f in (13 - n, 25 - n, 37 - n, 52 - n, 10 + n)]
        columns.append(sheet.column_view(images[back], top))
    sheet.write_sheet(os.path.join(directory, "columns.png"), [columns])
    # One small overview of everything, the kind kept with the documentation.
    sheet.write_sheet(os.path.join(directory, "preview.png"), [
        [images[n] for n in backs],
        [images[f"face-{f:02d}.bmp"] for f in (1, 15, 29, 43, 5, 19, 33, 47)],
        [images["marker-301.bmp"], images["marker-302.bmp"], images["trophy.bmp"],
         images["kovani-icon.bmp"]] + [images[f"frame-{2020 + 4 * n}.bmp"] for n in range(4)],
    ], scale=2)
    sheet.write_sheet(os.path.join(directory, "emblems.png"), [[
        images["marker-301.bmp"], images["marker-302.bmp"], images["trophy.bmp"],
        images["kovani-icon.bmp"]]], scale=5)
    rows = [[images[f"frame-{back * 10 + n}.bmp"] for n in range(count)]
            for back, count in ((101, 6), (102, 2), (202, 17))]
    sheet.write_sheet(os.path.join(directory, "frames.png"), [rows[0] + rows[1], rows[2][:9], rows[2][9:]])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder of the BMP files")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--sheet", metavar="DIR", help="write PNG contact sheets into DIR")
    args = parser.parse_args()

    images = all_images()
    if args.check:
        stale = []
        for name, canvas in sorted(images.items()):
            path = os.path.join(args.out, name)
            try:
                with open(path, "rb") as f:
                    same = f.read() == bmp_bytes(canvas)
            except OSError:
                same = False
            if not same:
                stale.append(name)
        if stale:
            print("out of date: " + ", ".join(stale), file=sys.stderr)
            return 1
        return 0

    os.makedirs(args.out, exist_ok=True)
    for name, canvas in sorted(images.items()):
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(bmp_bytes(canvas))
    if args.sheet:
        write_sheets(args.sheet, images)
    return 0


if __name__ == "__main__":
    sys.exit(main())
