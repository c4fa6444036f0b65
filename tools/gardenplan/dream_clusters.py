#!/usr/bin/env python3
"""Shows where the dream's copies of the garden snowmen fall in a night layout, and which of them can
ever become dream snowmen.

    python3 tools/gardenplan/dream_clusters.py [--layout assets/data/layout_dream.txt]
        [--levels assets/data/levels.txt] --snowmen SNOWMEN

SNOWMEN is what `solver --snowmen SOLUTIONS LEVELS` prints: "level<TAB>x<TAB>y" per garden snowman,
in tiles within its room. A copy stands on the world tile of its garden snowman.

In the dream a ball keeps its size only on snow, and snow lies only along a pushed ball's trail, so
copies must stand close to become one snowman: two within 2 tiles of each other (either axis) and the
third within 3 of one of them, or four on the corners of a square of side 3 (the four all go into
the one snowman). A copy that has no other copy within 3 tiles can never be part of a dream snowman.
The triples listed are candidates: whether one builds depends on the directions too, which the
solver's compose mode decides.

Rooms that do not overlap put two copies of different rooms at least 3 tiles apart along the axis
that separates the rooms; at night neighbouring rooms may share a border line, which takes one tile
off: copies by the shared wall stand 2 apart, and a copy two tiles in from its wall stands 3 from one
by the wall's other side. A copy three or more tiles in from every wall of its room is more than 3
tiles from the copies of every other room in ANY layout: the report names those that have no copy of
their own room within 3 tiles either, since no layout makes them part of a dream snowman.
"""

import argparse
import itertools
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def read_levels(path):
    """Level texts split at blank lines: (name, group line or None, width, height) per level."""
    text = open(path).read()
    levels = []
    for block in text.split("\n\n"):
        lines = [l for l in block.split("\n")]
        while lines and lines[-1] == "":
            lines.pop()
        if not lines:
            continue
        header = 3 if len(lines) > 2 and lines[2][:1].isdigit() else 2
        grid = lines[header:]
        levels.append({"name": lines[0], "group": int(lines[2]) if header == 3 else None,
                       "w": len(grid[0]), "h": len(grid)})
    return levels


def read_layout_rooms(path):
    """The level section of a layout: index -> (x, y) of each placed room."""
    pieces = open(path).read().split("\n\n")
    if len(pieces) != 3 or pieces[0] != "LAYOUT VERSION 1":
        raise SystemExit("%s is not a layout" % path)
    rooms = {}
    for i, line in enumerate(pieces[1].split("\n")):
        if line and line != "x":
            x, y = line.split(",")[:2]
            rooms[i] = (int(x), int(y))
    return rooms


def read_snowmen(path):
    out = []
    for line in open(path):
        if line.strip():
            level, x, y = (int(v) for v in line.split())
            out.append((level, x, y))
    return out


def cheb(a, b):
    return max(abs(a[0] - b[0]), abs(a[1] - b[1]))


def triples(copies):
    """Every set of three copies that makes a snowman by the two-then-three rule."""
    found = []
    for a, b, c in itertools.combinations(range(len(copies)), 3):
        p = [copies[a]["at"], copies[b]["at"], copies[c]["at"]]
        for i, j, k in ((0, 1, 2), (0, 2, 1), (1, 2, 0)):
            if cheb(p[i], p[j]) <= 2 and min(cheb(p[k], p[i]), cheb(p[k], p[j])) <= 3:
                found.append((a, b, c))
                break
    return found


def squares(copies):
    at = {c["at"]: n for n, c in enumerate(copies)}
    found = []
    for (x, y), n in at.items():
        corners = [(x + 3, y), (x, y + 3), (x + 3, y + 3)]
        if all(c in at for c in corners):
            found.append(tuple([n] + [at[c] for c in corners]))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--layout", default=os.path.join(ROOT, "assets/data/layout_dream.txt"))
    ap.add_argument("--levels", default=os.path.join(ROOT, "assets/data/levels.txt"))
    ap.add_argument("--snowmen", required=True)
    args = ap.parse_args()

    levels = read_levels(args.levels)
    rooms = read_layout_rooms(args.layout)
    copies = []
    for level, x, y in read_snowmen(args.snowmen):
        if level not in rooms:
            continue
        rx, ry = rooms[level]
        lv = levels[level]
        touches = x == 1 or y == 1 or x == lv["w"] - 2 or y == lv["h"] - 2
        # Within two tiles of a wall line: a room sharing that line can bring a copy within 3 tiles.
        near = min(x, y, lv["w"] - 1 - x, lv["h"] - 1 - y) <= 2
        copies.append({"level": level, "local": (x, y), "at": (rx + x, ry + y), "touches": touches,
                       "near": near})

    print("%d copies in %d rooms" % (len(copies), len(rooms)))
    print("%-5s %-18s %-9s %-10s %-7s %s" % ("room", "name", "in room", "world", "by wall", "nearest copy"))
    lonely = []
    never = []
    for n, c in enumerate(copies):
        others = [(cheb(c["at"], o["at"]), o) for m, o in enumerate(copies) if m != n]
        d, o = min(others, key=lambda t: t[0])
        same_room = [o2 for m, o2 in enumerate(copies) if m != n and o2["level"] == c["level"]]
        print("%-5d %-18s %-9s %-10s %-7s %d tiles (room %d)" % (
            c["level"], levels[c["level"]]["name"][:18], "%d,%d" % c["local"], "%d,%d" % c["at"],
            "yes" if c["touches"] else "no", d, o["level"]))
        if d > 3:
            lonely.append(n)
        if not c["near"] and all(cheb(c["at"], o2["at"]) > 3 for o2 in same_room):
            never.append(n)

    tri = triples(copies)
    sq = squares(copies)
    print()
    print("snowmen of three close copies: %d" % len(tri))
    for t in tri:
        print("  " + ", ".join("room %d at %d,%d" % ((copies[i]["level"],) + copies[i]["at"]) for i in t))
    print("squares of four copies: %d" % len(sq))
    for s in sq:
        print("  " + ", ".join("room %d at %d,%d" % ((copies[i]["level"],) + copies[i]["at"]) for i in s))
    print("copies with no other copy within 3 tiles in this layout: %d" % len(lonely))
    print("copies no layout can bring within 3 tiles of another (3 or more tiles in from every wall, "
          "alone in their room): %d%s" % (len(never), "" if not never else " (rooms " +
                           ", ".join(str(copies[i]["level"]) for i in never) + ")"))
    usable = len(copies) - len(never)
    pairs = 0
    for level in sorted(set(c["level"] for c in copies)):
        own = [c for c in copies if c["level"] == level]
        if any(cheb(a["at"], b["at"]) <= 2 for a, b in itertools.combinations(own, 2)):
            pairs += 1
    print("rooms whose own copies stand within 2 tiles of each other: %d" % pairs)
    # Every dream snowman is built of three copies or more, and a copy goes into one snowman only.
    print("at most %d dream snowmen in any layout (three copies each, of the %d that a layout can bring "
          "within 3 tiles of another)" % (usable // 3, usable))
    return 0


if __name__ == "__main__":
    sys.exit(main())
