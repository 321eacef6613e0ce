"""Makes docs/main-screen.png: the real tintbay in an 80x25 tmux pane, read back
cell by cell and painted in the PC's sixteen colours.

    TINTBAY=build/src/tintbay TINTBAY_OVL=build/src/tintbay.ovl \
    DEMO_AIRCRAFT=build/tools/demo_aircraft python3 tools/screenshot.py [keys...]

Needs Debian's python3-pil and fonts-dejavu-core."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from tmux_terminal import TmuxTerminal  # noqa: E402
from PIL import Image, ImageDraw, ImageFont  # noqa: E402

PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
           (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
           (255, 85, 255), (255, 255, 85), (255, 255, 255)]
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
CELL_W, CELL_H = 10, 20


# Which sides of a cell the double lines of a box-drawing glyph reach.
DOUBLE_LINES = {"═": "lr", "║": "ud", "╔": "rd", "╗": "ld", "╚": "ru", "╝": "lu"}


def DrawDoubleLines(draw, x, y, sides, ink):
    cx, cy = x + CELL_W // 2, y + CELL_H // 2
    for offset in (-2, 2):
        if "l" in sides:
            draw.line([x, cy + offset, cx + (offset if "d" in sides else -offset) * ("r" not in sides), cy + offset], fill=ink)
        if "r" in sides:
            draw.line([cx - (offset if "d" in sides else -offset) * ("l" not in sides), cy + offset, x + CELL_W - 1, cy + offset], fill=ink)
        if "u" in sides:
            draw.line([cx + offset, y, cx + offset, cy + (offset if "r" in sides else -offset) * ("d" not in sides)], fill=ink)
        if "d" in sides:
            draw.line([cx + offset, cy - (offset if "r" in sides else -offset) * ("u" not in sides), cx + offset, y + CELL_H - 1], fill=ink)


def main():
    directory = tempfile.mkdtemp()
    subprocess.run([os.environ["DEMO_AIRCRAFT"], "make", directory], check=True)
    shutil.copy(os.environ["TINTBAY_OVL"], os.path.join(directory, "tintbay.ovl"))
    terminal = TmuxTerminal(os.path.abspath(os.environ["TINTBAY"]), directory)
    try:
        terminal.wait_for_text(25, "F10=QUIT")
        for key in sys.argv[1:]:
            terminal.keys(key)
        terminal.wait_for(lambda: terminal.screen()[2][2].attribute in (0x0A, 0x3F))
        screen = terminal.screen()
        cursor = terminal.cursor()
    finally:
        terminal.close()
        shutil.rmtree(directory)

    font = ImageFont.truetype(FONT, 16)
    image = Image.new("RGB", (80 * CELL_W, 25 * CELL_H))
    draw = ImageDraw.Draw(image)
    for row, cells in enumerate(screen):
        for column, cell in enumerate(cells):
            x, y = column * CELL_W, row * CELL_H
            draw.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=PALETTE[cell.attribute >> 4 & 7])
            glyph = cell.glyph
            ink = PALETTE[cell.attribute & 15]
            if glyph == "▒":  # the PC's medium shade: every other pixel
                for dy in range(CELL_H):
                    for dx in range((dy % 2), CELL_W, 2):
                        image.putpixel((x + dx, y + dy), ink)
            elif glyph in DOUBLE_LINES:
                DrawDoubleLines(draw, x, y, DOUBLE_LINES[glyph], ink)
            elif glyph != " ":
                draw.text((x, y), glyph, font=font, fill=ink)
    row, column = cursor
    draw.rectangle([(column - 1) * CELL_W, row * CELL_H - 3, column * CELL_W - 1, row * CELL_H - 2],
                   fill=PALETTE[7])
    output = os.path.join(os.path.dirname(__file__), "..", "docs", "main-screen.png")
    image.save(output)
    print("wrote", os.path.normpath(output))


if __name__ == "__main__":
    main()
