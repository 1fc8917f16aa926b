# SPDX-License-Identifier: GPL-3.0-or-later
"""Contact sheets: the art laid out on a board-coloured background, enlarged,
with the columns of the game simulated so that the visible strips of covered
cards can be judged."""

from canvas import VGA, GREEN
from hdcanvas import HdCanvas
from imagefiles import png_bytes


def column_view(back, faces):
    """A column: four face-down cards (5 pixels each show), then face-up
    cards of which only the top 15 pixels show, the last one whole; of
    high-definition images when the back is one. The column is in full
    colour, so faces of another palette than the back's keep their inks."""
    height = 5 * 4 + 15 * (len(faces) - 1) + 56
    canvas = HdCanvas(56, height, GREEN, back.scale)
    y = 0
    for _ in range(4):
        canvas.paste(back, 0, y)
        y += 5
    for face in faces:
        canvas.paste(face, 0, y)
        y += 15
    return canvas


def write_sheet(path, rows, scale=3, gap=6, background=GREEN):
    """Rows is a list of lists of classic-size canvases, laid out top to
    bottom and enlarged."""
    width = max(sum(c.width for c in row) + gap * (len(row) + 1) for row in rows)
    height = sum(max(c.height for c in row) for row in rows) + gap * (len(rows) + 1)
    board = HdCanvas(width, height, background, 1)
    y = gap
    for row in rows:
        x = gap
        for image in row:
            board.paste(image, x, y)
            x += image.width + gap
        y += max(c.height for c in row) + gap
    out = []
    for row in board.rgb_rows():
        line = [pixel for pixel in row for _ in range(scale)]
        out.extend([line] * scale)
    with open(path, "wb") as f:
        f.write(png_bytes(width * scale, height * scale, out))


def write_hd_sheet(path, rows, gap=36):
    """Rows of high-definition canvases at their own pixel size."""
    rows = [[image.rgb_rows() for image in row] for row in rows]
    width = max(sum(len(image[0]) for image in row) + gap * (len(row) + 1) for row in rows)
    green = VGA[GREEN]
    out = [[green] * width for _ in range(gap)]
    for row in rows:
        height = max(len(image) for image in row)
        for y in range(height):
            line = [green] * gap
            for image in row:
                line += image[y] if y < len(image) else [green] * len(image[0])
                line += [green] * gap
            out.append(line + [green] * (width - len(line)))
        out.extend([green] * width for _ in range(gap))
    with open(path, "wb") as f:
        f.write(png_bytes(width, len(out), out))
