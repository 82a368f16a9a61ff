#!/usr/bin/env python3
"""Questions about pictures of the world view with its marks, for view_commands.sh.

count SHOT.ppm R,G,B [R,G,B ...]   pixels of exactly these colours (the marks are unlit lines)
centre SHOT.ppm R,G,B ...          "x y": the middle of the widest patch of those pixels (the nearest
                                   creature's ring), or nothing when there are none
differ A.ppm B.ppm                 how many pixels differ between two pictures
Each picture is also written as a PNG beside it.
"""
import sys

from shot_files import read_ppm, write_png


def load(path):
    width, height, pixels = read_ppm(path)
    write_png(path.rsplit(".", 1)[0] + ".png", width, height, pixels)
    return width, height, pixels


def colours(args):
    return {bytes(int(v) for v in a.split(",")) for a in args}


def main():
    what = sys.argv[1]
    if what == "differ":
        _, _, a = load(sys.argv[2])
        _, _, b = load(sys.argv[3])
        print(sum(1 for i in range(0, min(len(a), len(b)), 3) if a[i:i + 3] != b[i:i + 3]))
        return
    width, _, pixels = load(sys.argv[2])
    wanted = colours(sys.argv[3:])
    found = [i // 3 for i in range(0, len(pixels), 3) if pixels[i:i + 3] in wanted]
    if what == "count":
        print(len(found))
    elif what == "centre":
        # Patches: pixels at most 2 apart belong together (a ring's loop may break).
        left = {(i % width, i // width) for i in found}
        best = None
        while left:
            stack = [left.pop()]
            patch = []
            while stack:
                x, y = stack.pop()
                patch.append((x, y))
                for dx in range(-2, 3):
                    for dy in range(-2, 3):
                        if (x + dx, y + dy) in left:
                            left.remove((x + dx, y + dy))
                            stack.append((x + dx, y + dy))
            xs = [p[0] for p in patch]
            ys = [p[1] for p in patch]
            span = max(xs) - min(xs)
            if best is None or span > best[0]:
                best = (span, (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)
        if best:
            print(best[1], best[2])
    else:
        raise SystemExit(f"unknown question {what}")


main()
