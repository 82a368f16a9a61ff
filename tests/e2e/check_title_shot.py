#!/usr/bin/env python3
"""Checks a screenshot of the title or the Hall of Blood against the interface layout.

Each expected text is drawn here from the game's own font pictures with the game's advance
widths and searched for in the screenshot a few pixels around the place the layout gives it:
its ink must be there, in its colour. Texts that must be absent are searched for the same way.

Usage: check_title_shot.py SHOT.ppm ART_DIR WIDTH HEIGHT SCREEN
SCREEN: main (no saved life, a high-score file), universe (no universe), hall (the rows of
tests/e2e/title_screens.sh), fire (a main menu after a drag with the button held along y 215 from x 20 to 620).
"""
import sys

from shot_files import read_ppm

FONT_PICTURES = ["text_xl", "text_l", "text_m", "text_s", "text_fixed"]
FONT_CELLS = [(20, 30), (15, 23), (10, 15), (8, 11), (10, 15)]
CELLS_PER_ROW = 12
WHITE = (255, 255, 255)
DRAG_Y = 215  # the row of the fire check's drag, in picture coordinates (y downwards)
GREY = (128, 128, 128)


def read_bmp(path):
    """A 24-bit BMP as rows from the top, each a list of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        row = data[offset + (height - 1 - y) * stride:]
        rows.append([(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) for x in range(width)])
    return rows


class Font:
    """A font picture with the advance widths the game measures from it."""

    def __init__(self, art_dir, index):
        self.rows = read_bmp(f"{art_dir}/{FONT_PICTURES[index]}.bmp")
        self.cell_w, self.cell_h = FONT_CELLS[index]
        self.widths = [6] * 97
        for k in range(1, 96):
            x0, top = (k % CELLS_PER_ROW) * self.cell_w, (k // CELLS_PER_ROW) * self.cell_h
            left = right = x0 + self.cell_w // 2
            for x in range(x0, x0 + self.cell_w):
                if any(self.rows[y][x][2] for y in range(top, top + self.cell_h)):
                    left, right = min(left, x), max(right, x)
            self.widths[k] = right - left + 2

    def width(self, text):
        return sum(self.widths[ord(c) - 32] for c in text)

    def ink(self, text, x):
        """Window-x offsets and rows below the cell top of the solid ink of the text from x."""
        points = []
        for c in text:
            k = ord(c) - 32
            advance = self.widths[k]
            left = int(x + advance // 2 - self.cell_w / 2 + 0.5)
            cx, top = (k % CELLS_PER_ROW) * self.cell_w, (k // CELLS_PER_ROW) * self.cell_h
            for dy in range(self.cell_h):
                for dx in range(self.cell_w):
                    if min(self.rows[top + dy][cx + dx]) >= 200:
                        points.append((left + dx, dy))
            x += advance
        return points


class Shot:
    def __init__(self, path):
        self.width, self.height, self.rgb = read_ppm(path)

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height


def cell_top(height, font, baseline):
    """The top row of the glyph cells of a text drawn at baseline y, as the game places them."""
    raster = (height - 1 - baseline) * height / (height - 1)
    centre = height - raster - font.cell_h // 8
    return int(centre - font.cell_h / 2 + 0.5)


def match(shot, font, text, x, baseline, colour, slack=3):
    """The best share of the text's ink found in its colour within `slack` pixels of its place."""
    points = font.ink(text, x)
    top = cell_top(shot.height, font, baseline)
    best = 0.0
    for oy in range(-slack, slack + 1):
        for ox in range(-slack, slack + 1):
            hits = 0
            for px, py in points:
                sx, sy = px + ox, top + py + oy
                if shot.inside(sx, sy) and all(abs(a - b) <= 45 for a, b in zip(shot.at(sx, sy), colour)):
                    hits += 1
            best = max(best, hits / max(1, len(points)))
    return best


class Layout:
    """The layout values the checks need, as layout_interface computes them."""

    def __init__(self, width, height):
        wide = width > 640
        cx, cy = width // 2, height // 2
        self.centre_x = cx if wide else 320
        self.heading_y = cy - 40 if wide else 200
        self.main_menu = [cy - 10, cy + 10, cy + 30, cy + 50, cy + 50] if wide else [230, 250, 270, 290, 310]
        self.credit_y, self.maker_y = (cy + 100, cy + 115) if wide else (340, 355)
        self.universe_menu = [cy, cy + 20, cy + 60] if wide else [240, 260, 300]
        self.hall_x, self.hall_heading_y = (cx - 300, cy - 220) if wide else (20, 20)
        self.hall_first_row_y, self.hall_score_x = (cy - 190, cx + 80) if wide else (50, 400)
        self.editors = width == 640
        self.offset = (cx - 320, cy - 240) if wide else (0, 0)


def title_lines(layout):
    return [
        (1, "Vessmark v0.04.51", layout.heading_y, WHITE),
        (3, "A Quillmoss Production", layout.maker_y, WHITE),
    ]


def main():
    shot_path, art_dir, width, height, screen = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    shot = Shot(shot_path)
    if (shot.width, shot.height) != (width, height):
        raise SystemExit(f"FAIL: the shot is {shot.width}x{shot.height}, not {width}x{height}")
    layout = Layout(width, height)
    fonts = {}

    def font(i):
        if i not in fonts:
            fonts[i] = Font(art_dir, i)
        return fonts[i]

    centred, left = [], []  # (font, text, row y, colour); left ones also carry x
    absent = []
    only_quit_row = None
    if screen in ("main", "fire"):
        centred += title_lines(layout)
        rows = layout.main_menu
        centred += [(2, "Start a New Game", rows[0], WHITE), (2, "Load an Old Game", rows[1], GREY),
                    (2, "The Hall of Blood", rows[2], WHITE), (2, "Quit", rows[4], WHITE)]
        if layout.editors:
            centred.append((2, "Editors", rows[3], WHITE))
        else:
            # "Quit" took the row of "Editors": nothing else stands there, and nothing below it.
            only_quit_row = rows[3]
            absent.append((2, "Quit", rows[3] + 20, WHITE))
    elif screen == "universe":
        centred += title_lines(layout)
        rows = layout.universe_menu
        centred += [(2, "Create a New Universe", rows[0], WHITE), (2, "Load an Old Universe", rows[1], GREY),
                    (2, "Back", rows[2], WHITE)]
        absent.append((2, "Start a New Game", layout.main_menu[0], WHITE))
    elif screen == "hall":
        left.append((1, "GORZA'S HALL OF BLOOD", layout.hall_x, layout.hall_heading_y, (255, 0, 0)))
        rows = [("Urthak", 812, (255, 0, 255)), ("Ssith", 40, (255, 0, 255))]  # the first five rows are bright
        for i, (name, score, colour) in enumerate(rows):
            y = layout.hall_first_row_y + 20 * i
            left.append((2, name, layout.hall_x, y, colour))
            left.append((2, str(score), layout.hall_score_x, y, colour))
        absent.append((1, "Vessmark v0.04.51", layout.heading_y, WHITE))
    else:
        raise SystemExit(f"unknown screen {screen}")

    failures = []
    for f, text, y, colour in centred:
        x = layout.centre_x - font(f).width(text) // 2
        left.append((f, text, x, y, colour))
    for f, text, x, y, colour in left:
        share = match(shot, font(f), text, x, y, colour)
        if share < 0.85:
            failures.append(f"\"{text}\" not found at ({x}, {y}): {share:.0%} of its ink")
    for f, text, y, colour in absent:
        x = layout.centre_x - font(f).width(text) // 2
        share = match(shot, font(f), text, x, y, colour)
        if share > 0.3:
            failures.append(f"\"{text}\" shown at ({x}, {y}) where it must not be: {share:.0%}")

    if only_quit_row is not None:
        quit_ink = len(font(2).ink("Quit", 0))
        top = cell_top(height, font(2), only_quit_row)
        white = sum(1 for y in range(top - 3, top + 18) for x in range(layout.centre_x - 120, layout.centre_x + 120)
                    if all(abs(a - b) <= 45 for a, b in zip(shot.at(x, y), WHITE)))
        if white > quit_ink * 1.2:
            failures.append(f"the row of \"Quit\" holds {white} white pixels, \"Quit\" alone has {quit_ink}")
    if screen == "fire":
        failures += check_fire(shot, layout)
    if failures:
        for line in failures:
            print("FAIL:", line)
        raise SystemExit(1)
    print(f"{screen} {width}x{height}: ok")


def check_fire(shot, layout):
    """A drag along picture y 215 (between the version line and the first item) from x 20 to 620:
    burnt background on both sides, a scratched panel between, sparks over the panel."""
    ox, oy = layout.offset
    y = oy + DRAG_Y
    burnt = sum(1 for x in list(range(ox + 25, ox + 95)) + list(range(ox + 545, ox + 615)) if is_burnt(shot.at(x, y)))
    scratched = sum(1 for x in range(ox + 110, ox + 530) if is_scratched(shot.at(x, y)))
    sparks = sum(1 for sy in range(oy + 170, oy + 375) for sx in range(ox + 105, ox + 535) if is_spark(shot.at(sx, sy)))
    failures = []
    if burnt < 120:
        failures.append(f"only {burnt} burnt pixels beside the panel")
    if scratched < 300:
        failures.append(f"only {scratched} scratched pixels on the panel")
    if sparks < 3:
        failures.append(f"only {sparks} sparks over the panel")
    return failures


def is_burnt(p):
    # The mouse's own fire (50 to 69 red) or the red it spreads (124 to 143).
    return p[1] == 0 and p[2] == 0 and 50 <= p[0] < 144


def is_scratched(p):
    return p[0] == p[1] == p[2] and p[0] < 50


def is_spark(p):
    return p[0] >= 250 and p[2] <= 10 and 60 <= p[1] <= 245


if __name__ == "__main__":
    main()
