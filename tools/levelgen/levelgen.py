#!/usr/bin/env python3
"""Writes the shipped level chunks (assets/levels/*.tmx), the tileset they all
name (chunks.tsx, with its picture chunks.png: see tileset.py) and the "levels"
section of assets/gamedata.json.

The TMX files are the source of truth a designer edits in Tiled; this script
only produced the first version of each.

    python3 tools/levelgen/levelgen.py --check [--out DIR]
    python3 tools/levelgen/levelgen.py --write [--force] [--out DIR]

--check only verifies, for every chunk on disk, that it has the size of the
first chunk of the "levels" section, that its borders sit at the common entry
height and that a hero who runs, jumps and climbs can cross it, and that the
"levels" section lists exactly the chunk files on disk.

--write writes every generated chunk (same seeds, same output), the tileset
and its picture and the "levels" section, but never over a file a designer has
edited: a manifest beside the chunks (MANIFEST_NAME) keeps a digest of each
file as the script last wrote it, and a file that matches neither that digest
nor the new output is left alone and named; nothing at all is written then.
--force writes over such files too. Without a manifest, only files that
already hold exactly the new output count as unedited.

--out DIR works on DIR/levels and DIR/gamedata.json instead of the source
tree's assets (tests point it at a copy). Unknown arguments are an error
(exit 2) and write nothing.

Chunk geometry: 20 columns x 26 rows of 64-pixel cells, row 0 at the top; in
the world a chunk is 20 x 63 = 1260 units wide (about one screen), so a hero
at 1000 units/s goes through about 48 chunks a minute. Every chunk enters and
leaves with its ground surface at row ENTRY_ROW (solid from there to the
bottom) over its two first and two last columns, so any two chunks join.
Row ENTRY_ROW is about 1070 units up, a little under the hero's base height of
1300, so the walls rise up to 8 rows above it and 17 rows of destructible
ground lie under it, with rock and metal spread to the bottom (more of it, and
more metal, the deeper); a hole goes through the whole depth. The world above
row 0 is open air.

Hero reach with the shipped player values (gravity 50 m/s^2, 32 units a metre,
jump impulse 440 on about 23.5 kg, top speed 20 m/s): a jump rises about 1.7
cells and carries about 7 cells at full speed; walls of any height are climbed
(auto-climb), so holes through the ground are kept at 4 cells or less with
level edges, landings stay flat, and nothing overhangs a climb.

Vehicle chunks ("jetpack", "car") are never placed on their own: while the
hero rides, the streamer copies their cells over the part of the ordinary
chunks that is still off-screen (cells matched by index) and swaps the objects.
So they have the same size, and their ground stays at the entry height
wherever the vehicle needs it, which keeps the seam with whatever ordinary
ground is still on screen as small as possible:
- car: the jeep and the motorbike cannot climb and lose life while their
  bumper presses a wall, so the road is flat at the entry height from border
  to border, without holes; the danger comes from enemies on the road and on
  ledges above it, barrels and mines.
- jetpack: the jetpack keeps the hero at about the entry height (its ceiling,
  about 1100 units up, lies just above it), so the ground falls away under
  him instead: a canyon three to five rows deep between the entry ledges,
  with pillars rising from its floor to just under the entry height and a
  short hole or two through it; drones fill the air. On foot (the jetpack
  destroyed) it is an ordinary crossable chunk: he drops in and climbs out.
"""
import argparse
import hashlib
import json
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tileset  # noqa: E402  (beside this script)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS_DIR = os.path.join(ROOT, "assets")
# Set by main() from --out (default: the source tree's assets).
LEVELS_DIR = os.path.join(ASSETS_DIR, "levels")
GAMEDATA = os.path.join(ASSETS_DIR, "gamedata.json")
# Digests of the files as this script last wrote them, beside the chunks.
MANIFEST_NAME = "levelgen-manifest.json"
# The manifest's name for the "levels" section of gamedata.json (the rest of
# that file is not the script's).
LEVELS_SECTION_KEY = "gamedata.json#levels"

W, H, T = 20, 26, 64
ENTRY_ROW = 9           # surface row at both borders (about 1070 units up: deep ground below)
MIN_SURFACE_ROW = 1     # highest ground allowed
MAX_SURFACE_ROW = 10    # lowest ground allowed
MAX_HOLE = 4            # widest hole through the ground the hero can jump
LANDING = 3             # flat columns after a hole
PLATFORM_CLEARANCE = 3  # free rows between a surface and a floating platform above it
CAR_CLEARANCE = 4       # free rows above the road under a ledge (jeep and rider)
TOP_BAND = 4            # rows of ground under the surface the hero digs through most
CANYON_DEPTH = (3, 4)   # rows the floor of a jetpack chunk's canyon lies under the entry height
PILLAR_TOP_ROW = ENTRY_ROW + 1  # highest top of a pillar in that canyon (under the flight)

GROUND, ROCK, METAL, CRATE = 1, 2, 3, 4
SOLDIER, HEAVY, GRENADIER, WALKER, DRONE, KAMIKAZE = 101, 102, 103, 111, 121, 131
CRATE_EL, PLANK, BARREL, MINE, METAL_CRATE = 201, 202, 203, 204, 205
BOX_LIFE, BOX_AMMO, BOX_VEHICLE, BOX_WEAPON = 301, 302, 303, 304


# Ordinary chunks, indexed by difficulty 0 (the title's demo run) to 5. With
# 20 columns there is room for one or two holes at most, so difficulty shows
# in their width, in the height of the walls, in the hard blocks and in the
# enemies and explosives.
MAX_STEP = [1, 2, 3, 4, 5, 6]                 # tallest single step of the ground (cells)
MIN_WALL = [0, 1, 2, 3, 4, 5]                 # every chunk climbs a wall at least this tall
HOLES = [(0, 0), (0, 1), (1, 1), (1, 1), (1, 2), (1, 2)]
HOLE_WIDTH = [(0, 0), (2, 2), (2, 3), (3, 3), (3, 4), (4, 4)]
HARD_BLOCKS = [0, 4, 7, 11, 15, 22]           # rock and metal blocks in the ground
METAL_SHARE = [0.0, 0.0, 0.15, 0.3, 0.4, 0.5]
CRATE_STACKS = [0, 1, 1, 1, 2, 2]
PLATFORMS = [(0, 0), (0, 1), (0, 1), (0, 2), (1, 2), (1, 2)]
ENEMIES = [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5), (5, 6)]
ENEMY_POOL = [
    [SOLDIER],
    [SOLDIER, SOLDIER, WALKER],
    [SOLDIER, HEAVY, WALKER, DRONE],
    [SOLDIER, HEAVY, GRENADIER, WALKER, DRONE, KAMIKAZE],
    [HEAVY, GRENADIER, WALKER, DRONE, KAMIKAZE],
    [HEAVY, GRENADIER, WALKER, DRONE, KAMIKAZE, KAMIKAZE],
]
ELEMENTS = [(1, 1), (1, 1), (1, 2), (2, 2), (2, 3), (3, 3)]
ELEMENT_POOL = [
    [CRATE_EL, PLANK],
    [CRATE_EL, PLANK, BARREL],
    [CRATE_EL, PLANK, BARREL, METAL_CRATE],
    [CRATE_EL, BARREL, BARREL, MINE, METAL_CRATE],
    [BARREL, BARREL, MINE, METAL_CRATE],
    [BARREL, BARREL, BARREL, MINE, MINE, METAL_CRATE],
]
CHUNKS_PER_DIFFICULTY = 6
VEHICLE_CHUNKS = 4      # of each vehicle kind, intensity 1 to 4


# --------------------------------------------------------------------------
# terrain

class Chunk:
    def __init__(self, name, difficulty, kind):
        self.name = name
        self.difficulty = difficulty
        self.kind = kind  # "run", "jetpack", "car"
        self.plain = [[0] * W for _ in range(H)]
        self.back = [[0] * W for _ in range(H)]
        self.enemies, self.boxes, self.elements = [], [], []
        self.used_spots = set()  # (column, row) cells that already hold a standing object


def lay_ground(chunk, prof):
    """Solid ground from each column's surface row down, with background blocks
    behind it so blasted holes show a wall."""
    for c in range(W):
        for row in range(H):
            chunk.plain[row][c] = GROUND if row >= prof[c] else 0
            chunk.back[row][c] = 1 if row >= prof[c] and prof[c] < H else 0


def run_profile(rng, d, holes):
    """Surface row per column (H for a hole) of an ordinary chunk: flat
    stretches of three to five columns joined by steps, with exactly the
    given holes (widths) and, above difficulty 0, one wall of at least
    MIN_WALL[d] cells; None when they did not fit."""
    prof = [ENTRY_ROW] * W
    low = ENTRY_ROW - 1 if d == 0 else MIN_SURFACE_ROW
    features = [("hole", w) for w in holes]
    if MIN_WALL[d] > 0:
        features.insert(rng.randint(0, len(features)), ("wall", MIN_WALL[d]))

    def cost(f):
        return f[1] + LANDING if f[0] == "hole" else 3

    def plateau(start, length, row):
        for c in range(start, start + length):
            prof[c] = row

    col, cur = 2, ENTRY_ROW
    while col < W - 2:
        room = (W - 2) - col
        need = sum(cost(f) for f in features)
        if need > room:
            return None
        if features and (room - need < 3 or rng.random() < 0.5):
            kind, size = features[0]
            if kind == "hole":
                if col < 3:
                    col += 1  # take off from the flat entry
                    continue
                features.pop(0)
                for c in range(col, col + size):
                    prof[c] = H
                col += size
                # the landing may sit a row lower than the take-off, never higher
                if cur < MAX_SURFACE_ROW and rng.random() < 0.3:
                    cur += 1
                plateau(col, LANDING, cur)
                col += LANDING
                continue
            if cur - size < low:
                if room - need < 3:
                    return None
                cur = min(MAX_SURFACE_ROW, cur + rng.randint(2, 4))  # go down first
                plateau(col, 3, cur)
                col += 3
                continue
            features.pop(0)
            length = min(rng.randint(3, 4), room - sum(cost(f) for f in features))
            cur = max(low, cur - rng.randint(size, max(size, MAX_STEP[d])))
            plateau(col, length, cur)
            col += length
            continue
        rest = room - need
        if rest < 3:
            plateau(col, rest, cur)  # stretch the last flat up to the exit
            col += rest
            continue
        length = min(rng.randint(3, 5 + (d >= 4)), rest)
        step = rng.randint(1, MAX_STEP[d])
        # lean back toward the entry height so the exit step stays reasonable
        down = rng.random() < (0.5 if cur >= ENTRY_ROW - 2 else 0.75)
        cur = min(MAX_SURFACE_ROW, max(low, cur + step if down else cur - step))
        plateau(col, length, cur)
        col += length
    if features:
        return None
    for c in (0, 1, W - 2, W - 1):
        prof[c] = ENTRY_ROW
    return prof


def add_hard_blocks(chunk, rng, count, metal_share):
    """Rock and metal in the ground: `count` blocks in the TOP_BAND rows under
    the surface, where the hero digs and shoots most, and twice as many in the
    deep ground below, denser and more often metal the deeper they sit."""
    surf = surface_of(chunk.plain)
    for _ in range(count):
        c = rng.randint(2, W - 3)
        if surf[c] >= H:
            continue
        row = rng.randint(surf[c], min(H - 1, surf[c] + TOP_BAND - 1))
        chunk.plain[row][c] = METAL if rng.random() < metal_share else ROCK
    for _ in range(2 * count):
        c = rng.randint(2, W - 3)
        top = surf[c] + TOP_BAND
        if top >= H:
            continue
        depth = rng.triangular(0.0, 1.0, 1.0)  # 0 just under the band, 1 the bottom row
        row = min(H - 1, top + int(depth * (H - top)))
        share = min(0.9, metal_share + 0.3 * depth)
        chunk.plain[row][c] = METAL if rng.random() < share else ROCK


def add_metal_wall(chunk, rng):
    """Faces the tallest climb with metal: it must be climbed, not shot."""
    surf = surface_of(chunk.plain)
    best, best_up = None, 1
    for c in range(3, W - 2):
        if surf[c] < H and surf[c - 1] < H and surf[c - 1] - surf[c] > best_up:
            best, best_up = c, surf[c - 1] - surf[c]
    if best is not None and rng.random() < 0.7:
        for row in range(surf[best], min(H, surf[best] + 3)):
            chunk.plain[row][best] = METAL


def add_crates(chunk, rng, count, max_height):
    surf = surface_of(chunk.plain)
    cols = [c for c in range(4, W - 3)
            if surf[c] < H and surf[c - 1] == surf[c] == surf[c + 1]
            and all(surf[x] < H for x in range(c - 3, c + 3))]
    rng.shuffle(cols)
    used = []
    for c in cols:
        if len(used) == count:
            break
        if any(abs(c - u) < 4 for u in used):
            continue
        height = rng.randint(1, max_height)
        for k in range(1, height + 1):
            if surf[c] - k >= MIN_SURFACE_ROW:
                chunk.plain[surf[c] - k][c] = CRATE
        used.append(c)


def add_platforms(chunk, rng, count, clearance, min_row=1, max_row=H):
    surf = surface_of(chunk.plain)
    for _ in range(count):
        length = rng.randint(3, 5)
        c0 = rng.randint(4, W - 3 - length)
        cols = range(c0 - 2, c0 + length + 2)
        if any(surf[c] >= H for c in range(c0, c0 + length)):
            continue
        highest = min(surf[c] for c in cols if surf[c] < H)
        # rows already holding a block over the span (another platform)
        top_block = min([r for c in cols for r in range(H) if chunk.plain[r][c] != 0 and r < surf[c]] + [H])
        row = min(highest, top_block) - clearance - 1
        row = min(row, max_row)
        if row < min_row:
            continue
        for c in range(c0, c0 + length):
            chunk.plain[row][c] = GROUND


# --------------------------------------------------------------------------
# objects

def object_xy(col, surface_row):
    # Tiled stores a tile object by its bottom-left corner, y down.
    return col * T, surface_row * T


def stand_spots(chunk):
    """(column, row) where an object can be drawn standing on the block at row:
    objects land about one column left of where Tiled draws them, so the
    column and the two left of it share one flat top with two free rows
    above (the open sky above row 0 counts); on the ground, no hole from two
    columns left to one right."""
    surf = surface_of(chunk.plain)
    p = chunk.plain
    spots = []
    for c in range(3, W - 2):
        for r in range(1, H):
            # the world above the top row is open air
            if not all(p[r][x] != 0 and p[r - 1][x] == 0 and (r < 2 or p[r - 2][x] == 0) for x in range(c - 2, c + 1)):
                continue
            if r == surf[c] and any(surf[x] >= H for x in range(c - 2, c + 2)):
                continue
            spots.append((c, r))
    return spots


def air_spot(chunk, rng):
    """A cell for a flying enemy: three rows above the ground, free around
    (row 0 at the highest: the sky above the chunk is open)."""
    surf = surface_of(chunk.plain)
    cols = [c for c in range(3, W - 2) if ("air", c) not in chunk.used_spots]
    rng.shuffle(cols)
    for c in cols:
        top = min(min(r for r in range(H) if chunk.plain[r][x] != 0 or r == H - 1) for x in (c - 1, c, c + 1))
        row = top - 3 - rng.randint(0, 1)
        if row < 0:
            continue
        if all(chunk.plain[r][x] == 0 for r in range(max(0, row - 1), min(H, row + 2)) for x in (c - 1, c, c + 1)):
            if surf[c] < H or row < ENTRY_ROW:
                return c, row
    return None


def place_standing(chunk, rng, spots, gid, group, prefer_platform=False):
    free = [s for s in spots if s not in chunk.used_spots]
    if prefer_platform:
        surf = surface_of(chunk.plain)
        high = [s for s in free if s[1] < surf[s[0]]]
        free = high or free
    if not free:
        return False
    c, r = rng.choice(free)
    chunk.used_spots.add((c, r))
    group.append((gid,) + object_xy(c, r))
    return True


def place_flying(chunk, rng, gid):
    spot = air_spot(chunk, rng)
    if spot is None:
        return False
    chunk.used_spots.add(("air", spot[0]))
    chunk.enemies.append((gid,) + object_xy(*spot))
    return True


def place_enemies(chunk, rng, count, pool, spots):
    """Enemies drawn from pool; where the ground has no standing room left and
    the pool has drones, a drone takes the place of a walker."""
    for _ in range(count):
        gid = rng.choice(pool)
        if gid == DRONE:
            if not place_flying(chunk, rng, gid):
                return False
        elif not place_standing(chunk, rng, spots, gid, chunk.enemies, gid in (SOLDIER, GRENADIER)):
            if DRONE not in pool or not place_flying(chunk, rng, DRONE):
                return False
    return True


def place_elements(chunk, rng, count, pool, spots):
    for _ in range(count):
        if not place_standing(chunk, rng, spots, rng.choice(pool), chunk.elements):
            return False
    return True


def place_box(chunk, rng, spots, gid):
    return not gid or place_standing(chunk, rng, spots, gid, chunk.boxes)


# --------------------------------------------------------------------------
# chunk kinds

def tallest_wall(plain):
    surf = surface_of(plain)
    up = 0
    for c in range(1, W):
        if surf[c] < H and surf[c - 1] < H:
            up = max(up, surf[c - 1] - surf[c])
    return up


def make_run(rng, name, d, box):
    lo, hi = HOLES[d]
    n_holes = rng.randint(lo, hi)
    holes = [rng.randint(*HOLE_WIDTH[d]) for _ in range(n_holes)]
    prof = run_profile(rng, d, holes)
    if prof is None:
        return None
    chunk = Chunk(name, d, "run")
    lay_ground(chunk, prof)
    add_hard_blocks(chunk, rng, HARD_BLOCKS[d], METAL_SHARE[d])
    add_crates(chunk, rng, CRATE_STACKS[d], min(3, 1 + d // 2))
    if d >= 3:
        add_metal_wall(chunk, rng)
    add_platforms(chunk, rng, rng.randint(*PLATFORMS[d]), PLATFORM_CLEARANCE)
    if tallest_wall(chunk.plain) < MIN_WALL[d]:
        return None
    spots = stand_spots(chunk)
    # what needs the ground first; enemies may take to the air
    if not place_box(chunk, rng, spots, box):
        return None
    if not place_elements(chunk, rng, rng.randint(*ELEMENTS[d]), ELEMENT_POOL[d], spots):
        return None
    if not place_enemies(chunk, rng, rng.randint(*ENEMIES[d]), ENEMY_POOL[d], spots):
        return None
    return chunk


def make_car(rng, name, level):
    """Flat road at the entry height, no holes: hard blocks under it, ledges
    high above it, enemies to run over and explosives to dodge."""
    chunk = Chunk(name, level, "car")
    lay_ground(chunk, [ENTRY_ROW] * W)
    add_hard_blocks(chunk, rng, 4 + 3 * level, 0.2 * level)
    add_platforms(chunk, rng, rng.randint(1, 2), CAR_CLEARANCE, min_row=4)
    spots = stand_spots(chunk)
    surf = surface_of(chunk.plain)
    ledges = [s for s in spots if s[1] < surf[s[0]]]
    road = [s for s in spots if s[1] == surf[s[0]]]
    # gunners on the ledges, runners and robots on the road, a drone later on
    if ledges and not place_standing(chunk, rng, ledges, rng.choice([SOLDIER, GRENADIER]), chunk.enemies):
        return None
    if not place_enemies(chunk, rng, 1 + (level + 1) // 2, [SOLDIER, WALKER, KAMIKAZE, KAMIKAZE], road):
        return None
    if level >= 2 and not place_enemies(chunk, rng, 1, [DRONE], road):
        return None
    props = {1: [BARREL, CRATE_EL], 2: [BARREL, CRATE_EL, PLANK], 3: [BARREL, BARREL, MINE],
             4: [BARREL, BARREL, MINE, CRATE_EL]}[level]
    for gid in props:
        if not place_standing(chunk, rng, road, gid, chunk.elements):
            return None
    if not place_box(chunk, rng, road, BOX_AMMO if level % 2 else BOX_LIFE):
        return None
    return chunk


def jetpack_profile(rng, level):
    """A canyon under the flight: the ground leaves the entry ledge for a
    floor CANYON_DEPTH rows lower, with pillars that rise from it to just under
    the entry height and a short hole or two through it, and climbs back to the
    entry height before the far border. The jetpack never lifts the hero much
    above the entry height (its ceiling, about 1100 units up, lies just over
    it), so what it flies over must stay below; on foot the canyon is climbed
    out of like any wall."""
    floor = ENTRY_ROW + rng.randint(*CANYON_DEPTH) + (1 if level >= 3 else 0)
    prof = [ENTRY_ROW] * W
    first, last = 3, W - 4  # canyon columns (the ledges keep three columns each side)
    for c in range(first, last + 1):
        prof[c] = floor
    col = first + 1
    holes = 0
    while col < last - 1:
        col += rng.randint(1, 3)
        if col >= last - 1:
            break
        if holes < (1 if level < 3 else 2) and rng.random() < 0.4 and col + 3 + LANDING <= last:
            width = rng.randint(2, 3)
            for c in range(col, col + width):
                prof[c] = H
            col += width + LANDING
            holes += 1
            continue
        width = min(rng.randint(1, 2), last - col)
        if width < 1:
            break
        top = rng.randint(PILLAR_TOP_ROW, floor - 1)
        for c in range(col, col + width):
            prof[c] = top
        col += width
    return prof


def make_jetpack(rng, name, level):
    chunk = Chunk(name, level, "jetpack")
    prof = jetpack_profile(rng, level)
    if sum(1 for c in range(W) if ENTRY_ROW + 2 < prof[c] < H) < 6:
        return None  # no canyon to fly over
    lay_ground(chunk, prof)
    add_hard_blocks(chunk, rng, 3 + 2 * level, 0.15 * level)
    spots = stand_spots(chunk)
    if not place_enemies(chunk, rng, 2 + level // 2, [DRONE, DRONE, SOLDIER], spots):
        return None
    if level >= 2 and not place_enemies(chunk, rng, 1, [DRONE, GRENADIER], spots):
        return None
    if not place_elements(chunk, rng, 2, [BARREL, BARREL, CRATE_EL] + [MINE] * (level >= 3), spots):
        return None
    if not place_box(chunk, rng, spots, BOX_AMMO):
        return None
    return chunk


def make_chunk(name, difficulty, kind, seed, box=0):
    rng = random.Random(seed)
    for _attempt in range(2000):
        if kind == "car":
            chunk = make_car(rng, name, difficulty)
        elif kind == "jetpack":
            chunk = make_jetpack(rng, name, difficulty)
        else:
            chunk = make_run(rng, name, difficulty, box)
        if chunk is not None and not check_crossable(chunk.plain):
            return chunk
    raise SystemExit("could not make a crossable chunk " + name)


# --------------------------------------------------------------------------
# checks (also run on the files on disk with --check)

def surface_of(plain):
    """Top solid row of the ground connected to the bottom, per column (H = hole)."""
    surf = []
    for c in range(W):
        row = H
        while row - 1 >= 0 and plain[row - 1][c] != 0:
            row -= 1
        surf.append(row)
    return surf


def check_crossable(plain):
    problems = []
    surf = surface_of(plain)
    for c in (0, 1, W - 2, W - 1):
        if surf[c] != ENTRY_ROW:
            problems.append("border column %d has its surface at row %d, not %d" % (c, surf[c], ENTRY_ROW))
        if any(plain[r][c] != 0 for r in range(0, ENTRY_ROW)):
            problems.append("border column %d has blocks above the entry height" % c)
    c = 0
    while c < W:
        if surf[c] >= H:
            start = c
            while c < W and surf[c] >= H:
                c += 1
            width = c - start
            if width > MAX_HOLE:
                problems.append("hole of %d columns at column %d" % (width, start))
            if start == 0 or c >= W:
                problems.append("hole touches a border at column %d" % start)
            elif surf[c] < surf[start - 1]:
                problems.append("hole at column %d lands against a wall" % start)
            elif c + 2 < W and not (surf[c] == surf[c + 1] == surf[c + 2]):
                problems.append("hole at column %d has no flat landing" % start)
            continue
        c += 1
    # headroom: a hero standing or climbing needs two free rows above the
    # surface of his column and of the next one
    for c in range(W):
        top = surf[c]
        if top >= H:
            continue
        for cc in (c, c + 1):
            if cc >= W:
                continue
            for r in range(max(0, min(top, surf[cc]) - PLATFORM_CLEARANCE + 1), min(top, surf[cc])):
                if plain[r][cc] != 0:
                    problems.append("no headroom above column %d (block at row %d, column %d)" % (c, r, cc))
    return problems


# --------------------------------------------------------------------------
# output

def csv(grid):
    lines = []
    for r, row in enumerate(grid):
        line = ",".join(str(v) for v in row)
        lines.append(line + ("," if r < H - 1 else ""))
    return "\n".join(lines)


def tmx(chunk):
    out = []
    next_id = 1
    groups = []
    for group, objs in (("ennemis", chunk.enemies), ("boxes", chunk.boxes), ("elements", chunk.elements)):
        lines = []
        for gid, x, y in objs:
            lines.append('  <object id="%d" gid="%d" x="%d" y="%d" width="%d" height="%d"/>' % (next_id, gid, x, y, T, T))
            next_id += 1
        groups.append((group, lines))
    out.append('<?xml version="1.0" encoding="UTF-8"?>')
    out.append('<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
               'width="%d" height="%d" tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="6" nextobjectid="%d">'
               % (W, H, T, T, next_id))
    out.append(' <properties>')
    out.append('  <property name="difficulty" type="int" value="%d"/>' % chunk.difficulty)
    out.append('  <property name="kind" value="%s"/>' % chunk.kind)
    out.append(' </properties>')
    out.append(tileset.tmx_reference())  # the kinds of the tile ids, in one file beside the chunks
    out.append(' <layer id="1" name="plain_back" width="%d" height="%d">' % (W, H))
    out.append('  <data encoding="csv">')
    out.append(csv(chunk.back))
    out.append('</data>')
    out.append(' </layer>')
    out.append(' <layer id="2" name="plain" width="%d" height="%d">' % (W, H))
    out.append('  <data encoding="csv">')
    out.append(csv(chunk.plain))
    out.append('</data>')
    out.append(' </layer>')
    for i, (group, lines) in enumerate(groups):
        out.append(' <objectgroup id="%d" name="%s">' % (3 + i, group))
        out.extend(lines)
        out.append(' </objectgroup>')
    out.append('</map>')
    return "\n".join(out) + "\n"


def box_for(d, i):
    """Box of the i-th chunk (from 1) of difficulty d: ammunition in the demo,
    then a spread of weapons, lives and vehicles (one vehicle box in every six
    chunks, two at the top difficulties) and a chunk without a box."""
    if d == 0:
        return BOX_AMMO
    return {1: BOX_AMMO, 2: BOX_WEAPON, 3: BOX_VEHICLE, 4: BOX_LIFE if d >= 3 else BOX_AMMO, 5: 0,
            6: BOX_VEHICLE if d >= 4 else BOX_WEAPON}[i]


def chunk_list():
    """(name, difficulty, kind, seed, box) of every generated chunk; for the
    vehicle chunks the difficulty is their intensity, 1 to 4."""
    chunks = []
    seed = 1000
    for i in range(1, CHUNKS_PER_DIFFICULTY + 1):
        chunks.append(("start_%02d" % i, 0, "run", box_for(0, i)))
    names = {1: "easy", 2: "medium", 3: "hard", 4: "harder", 5: "hardest"}
    for d in range(1, 6):
        for i in range(1, CHUNKS_PER_DIFFICULTY + 1):
            chunks.append(("%s_%02d" % (names[d], i), d, "run", box_for(d, i)))
    for kind in ("jetpack", "car"):
        for i in range(1, VEHICLE_CHUNKS + 1):
            chunks.append(("%s_%02d" % (kind, i), i, kind, 0))
    return [(n, d, k, seed + i * 17, box) for i, (n, d, k, box) in enumerate(chunks)]


def levels_section(chunks):
    groups = {}
    for name, d, kind, _seed, _box in chunks:
        key = {"run": str(d), "jetpack": "jetpack", "car": "car"}[kind]
        groups.setdefault(key, []).append("levels/%s.tmx" % name)
    keys = [str(d) for d in range(6)] + ["jetpack", "car"]
    lines = ['"levels": {']
    for i, key in enumerate(keys):
        names = groups[key]
        lines.append('    "%s": [' % key)
        for j, n in enumerate(names):
            lines.append('        "%s"%s' % (n, "," if j < len(names) - 1 else ""))
        lines.append("    ]%s" % ("," if i < len(keys) - 1 else ""))
    lines.append("},")
    return "\n".join(lines)


LEVELS_SECTION_RE = re.compile(r'"levels": \{.*?\n\},', re.S)


def current_levels_section(text):
    """The "levels" section as it stands in the text of gamedata.json, or None."""
    m = LEVELS_SECTION_RE.search(text)
    return m.group(0) if m else None


def with_levels_section(text, section):
    new, count = LEVELS_SECTION_RE.subn(lambda m: section, text, count=1)
    if count != 1:
        raise SystemExit("no \"levels\" section found in " + GAMEDATA)
    return new


def chunk_size(text):
    """(columns, rows, tile size) from the text of a chunk file, or None."""
    m = re.search(r'<map [^>]*?\bwidth="(\d+)" height="(\d+)" tilewidth="(\d+)"', text)
    return tuple(int(v) for v in m.groups()) if m else None


def read_plain(path, expected):
    """The "plain" grid of a chunk file as rows of tile ids, or a text saying
    why it cannot be read as a chunk of the `expected` size (columns, rows,
    tile size; any size when None)."""
    with open(path) as f:
        text = f.read()
    size = chunk_size(text)
    if not size:
        return "no map size"
    if expected and size != expected:
        return "%d x %d tiles of %d pixels instead of %d x %d of %d (the first chunk's size)" % (size + expected)
    if size != (W, H, T):
        return "%d x %d tiles of %d pixels: the crossing checks know only %d x %d of %d" % (size + (W, H, T))
    m = re.search(r'name="plain"[^>]*>\s*<data encoding="csv">(.*?)</data>', text, re.S)
    if not m:
        return "no CSV \"plain\" layer"
    values = [int(v) for v in m.group(1).replace("\n", "").split(",") if v.strip()]
    if len(values) != W * H:
        return "\"plain\" holds %d cells instead of %d" % (len(values), W * H)
    return [values[r * W:(r + 1) * W] for r in range(H)]


def listed_levels():
    """Chunk names of the "levels" section (the file has "//" comment lines)."""
    with open(GAMEDATA) as f:
        lines = [l for l in f.read().split("\n") if not l.lstrip().startswith("//")]
    data = json.loads("\n".join(lines))
    names = []
    for key, files in data.get("levels", {}).items():
        names.extend(files)
    return names


def check_files():
    bad = 0
    on_disk = set()
    listed = listed_levels()
    # Every chunk must have the size of the first listed one, as the game requires.
    expected = None
    for name in listed:
        path = os.path.join(os.path.dirname(LEVELS_DIR), name)
        if os.path.isfile(path):
            with open(path) as f:
                expected = chunk_size(f.read())
            if expected:
                break
    for name in sorted(os.listdir(LEVELS_DIR)):
        if not name.endswith(".tmx"):
            continue
        on_disk.add("levels/" + name)
        plain = read_plain(os.path.join(LEVELS_DIR, name), expected)
        problems = [plain] if isinstance(plain, str) else check_crossable(plain)
        for p in problems:
            print("%s: %s" % (name, p))
        bad += bool(problems)
    print("%d chunk(s) with problems" % bad)
    listed = set(listed)
    for name in sorted(listed - on_disk):
        print("gamedata.json lists %s, which is not in %s" % (name, os.path.dirname(LEVELS_DIR)))
    for name in sorted(on_disk - listed):
        print("%s is not listed in the \"levels\" section of gamedata.json" % name)
    return 1 if bad or listed != on_disk else 0


def digest(data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    return hashlib.sha256(data).hexdigest()


def read_manifest(path):
    """{file key: digest} as last written; {} when there is none (or it is unreadable)."""
    try:
        with open(path) as f:
            files = json.load(f).get("files", {})
        return files if isinstance(files, dict) else {}
    except (OSError, ValueError, AttributeError):
        return {}


def write_atomic(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    tmp = path + ".tmp"
    with open(tmp, mode) as f:
        f.write(data)
    os.replace(tmp, path)


def write_all(force):
    """Writes every generated file that is new or unedited (all of them with
    `force`). Returns 0, or 1 when edited files stopped it (nothing written)."""
    if not os.path.isfile(GAMEDATA):
        print("levelgen: %s not found; the \"levels\" section goes there" % GAMEDATA, file=sys.stderr)
        return 1
    chunks = chunk_list()
    # key -> (path, new content); the manifest's keys are names inside the asset directory
    outputs = {}
    for name, d, kind, seed, box in chunks:
        outputs["levels/%s.tmx" % name] = (os.path.join(LEVELS_DIR, name + ".tmx"), tmx(make_chunk(name, d, kind, seed, box)))
    for name, data in ((tileset.TSX_NAME, tileset.tsx()), (tileset.PNG_NAME, tileset.picture_png())):
        outputs["levels/" + name] = (os.path.join(LEVELS_DIR, name), data)
    with open(GAMEDATA) as f:
        gamedata_text = f.read()
    old_section = current_levels_section(gamedata_text)
    if old_section is None:
        raise SystemExit("no \"levels\" section found in " + GAMEDATA)
    new_section = levels_section(chunks)

    manifest_path = os.path.join(LEVELS_DIR, MANIFEST_NAME)
    manifest = read_manifest(manifest_path)
    edited = []
    current = {}
    for key, (path, data) in outputs.items():
        if os.path.exists(path):
            with open(path, "rb") as f:
                current[key] = f.read()
    current[LEVELS_SECTION_KEY] = old_section.encode("utf-8")
    new_data = {key: data for key, (path, data) in outputs.items()}
    new_data[LEVELS_SECTION_KEY] = new_section
    for key in sorted(new_data):
        if key not in current:
            continue
        have = digest(current[key])
        if have != digest(new_data[key]) and have != manifest.get(key):
            edited.append(key)
    if edited and not force:
        for key in edited:
            print("levelgen: %s differs from what levelgen last wrote (edited?); not overwritten" % key,
                  file=sys.stderr)
        print("levelgen: nothing written; run with --force to overwrite %d edited file(s)" % len(edited),
              file=sys.stderr)
        return 1

    os.makedirs(LEVELS_DIR, exist_ok=True)
    for key, (path, data) in outputs.items():
        if current.get(key) != (data if isinstance(data, bytes) else data.encode("utf-8")):
            write_atomic(path, data)
    if new_section != old_section:
        write_atomic(GAMEDATA, with_levels_section(gamedata_text, new_section))
    write_atomic(manifest_path, json.dumps({"files": {k: digest(v) for k, v in sorted(new_data.items())}},
                                           indent=1, sort_keys=True) + "\n")
    written = set(os.path.basename(path) for path, _ in outputs.values())
    for name in sorted(os.listdir(LEVELS_DIR)):
        if name.endswith(".tmx") and name not in written:
            print("note: %s was not written by this script and is not listed in gamedata.json" % name)
    for key in edited:
        print("overwrote edited %s (--force)" % key)
    print("wrote %d chunks" % len(chunks))
    return 0


def parse_args(argv):
    parser = argparse.ArgumentParser(
        prog="levelgen.py", allow_abbrev=False,
        description="Checks the level chunks, or writes the generated ones (never over edited files unless forced).")
    action = parser.add_mutually_exclusive_group(required=True)
    action.add_argument("--check", action="store_true", help="check every chunk on disk and the \"levels\" list")
    action.add_argument("--write", action="store_true",
                        help="write the generated chunks, their tileset and picture, and the \"levels\" list")
    parser.add_argument("--force", action="store_true", help="with --write: also overwrite files edited since")
    parser.add_argument("--out", metavar="DIR", default=ASSETS_DIR,
                        help="asset directory holding levels/ and gamedata.json (default: %(default)s)")
    args = parser.parse_args(argv)
    if args.force and not args.write:
        parser.error("--force goes with --write")
    return args


def main(argv=None):
    global LEVELS_DIR, GAMEDATA
    args = parse_args(sys.argv[1:] if argv is None else argv)
    out = os.path.abspath(args.out)
    LEVELS_DIR = os.path.join(out, "levels")
    GAMEDATA = os.path.join(out, "gamedata.json")
    if args.check:
        return check_files()
    return write_all(args.force)


if __name__ == "__main__":
    sys.exit(main())
