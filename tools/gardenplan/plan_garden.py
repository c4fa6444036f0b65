#!/usr/bin/env python3
"""Lays out the garden: places every level of assets/data/levels.txt and writes the day layout
(assets/data/layout.txt) and the night layout (assets/data/layout_dream.txt).

Run it again whenever levels are added or resized:  python3 tools/gardenplan/plan_garden.py

The plan, in words:
- The first row of rooms holds the levels of group 1 (the first night garden) and one more room.
  Their bottom borders line up on row 4, and everything of the night's first area stays at y <= 8.
- Level 0 has its gate in its bottom border; below it lies the front garden (a bench, the statue),
  which level 1 opens onto from its left border. Level 0 sits three rows higher than the other rooms
  of the first row, so the front garden lies within the rows of the first night's rooms: the first
  dream keeps only what lies there, and the player falls asleep on the front garden's bench.
- Levels follow each other in a serpentine: each room's way out is a closed hedge entrance joined by
  garden ground to the next room's entrance, so finishing a room opens the way to the next one.
  Between rows of rooms the way runs through a small park that holds the garden's features.
- The last room has the final gate in its bottom border.
- Every walkable garden cell is fenced by hedges, so nobody walks off the world.

The shipped day layout has since been changed by hand: no door may open next to a tile where a
room's snowman must stand for the night (tools/gardenplan/snowman-cells.txt), or the snowman would
shut the way through the garden; and the rooms have been placed apart from what this plan does now.
Running it again writes a different garden: compare before replacing the shipped one.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# Obstacle kinds of the obstacle list (asset "assetlist"), by number.
FIR, TREE = "obstacle-2", "obstacle-3"
PLANTS = ["obstacle-%d" % n for n in range(7, 13)]
BIRD_BATH, BIRD_TABLE, WATERING_CAN, GARDEN_TABLE = "obstacle-13", "obstacle-14", "obstacle-15", "obstacle-16"
BENCH, BENCH_FROM_LEFT, BENCH_FROM_RIGHT, TABLE_BENCH = "obstacle-17", "obstacle-18", "obstacle-19", "obstacle-20"
TELESCOPE, SANDPIT = "obstacle-21", "obstacle-22"
TOPIARY_HEAD, ARCH_LEFT, ARCH_RIGHT, TOPIARY_TAIL = "obstacle-23", "obstacle-24", "obstacle-25", "obstacle-26"
SIGN = "obstacle-28"
NIGHT_PLANT, NIGHT_BIRD_BATH = "obstacle-31", "obstacle-32"
STATUE = "obstacle-34"

# Footprints (width, height) of the kinds that cover more than one cell.
FOOTPRINTS = {GARDEN_TABLE: (2, 2), BENCH: (2, 1), BENCH_FROM_LEFT: (1, 2), BENCH_FROM_RIGHT: (1, 2),
              TABLE_BENCH: (2, 1), SANDPIT: (2, 2), SIGN: (2, 2)}

FLOOR_CHARS = set("'.-PQpq")
GROUND = "grass"
FENCE = "hedge"
ROW0_BOTTOM = 4        # bottom border row of the first row of rooms
NIGHT_LIMIT = 8        # the first night garden keeps garden cells with y <= 8 only
GAP = 3                # columns between rooms in a row
PARK_ROWS = 4
STRIP = PARK_ROWS + 2  # rows between rows of rooms
PARK_WIDTH = 21


class Level:
    def __init__(self, index, text):
        self.index = index
        lines = text.split("\n")
        self.group = 0
        start = 2
        if len(lines) > 2 and lines[2][:1].isdigit():
            digits = ""
            for c in lines[2]:
                if not c.isdigit():
                    break
                digits += c
            self.group = int(digits)
            start = 3
        self.rows = lines[start:]
        self.w = len(self.rows[0]) if self.rows else 0
        self.h = len(self.rows)
        self.x = self.y = 0

    def char(self, col, row):
        if 0 <= row < self.h and 0 <= col < len(self.rows[row]):
            return self.rows[row][col]
        return " "

    def cells(self):
        for row in range(self.h):
            for col in range(self.w):
                c = self.char(col, row)
                if c != " ":
                    yield (self.x + col, self.y + row), c

    def spawn(self):
        for row in range(self.h):
            for col in range(self.w):
                if self.char(col, row).upper() in "PQ":
                    return col, row
        return None


def read_levels(path):
    text = open(path).read()
    return [Level(i, block.strip(" \t\n\r\v\f")) for i, block in enumerate(text.split("\n\n"))]


class Garden:
    def __init__(self, levels):
        self.levels = levels
        self.ground = {}       # cell -> floor name, in the order laid
        self.things = []       # (name, x, y) of entities other than floors, in order
        self.taken = {}        # cell -> name of the obstacle or entrance covering it
        self.level_cells = {}  # cell -> (level, char)
        self.features_night = []

    # --- placing rooms -------------------------------------------------------------------------
    def place(self):
        # An empty level (a blank line too many in the level texts) has no cells: it is placed at the
        # origin, where it covers nothing, and takes no part in the plan.
        for level in self.levels:
            if level.w == 0:
                level.x = level.y = 0
        levels = [l for l in self.levels if l.w > 0]
        group1 = 0
        while group1 < len(levels) and levels[group1].group == 1:
            group1 += 1
        if group1 == 0:
            sys.exit("level 0 must be in group 1")
        first_row = levels[: min(group1 + 1, len(levels))]
        x = 0
        for level in first_row:
            # Level 0 sits higher than the rest, so the front garden below its gate still lies within
            # the rows the first dream spans.
            bottom = ROW0_BOTTOM if level is first_row[0] else NIGHT_LIMIT - 1
            level.x, level.y = x, bottom - level.h + 1
            x += level.w + GAP
        rows = [first_row]
        rest = levels[len(first_row):]
        if rest:
            slot = max(l.w for l in rest) + GAP
            anchor = first_row[-1].x
            per_row = max(2, anchor // slot + 1)
            top = max(l.y + l.h for l in first_row) + STRIP
            direction = -1
            start = anchor
            while rest:
                row, rest = rest[:per_row], rest[per_row:]
                for j, level in enumerate(row):
                    level.x, level.y = start + direction * j * slot, top
                rows.append(row)
                start = row[-1].x
                top += max(l.h for l in row) + STRIP
                direction = -direction
        self.rows = rows
        for level in levels:
            for cell, c in level.cells():
                self.level_cells[cell] = (level, c)

    # --- small helpers ---------------------------------------------------------------------------
    def is_free(self, cell):
        return cell not in self.level_cells and cell not in self.ground and cell not in self.taken

    def lay(self, cell, floor=GROUND):
        if cell in self.level_cells:
            sys.exit("ground over level %d at %s" % (self.level_cells[cell][0].index, cell))
        self.ground.setdefault(cell, floor)

    def put(self, name, x, y, floor_under=True):
        w, h = FOOTPRINTS.get(name, (1, 1))
        for i in range(w):
            for j in range(h):
                cell = (x + i, y + j)
                if cell in self.taken or cell in self.level_cells:
                    sys.exit("%s at (%d,%d) overlaps %s" % (name, x, y, self.taken.get(cell, "a level")))
                if not floor_under and cell in self.ground:
                    sys.exit("%s at (%d,%d) stands on the path" % (name, x, y))
                self.taken[cell] = name
        self.things.append((name, x, y))

    def door(self, level, col, row, kind):
        """A closed entrance (or gate) on a border cell of a room, with ground under it."""
        cell = (level.x + col, level.y + row)
        if level.char(col, row) != "#":
            sys.exit("level %d: no hedge at border cell %d,%d for a %s" % (level.index, col, row, kind))
        self.taken[cell] = kind
        self.ground[cell] = GROUND
        self.things.append((kind, cell[0], cell[1]))
        return cell

    @staticmethod
    def pick(candidates, middle):
        if not candidates:
            return None
        return min(candidates, key=lambda v: (abs(v - middle), v))

    # --- ways between rooms ----------------------------------------------------------------------
    def join_side_by_side(self, left, right):
        top = max(left.y, right.y) + 1
        bottom = min(left.y + left.h, right.y + right.h) - 2
        if left.y + left.h - 1 == ROW0_BOTTOM:
            bottom = min(bottom, ROW0_BOTTOM - 1)
        rows = [y for y in range(top, bottom + 1)
                if left.char(left.w - 1, y - left.y) == "#" and left.char(left.w - 2, y - left.y) in FLOOR_CHARS
                and right.char(0, y - right.y) == "#" and right.char(1, y - right.y) in FLOOR_CHARS]
        y = self.pick(rows, (top + bottom) // 2)
        if y is None:
            sys.exit("no way between levels %d and %d" % (left.index, right.index))
        self.door(left, left.w - 1, y - left.y, "entrance_vertical_closed")
        self.door(right, 0, y - right.y, "entrance_vertical_closed")
        for x in range(left.x + left.w, right.x):
            self.lay((x, y))

    def bottom_door_column(self, level, prefer=None):
        cols = [c for c in range(1, level.w - 1)
                if level.char(c, level.h - 1) == "#" and level.char(c, level.h - 2) in FLOOR_CHARS]
        return self.pick(cols, prefer if prefer is not None else level.w // 2)

    def join_above_below(self, upper, lower, park_top):
        lo = max(upper.x, lower.x) + 1
        hi = min(upper.x + upper.w, lower.x + lower.w) - 2
        cols = [x for x in range(lo, hi + 1)
                if upper.char(x - upper.x, upper.h - 1) == "#" and upper.char(x - upper.x, upper.h - 2) in FLOOR_CHARS
                and lower.char(x - lower.x, 0) == "#" and lower.char(x - lower.x, 1) in FLOOR_CHARS]
        x = self.pick(cols, (lo + hi) // 2)
        if x is None:
            sys.exit("no way between levels %d and %d" % (upper.index, lower.index))
        self.door(upper, x - upper.x, upper.h - 1, "entrance_horizontal_closed")
        self.door(lower, x - lower.x, 0, "entrance_horizontal_closed")
        for y in range(upper.y + upper.h, lower.y):
            self.lay((x, y))
        return x

    # --- features --------------------------------------------------------------------------------
    @staticmethod
    def approach(name, x, y):
        """Cells that must stay open ground so the player can use the feature as meant."""
        w, h = FOOTPRINTS.get(name, (1, 1))
        if name in (BENCH, TABLE_BENCH):
            return [(x - 1, y), (x + w, y)]
        if name == BENCH_FROM_LEFT:
            return [(x - 1, y)]
        if name == BENCH_FROM_RIGHT:
            return [(x + 1, y)]
        if name == STATUE:
            return [(x, y + 1)]
        if name == TELESCOPE:
            return [(x - 1, y), (x + 1, y), (x, y - 1)]
        return [(x + i, y + h) for i in range(w)] if h > 1 else []

    def try_feature(self, name, x, y, area, reserved):
        w, h = FOOTPRINTS.get(name, (1, 1))
        cells = [(x + i, y + j) for i in range(w) for j in range(h)]
        needs = self.approach(name, x, y)
        if any(c not in area or c in reserved or c in self.taken for c in cells):
            return False
        if any(c not in self.ground or c in self.taken for c in needs):
            return False
        if any(c in cells for c in needs):
            return False
        self.put(name, x, y)
        reserved.update(cells)
        reserved.update(needs)
        return True

    def features(self, area, reserved, wanted):
        """Places each wanted (name, x, y) at the nearest free spot along its row."""
        placed = []
        xs = [c[0] for c in area]
        for name, x, y in wanted:
            for shift in sorted(range(min(xs) - x, max(xs) - x + 1), key=lambda s: (abs(s), s)):
                if self.try_feature(name, x + shift, y, area, reserved):
                    placed.append(name)
                    break
        return placed

    def park(self, x0, x1, y0, path_x, wanted):
        """Ground from x0 to x1 on rows y0 .. y0 + PARK_ROWS - 1. Features stand along the top and
        bottom rows (two-row ones reach into the second); the third row stays clear, and so does the
        way through, so every cell stays reachable."""
        area = set()
        for y in range(y0, y0 + PARK_ROWS):
            for x in range(x0, x1 + 1):
                self.lay((x, y))
                area.add((x, y))
        reserved = {(path_x, y) for y in range(y0 - 1, y0 + PARK_ROWS + 1)}
        reserved |= {(x, y0 + 2) for x in range(x0, x1 + 1)}
        return self.features(area, reserved,
                             [(n, x0 + dx if dx >= 0 else x1 + dx + 1, y0 + dy) for n, dx, dy in wanted])

    def fence(self):
        ring = set()
        for (x, y) in self.ground:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    c = (x + dx, y + dy)
                    if self.is_free(c):
                        ring.add(c)
        for c in sorted(ring, key=lambda c: (c[1], c[0])):
            self.taken[c] = FENCE
            self.things.append((FENCE, c[0], c[1]))


FRONT_GARDEN = [(PLANTS[0], 0, 0), (BENCH, 5, 0), (STATUE, -1, 0), (FIR, 0, 2), (BIRD_BATH, -1, 2)]
PARK_SETS = [
    [(TREE, 0, 0), (BIRD_BATH, 3, 0), (PLANTS[2], 6, 0), (BENCH, 8, 0), (GARDEN_TABLE, 12, 0),
     (TOPIARY_HEAD, 16, 0), (TOPIARY_TAIL, 17, 0), (FIR, -1, 0), (SANDPIT, -4, 0),
     (TELESCOPE, 2, 3), (WATERING_CAN, 6, 3), (BIRD_TABLE, 9, 3), (TABLE_BENCH, 12, 3), (PLANTS[3], -2, 3)],
    [(GARDEN_TABLE, 2, 0), (TABLE_BENCH, 2, 3), (WATERING_CAN, 6, 0), (BIRD_TABLE, 7, 3), (FIR, 0, 0),
     (TREE, -1, 0), (PLANTS[4], 9, 0), (BENCH_FROM_LEFT, 12, 0)],
    [(TREE, 0, 0), (FIR, 2, 0), (FIR, 4, 3), (BENCH_FROM_RIGHT, 7, 0), (PLANTS[5], 9, 3), (BIRD_BATH, -1, 3),
     (TOPIARY_HEAD, 11, 0), (TOPIARY_TAIL, 12, 0)],
    [(BENCH, 1, 0), (TREE, 4, 0), (PLANTS[0], 6, 3), (PLANTS[2], 8, 3), (FIR, -1, 0), (SANDPIT, 10, 0)],
]


def build(levels):
    garden = Garden(levels)
    garden.place()
    rows = garden.rows
    first = rows[0]
    l0 = first[0]

    # Level 0's gate, in its bottom border, above which the player first stands.
    spawn = l0.spawn()
    gate_col = garden.bottom_door_column(l0, spawn[0] if spawn and spawn[1] == l0.h - 2 else None)
    if gate_col is None:
        sys.exit("level 0 has no cell for its gate")
    gate = garden.door(l0, gate_col, l0.h - 1, "exit")

    # The front garden below level 0, beside level 1, reached through level 1's left border.
    front_right = first[1].x - 1 if len(first) > 1 else l0.x + l0.w - 1
    for y in range(ROW0_BOTTOM + 1, NIGHT_LIMIT):
        for x in range(l0.x, front_right + 1):
            garden.lay((x, y))
    if len(first) > 1:
        l1 = first[1]
        door_rows = [y for y in range(max(ROW0_BOTTOM + 1, l1.y + 1), min(NIGHT_LIMIT, l1.y + l1.h - 1))
                     if l1.char(0, y - l1.y) == "#" and l1.char(1, y - l1.y) in FLOOR_CHARS]
        y = garden.pick(door_rows, ROW0_BOTTOM + 2)
        if y is None:
            sys.exit("level 1 has no cell for its entrance from the front garden")
        garden.door(l1, 0, y - l1.y, "entrance_vertical_closed")
    front = {c for c in garden.ground if c[1] > ROW0_BOTTOM}
    garden.front = front
    reserved = {(gate[0], y) for y in range(gate[1] + 1, NIGHT_LIMIT)}
    reserved |= {(x, ROW0_BOTTOM + 2) for x in range(l0.x, front_right + 1)}
    for (name, x, y) in garden.things:
        if name.startswith("entrance"):
            reserved |= {(x - 1, y), (x - 2, y)}
    garden.placed = garden.features(front, reserved, [(n, (l0.x + dx) if dx >= 0 else (front_right + dx + 1),
                                                       ROW0_BOTTOM + 1 + dy) for n, dx, dy in FRONT_GARDEN])

    # Rooms side by side, then down to the next row through a park.
    parks = list(PARK_SETS)
    for r, row in enumerate(rows):
        for a, b in zip(row, row[1:]):
            left, right = (a, b) if a.x < b.x else (b, a)
            garden.join_side_by_side(left, right)
        if r + 1 < len(rows):
            upper, lower = row[-1], rows[r + 1][0]
            x = garden.join_above_below(upper, lower, None)
            strip_top = max(l.y + l.h for l in row)
            park_y = strip_top + 1
            left = min(l.x for l in row + rows[r + 1]) - 1
            right = max(l.x + l.w for l in row + rows[r + 1])
            if r == 0:
                left = front_right + 3
            # A park of PARK_WIDTH cells around the way down, reaching into the garden's width.
            x0 = max(left, min(x - 3, right - PARK_WIDTH + 1) if x > (left + right) // 2 else x - PARK_WIDTH + 4)
            x0 = max(left, x0 if x > (left + right) // 2 else x - 3)
            x1 = min(right, x0 + PARK_WIDTH - 1)
            if x > (left + right) // 2:
                x1 = min(right, x + 3)
                x0 = max(left, x1 - PARK_WIDTH + 1)
            garden.placed += garden.park(x0, x1, park_y, x, parks[r % len(parks)])

    # The final gate, in the last room's bottom border, with a little way out beyond it.
    last = rows[-1][-1]
    col = garden.bottom_door_column(last)
    if col is None:
        sys.exit("the last level has no cell for the final gate")
    final_gate = garden.door(last, col, last.h - 1, "exit")
    garden.lay((final_gate[0], final_gate[1] + 1))
    garden.lay((final_gate[0], final_gate[1] + 2))
    return garden, gate, final_gate


def arch_spot(garden):
    """Three cells in a row, each outside the paths, with hedge-able cells below: the topiary arch for
    the dream's way out, its opening in the middle."""
    for (x, y) in sorted(garden.ground, key=lambda c: (-c[1], c[0])):
        if y <= NIGHT_LIMIT:
            continue
        row = [(x + i, y + 1) for i in range(3)]
        below = [(x + i, y + 2) for i in range(3)]
        if all(garden.is_free(c) for c in row + below) and all((c[0], c[1] - 1) in garden.ground for c in row):
            return x, y + 1
    return None


def write(garden, path, night):
    lines = ["LAYOUT VERSION 1", ""]
    for level in garden.levels:
        lines.append("%d,%d" % (level.x, level.y))
    lines.append("")
    for (x, y), floor in sorted(garden.ground.items(), key=lambda item: (item[0][1], item[0][0])):
        lines.append("%s,%d,%d" % (floor, x, y))
    for name, x, y in garden.things:
        if night:
            name = {PLANTS[0]: NIGHT_PLANT, BIRD_BATH: NIGHT_BIRD_BATH}.get(name, name)
        lines.append("%s,%d,%d" % (name, x, y))
    if night:
        for name, x, y in garden.features_night:
            lines.append("%s,%d,%d" % (name, x, y))
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--levels", default=os.path.join(ROOT, "assets", "data", "levels.txt"))
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "data"))
    args = parser.parse_args()
    garden, gate, final_gate = build(read_levels(args.levels))

    # The dream's way out: a topiary arch standing in the hedges below a park, with hedge in its
    # opening and below it (the dream walks on what the garden fences with).
    spot = arch_spot(garden)
    if spot is None:
        sys.exit("no room for the topiary arch")
    ax, ay = spot
    garden.put(ARCH_LEFT, ax, ay, floor_under=False)
    garden.put(FENCE, ax + 1, ay, floor_under=False)
    garden.put(ARCH_RIGHT, ax + 2, ay, floor_under=False)
    for i in range(3):
        garden.put(FENCE, ax + i, ay + 1, floor_under=False)
    garden.fence()

    # A dream sign: it stands on park ground (the garden itself skips signs, so the night garden
    # keeps its lawn there) away from the front garden.
    front = garden.front
    spots = [c for c in sorted(garden.ground, key=lambda c: (c[1], c[0]))
             if all((c[0] + i, c[1] + j) in garden.ground and (c[0] + i, c[1] + j) not in garden.taken
                    and (c[0] + i, c[1] + j) not in front for i in range(2) for j in range(2))]
    if spots:
        garden.features_night.append((SIGN, spots[0][0], spots[0][1]))

    write(garden, os.path.join(args.out, "layout.txt"), night=False)
    write(garden, os.path.join(args.out, "layout_dream.txt"), night=True)
    print("placed %d levels; gate %s; final gate %s" % (len(garden.levels), gate, final_gate))


if __name__ == "__main__":
    main()
