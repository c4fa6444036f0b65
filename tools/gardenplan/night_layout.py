#!/usr/bin/env python3
"""Writes the night garden's layout (assets/data/layout_dream.txt) from the plan below.

    python3 tools/gardenplan/night_layout.py [--out FILE] [--map]

At night neighbouring rooms share border lines, so that the dream's copies of their snowmen stand
within reach of each other: rooms are placed in clusters whose corner or wall cells hold the
snowmen (see CLUSTERS). The ground is a set of rectangles; every cell next to the ground that is no
room's and holds nothing else becomes a hedge, so the player never walks off the world. Entrances
are cut into room borders (never on a shared cell) and stand on ground.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# Room index -> top-left tile.
ROOMS = {}
# Inclusive ground rectangles (x0, y0, x1, y1).
GROUND = []
# Inclusive rectangles of open ground around rooms: their cells inside rooms are left to the rooms.
FIELDS = []
# Entrances cut into room borders; their kind follows the border they sit in.
ENTRANCES = []
# Gates: level 0's (its bottom row) and the final one.
GATES = []
# Garden things: (type name, x, y); they stand on ground.
THINGS = []
# Hedges laid by hand, beyond the automatic fence.
HEDGES = []
# The topiary arch's left post; its middle is a hedge and its right post follows.
ARCH = None

# ---------------------------------------------------------------------------------------------------
# The first night: level 0 and the rooms of group 1, all within rows up to 8.
#
#   17 (-8,-6) sits on 15's top row and 26's corner: 17, 26 and 15 meet at (-8, 1), where their
#   snowmen stand at (-7, 0), (-9, 2) and (-7, 2). Level 0 (0,-2) and 14 (6,-7) share column 6:
#   level 0's snowman at (5, -1), 14's at (7, -4) and (7, -1). The way on from level 0 leads through
#   14: in by its bottom row, out by its left column onto the ground above level 0.
ROOMS.update({0: (0, -2), 14: (6, -7), 15: (-8, 1), 17: (-8, -6), 26: (-14, 1)})
GROUND += [
    (1, 5, 14, 7),  # below level 0 and 14: the gate's ground, the bench, the statue
    (7, 1, 14, 4),
    (-1, -7, 5, -3),  # above level 0
    (-1, -2, -1, 0),  # between 17 and level 0
    (-9, -7, -2, -7),  # above 17
    (-9, -6, -9, 0),  # down 17's left side
    (-13, 0, -10, 0),  # above 26
]
ENTRANCES += [(3, -2), (10, 0), (6, -5), (-2, -2), (-11, 1), (0, 6)]
GATES += [(3, 4)]
THINGS += [
    ("obstacle-17", 5, 6),  # the bench the first dream starts from
    ("obstacle-34", 9, 5),  # the statue, met from below
    ("obstacle-31", 1, 7),
    ("obstacle-2", 14, 7),
    ("obstacle-32", 13, 5),
]

# The door from the first night's ground to the rest: 19 opens onto the plaza by a one-tile way at
# row 6, and onto the open ground below by its bottom row. 19 and 24 share column 24: 19's snowmen
# at (23, 5) and (23, 8), 24's first at (25, 6). 24's second, at (28, 8), meets 20's and 21's where
# they share column 28 below it.
ROOMS.update({19: (16, 2), 24: (24, 2), 20: (20, 9), 21: (28, 9)})
GROUND += [(15, 6, 15, 6)]
ENTRANCES += [(16, 6), (18, 9)]

# The rest of the night garden: clusters of rooms standing in one open ground. Each cluster is
# (origin, {room: offset}); the snowmen meet where their rooms' shared lines cross or face.
CLUSTERS = [
    # 9 and 7 side by side on 16's top row: their snowmen in the corners by the crossing, 16's
    # below it.
    ((-1, 22), {9: (-8, -5), 7: (0, -5), 16: (-4, 0)}),
    # Crossings of three: a room above-right of the crossing, one below-left, one below-right.
    ((19, 24), {23: (0, -6), 6: (-7, 0), 13: (0, 0)}),
    ((37, 25), {11: (0, -7), 4: (-6, 0), 18: (0, 0)}),
    # 3 on the left, 12 above-right and 22 below-right meet at the origin + (7, 3).
    ((50, 20), {3: (0, 0), 12: (7, -3), 22: (7, 3)}),
    # 25 above 10's top-left corner, next to 10's two snowmen on its left column.
    ((-5, 37), {10: (0, 0), 25: (-3, -5)}),
    # 27 between two junctions: 5 and 1 above it with its upper snowman, 8 and 2 below it with its
    # lower one.
    ((20, 40), {27: (-6, 0), 5: (-6, -5), 1: (0, -6), 8: (-9, 7), 2: (-3, 7)}),
]
for (ox, oy), rooms in CLUSTERS:
    for index, (dx, dy) in rooms.items():
        ROOMS[index] = (ox + dx, oy + dy)

# All the ground lies within the rooms' rectangle (x -14 to 63, y -7 to 54), whose edge rows and
# columns the route search wraps round.
FIELDS += [(-10, 9, 62, 53), (33, 0, 62, 8)]
# The final gate, in 16's bottom row, and the arch the dream ends through, on the ground's far edge.
GATES += [(0, 27)]
ARCH = (50, 53)
HEDGES += [(50, 54), (51, 54), (52, 54)]
THINGS += [
    ("obstacle-21", 58, 38),  # telescope
    ("obstacle-3", 40, 48),  # tree
    ("obstacle-14", 55, 44),  # bird table
    ("obstacle-15", 60, 50),  # watering can
    ("obstacle-16", 46, 42),  # garden table
    ("obstacle-2", 61, 52),
    ("obstacle-31", 36, 40),
]


def read_level_rows(path):
    text = open(path).read()
    out = []
    for block in text.split("\n\n"):
        lines = block.split("\n")
        while lines and lines[-1] == "":
            lines.pop()
        if not lines:
            continue
        header = 3 if len(lines) > 2 and lines[2][:1].isdigit() else 2
        out.append(lines[header:])
    return out


def read_levels(path):
    return [(len(grid[0]), len(grid)) for grid in read_level_rows(path)]


def read_sizes(path):
    sizes = {}
    lines = open(path).read().split("\n\n")[1].split("\n")
    for line in lines:
        f = line.split(",")
        if len(f) >= 3:
            sizes[f[0]] = (int(f[1]), int(f[2]))
    return sizes


def obstacle_assets(path):
    names = {}
    n = 2
    in_obstacles = False
    for line in open(path).read().split("\n"):
        if line.startswith("["):
            in_obstacles = line == "[Obstacles]"
            continue
        if in_obstacles and line.strip():
            names["obstacle-%d" % n] = line.split(":")[0].split(";")[0]
            n += 1
    return names


def build(levels_path, assets_path, sizes_path):
    sizes = read_levels(levels_path)
    footprints = read_sizes(sizes_path)
    assets = obstacle_assets(assets_path)
    rects = {i: (x, y, sizes[i][0], sizes[i][1]) for i, (x, y) in ROOMS.items()}

    def in_room(c):
        return any(x <= c[0] < x + w and y <= c[1] < y + h for x, y, w, h in rects.values())

    def rooms_at(c):
        return [i for i, (x, y, w, h) in rects.items() if x <= c[0] < x + w and y <= c[1] < y + h]

    arch = [(ARCH[0] + i, ARCH[1]) for i in range(3)] if ARCH else []
    ground = []
    seen = set()
    for x0, y0, x1, y1 in FIELDS:
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if not in_room((x, y)) and (x, y) not in arch:
                    seen.add((x, y))
                    ground.append((x, y))
    for x0, y0, x1, y1 in GROUND:
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if (x, y) in seen:
                    continue
                if in_room((x, y)):
                    raise SystemExit("ground (%d,%d) lies in room %s" % (x, y, rooms_at((x, y))))
                seen.add((x, y))
                ground.append((x, y))
    taken = set(seen)
    lines = ["grass,%d,%d" % c for c in ground]
    for c in ENTRANCES:
        owners = rooms_at(c)
        if len(owners) != 1:
            raise SystemExit("entrance (%d,%d) is in rooms %s" % (c + (owners,)))
        x, y, w, h = rects[owners[0]]
        if c[1] in (y, y + h - 1):
            kind = "entrance_horizontal_closed"
        elif c[0] in (x, x + w - 1):
            kind = "entrance_vertical_closed"
        else:
            raise SystemExit("entrance (%d,%d) is not on room %d's border" % (c + (owners[0],)))
        lines.append("grass,%d,%d" % c)
        lines.append("%s,%d,%d" % ((kind,) + c))
        taken.add(c)
    for c in GATES:
        lines.append("exit,%d,%d" % c)
        taken.add(c)
    things_at = set()
    for name, x, y in THINGS:
        w, h = footprints.get(assets.get(name, ""), (1, 1))
        things_at.update((x + i, y + j) for i in range(w) for j in range(h))
        for i in range(w):
            for j in range(h):
                if (x + i, y + j) not in seen:
                    raise SystemExit("%s at (%d,%d) stands off the ground" % (name, x, y))
        lines.append("%s,%d,%d" % (name, x, y))
    if ARCH:
        lines += ["obstacle-24,%d,%d" % arch[0], "hedge,%d,%d" % arch[1], "obstacle-25,%d,%d" % arch[2]]
        taken.update(arch)
    # Rooms without an entrance of their own get one: the border cell nearest their spawn that
    # no other room shares, with a floor inside and open ground outside.
    levels = read_level_rows(levels_path)
    for i, (x, y, w, h) in sorted(rects.items()):
        if any(x <= c[0] < x + w and y <= c[1] < y + h for c in ENTRANCES):
            continue
        rows = levels[i]
        spawn = next((cx, cy) for cy, row in enumerate(rows) for cx, ch in enumerate(row) if ch in "PQ")
        best = None
        for cy in range(h):
            for cx in range(w):
                if 0 < cx < w - 1 and 0 < cy < h - 1 or (cx in (0, w - 1) and cy in (0, h - 1)):
                    continue
                c = (x + cx, y + cy)
                if len(rooms_at(c)) != 1 or c in taken:
                    continue
                inward = (cx + (1 if cx == 0 else -1 if cx == w - 1 else 0),
                          cy + (1 if cy == 0 else -1 if cy == h - 1 else 0))
                outward = (2 * c[0] - (x + inward[0]), 2 * c[1] - (y + inward[1]))
                if rows[inward[1]][inward[0]] not in "'.PQ" or outward not in seen or outward in things_at:
                    continue
                d = abs(inward[0] - spawn[0]) + abs(inward[1] - spawn[1])
                if best is None or d < best[0]:
                    best = (d, c)
        if best is None:
            raise SystemExit("room %d has no place for an entrance" % i)
        c = best[1]
        kind = "entrance_horizontal_closed" if c[1] in (y, y + h - 1) else "entrance_vertical_closed"
        lines.append("grass,%d,%d" % c)
        lines.append("%s,%d,%d" % ((kind,) + c))
        taken.add(c)
    fence = []
    for x, y in ground:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                c = (x + dx, y + dy)
                if c in taken or in_room(c) or c in fence:
                    continue
                fence.append(c)
    for c in HEDGES:
        if c not in fence:
            fence.append(c)
    fence.sort(key=lambda c: (c[1], c[0]))
    lines += ["hedge,%d,%d" % c for c in fence]

    out = ["LAYOUT VERSION 1", ""]
    for i in range(len(sizes)):
        out.append("%d,%d" % ROOMS[i] if i in ROOMS else "x")
    out.append("")
    out += lines
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(ROOT, "assets/data/layout_dream.txt"))
    ap.add_argument("--levels", default=os.path.join(ROOT, "assets/data/levels.txt"))
    args = ap.parse_args()
    text = build(args.levels, os.path.join(ROOT, "assets/data/assetlist.txt"),
                 os.path.join(ROOT, "assets/data/assetsizes.txt"))
    open(args.out, "w").write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
