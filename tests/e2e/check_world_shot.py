#!/usr/bin/env python3
"""Checks a picture of the game's window in play, and writes it as a PNG beside it.

awakening: the text screen over black: a little white ink in the upper left, nothing else.
world: the world view: a good part of the picture drawn, in many colours (textured terrain).

Usage: check_world_shot.py SHOT.ppm WIDTH HEIGHT awakening|world
"""
import sys

from shot_files import read_ppm, write_png


def main():
    path, want_w, want_h, screen = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    width, height, pixels = read_ppm(path)
    write_png(path.rsplit(".", 1)[0] + ".png", width, height, pixels)
    if (width, height) != (want_w, want_h):
        raise SystemExit(f"{path}: {width}x{height}, not {want_w}x{want_h}")
    total = width * height
    lit = 0
    white_top_left = 0
    colours = set()
    for i in range(0, len(pixels), 3):
        p = pixels[i:i + 3]
        if p != b"\0\0\0":
            lit += 1
            colours.add(bytes(p))
        if p[0] > 200 and p[1] > 200 and p[2] > 200:
            y, x = divmod(i // 3, width)
            if x < width // 2 and y < 80:
                white_top_left += 1
    if screen == "awakening":
        if white_top_left < 100:
            raise SystemExit(f"{path}: no white text in the upper left ({white_top_left} pixels)")
        if lit > total // 10:
            raise SystemExit(f"{path}: more than a text screen is drawn ({lit} of {total} pixels)")
    elif screen == "world":
        # At 640x480 the 3D view is 408x300 of the window, and a night sky is black.
        if lit < total // 8:
            raise SystemExit(f"{path}: only {lit} of {total} pixels drawn")
        if len(colours) < 200:
            raise SystemExit(f"{path}: only {len(colours)} colours")
    else:
        raise SystemExit(f"unknown screen {screen}")
    print(f"{path}: {screen} ok ({lit} of {total} pixels drawn, {len(colours)} colours)")


main()
