#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws every bitmap of the game and writes it to resources/bitmaps/.

    artgen.py                 write the BMP files, their high-definition PNGs and the SVG icon
    artgen.py --check         fail if a committed file differs from what the tool draws
    artgen.py --sheet DIR     also write contact sheets (PNG) into DIR

Every image is drawn twice from the same design: as the classic 16-colour BMP,
and at HD_SCALE times its size in full colour with smooth edges and blends,
as resources/hd/<name>.png. The desktop's scalable icon is the icon's design
as SVG shapes. The game embeds the BMP and PNG files; this program is how they
are made, so change the drawing here and run it again rather than editing the
files.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from imagefiles import bmp_bytes, png_bytes, png_rgb  # noqa: E402
from svgcanvas import SvgCanvas  # noqa: E402
from canvas import GREEN  # noqa: E402
import animations  # noqa: E402
import emblems  # noqa: E402
import faces  # noqa: E402
import patterns  # noqa: E402
import scenery  # noqa: E402
import stilllife  # noqa: E402
import sheet  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
DEFAULT_OUT = os.path.join(RESOURCES, "bitmaps")
DEFAULT_HD_OUT = os.path.join(RESOURCES, "hd")
DEFAULT_SVG = os.path.join(RESOURCES, "desktop", "kovani.svg")

# The high-definition images are this many times the classic size: enough for
# every whole scale the board is drawn at to be a reduction, or close to one.
HD_SCALE = 6


def all_images(scale=1):
    """File name -> canvas for every image of the game, drawn at a scale."""
    images = {}
    for face, canvas in faces.all_faces(scale).items():
        images[f"face-{face:02d}.bmp"] = canvas
    # Deviation: a second set of faces, in inks that colour-blind eyes tell
    # apart and with each colour's mark, which the classic game lacks.
    for face, canvas in faces.all_faces(scale, marked=True).items():
        images[f"marked-face-{face:02d}.bmp"] = canvas
    images["back-101.bmp"] = scenery.sunset(scale=scale)
    images["back-102.bmp"] = scenery.mountains(scale=scale)
    images["back-103.bmp"] = patterns.maze(scale)
    images["back-104.bmp"] = patterns.checkerboard(scale)
    images["back-201.bmp"] = stilllife.solids(scale)
    images["back-202.bmp"] = scenery.balloon(scale=scale)
    images["back-203.bmp"] = stilllife.fruit_and_wine(scale)
    images["back-204.bmp"] = patterns.strokes(scale)
    images["marker-301.bmp"] = emblems.empty_pile_marker(scale)
    images["marker-302.bmp"] = emblems.stock_empty_marker(scale)
    images["trophy.bmp"] = emblems.trophy(scale)
    images["kovani-icon.bmp"] = emblems.icon(scale)
    for frame, canvas in animations.frames(scale).items():
        images[f"frame-{frame}.bmp"] = canvas
    return images


def hd_name(name):
    return os.path.splitext(name)[0] + ".png"


def hd_png(canvas):
    return png_bytes(canvas.width * canvas.scale, canvas.height * canvas.scale, canvas.rgb_rows())


def hd_same(path, canvas):
    """Whether the PNG file holds the canvas's pixels. Pixels are compared,
    not bytes, because another zlib may pack the same pixels differently."""
    try:
        with open(path, "rb") as f:
            width, height, rows = png_rgb(f.read())
    except (OSError, ValueError):
        return False
    drawn = canvas.rgb_rows()
    return (width, height) == (len(drawn[0]), len(drawn)) and all(
        row == bytes(v for pixel in line for v in pixel) for row, line in zip(rows, drawn))


def icon_svg():
    return emblems.icon(into=SvgCanvas(32, 32, GREEN)).text()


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
    marked = [[images[f"marked-face-{f:02d}.bmp"] for f in range(s * 13 + 1, s * 13 + 14)] for s in range(4)]
    sheet.write_sheet(os.path.join(directory, "marked-faces.png"), marked)
    sheet.write_sheet(os.path.join(directory, "marked-columns.png"), [[
        sheet.column_view(images[back], [images[f"marked-face-{f:02d}.bmp"] for f in (13 - n, 25 - n, 37 - n, 52 - n, 10 + n)])
        for n, back in enumerate(backs)]])
    sheet.write_sheet(os.path.join(directory, "emblems.png"), [[
        images["marker-301.bmp"], images["marker-302.bmp"], images["trophy.bmp"],
        images["kovani-icon.bmp"]]], scale=5)
    rows = [[images[f"frame-{back * 10 + n}.bmp"] for n in range(count)]
            for back, count in ((101, 6), (102, 2), (202, 17))]
    sheet.write_sheet(os.path.join(directory, "frames.png"), [rows[0] + rows[1], rows[2][:9], rows[2][9:]])


def write_hd_sheets(directory, images):
    """The high-definition images at their own size, a few to a sheet."""
    os.makedirs(directory, exist_ok=True)
    backs = sorted(n for n in images if n.startswith("back-"))
    sheet.write_hd_sheet(os.path.join(directory, "hd-backs.png"), [
        [images[n] for n in backs[:4]], [images[n] for n in backs[4:]]])
    sheet.write_hd_sheet(os.path.join(directory, "hd-faces.png"), [
        [images[f"face-{f:02d}.bmp"] for f in (1, 10, 13, 15)],
        [images[f"face-{f:02d}.bmp"] for f in (29, 36, 47, 52)]])
    columns = [sheet.column_view(images[back], [images[f"face-{f:02d}.bmp"] for f in (13 - n, 25 - n, 52 - n)])
               for n, back in enumerate(backs[:4])]
    sheet.write_hd_sheet(os.path.join(directory, "hd-columns.png"), [columns])
    sheet.write_hd_sheet(os.path.join(directory, "hd-marked-faces.png"), [
        [images[f"marked-face-{f:02d}.bmp"] for f in (1, 10, 13, 15)],
        [images[f"marked-face-{f:02d}.bmp"] for f in (29, 36, 47, 52)]])
    sheet.write_hd_sheet(os.path.join(directory, "hd-marked-columns.png"), [[
        sheet.column_view(images[back], [images[f"marked-face-{f:02d}.bmp"] for f in (13 - n, 25 - n, 52 - n)])
        for n, back in enumerate(backs[:4])]])
    sheet.write_hd_sheet(os.path.join(directory, "hd-emblems.png"), [[
        images["marker-301.bmp"], images["marker-302.bmp"], images["trophy.bmp"],
        images["kovani-icon.bmp"]]])
    sheet.write_hd_sheet(os.path.join(directory, "hd-frames.png"), [
        [images[f"frame-{1010 + n}.bmp"] for n in range(0, 6, 2)] + [images["frame-1021.bmp"]],
        [images[f"frame-{2020 + n}.bmp"] for n in range(0, 17, 4)]])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder of the BMP files")
    parser.add_argument("--hd-out", default=DEFAULT_HD_OUT, help="folder of the high-definition PNG files")
    parser.add_argument("--svg", default=DEFAULT_SVG, help="the scalable icon")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--sheet", metavar="DIR", help="write PNG contact sheets into DIR")
    args = parser.parse_args()

    images = all_images()
    hd_images = all_images(HD_SCALE)
    svg = icon_svg()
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
        for name, canvas in sorted(hd_images.items()):
            if not hd_same(os.path.join(args.hd_out, hd_name(name)), canvas):
                stale.append("hd/" + hd_name(name))
        try:
            with open(args.svg, encoding="utf-8") as f:
                if f.read() != svg:
                    stale.append(os.path.basename(args.svg))
        except OSError:
            stale.append(os.path.basename(args.svg))
        if stale:
            print("out of date: " + ", ".join(stale), file=sys.stderr)
            return 1
        return 0

    os.makedirs(args.out, exist_ok=True)
    for name, canvas in sorted(images.items()):
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(bmp_bytes(canvas))
    os.makedirs(args.hd_out, exist_ok=True)
    for name, canvas in sorted(hd_images.items()):
        with open(os.path.join(args.hd_out, hd_name(name)), "wb") as f:
            f.write(hd_png(canvas))
    with open(args.svg, "w", encoding="utf-8") as f:
        f.write(svg)
    if args.sheet:
        write_sheets(args.sheet, images)
        write_hd_sheets(args.sheet, hd_images)
    return 0


if __name__ == "__main__":
    sys.exit(main())
