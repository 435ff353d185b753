#!/usr/bin/env python3
"""Writes the shipped level chunks (assets/levels/*.tmx), their tileset picture
and the "levels" section of assets/gamedata.json.

The TMX files are the source of truth a designer edits in Tiled; this script
only produced the first version of each. Running it again rewrites every
generated chunk (same seed, same output), so only run it when starting over.

    python3 tools/levelgen/levelgen.py [--check]

--check only verifies, for every chunk on disk, that its borders sit at the
common entry height and that a hero who runs, jumps and climbs can cross it.

Chunk geometry: 20 columns x 16 rows of 64-pixel cells, row 0 at the top.
Every chunk enters and leaves with its ground surface at row ENTRY_ROW (solid
from there to the bottom) over its two first and two last columns, so any two
chunks join. Hero reach with the shipped player values (gravity 50 m/s^2,
jump impulse 440 on about 24 kg, top speed 20 m/s): a jump rises about 1.6
cells and carries about 7 cells at full speed; walls of any height are climbed
(auto-climb), so holes through the ground are kept at 4 cells or less with
level edges, landings stay flat, and nothing overhangs a climb.
"""
import os
import random
import re
import struct
import sys
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LEVELS_DIR = os.path.join(ROOT, "assets", "levels")
GAMEDATA = os.path.join(ROOT, "assets", "gamedata.json")

W, H, T = 20, 16, 64
ENTRY_ROW = 12          # surface row at both borders
MIN_SURFACE_ROW = 4     # highest ground allowed
MAX_SURFACE_ROW = 13    # lowest ground allowed (3 rows stay below)
MAX_HOLE = 4            # widest hole through the ground the hero can jump
PLATFORM_CLEARANCE = 3  # rows between a surface and a floating platform above it

GROUND, ROCK, METAL, CRATE = 1, 2, 3, 4
SOLDIER, HEAVY, GRENADIER, WALKER, DRONE, KAMIKAZE = 101, 102, 103, 111, 121, 131
CRATE_EL, PLANK, BARREL, MINE, METAL_CRATE = 201, 202, 203, 204, 205
BOX_LIFE, BOX_AMMO, BOX_VEHICLE, BOX_WEAPON = 301, 302, 303, 304

TILESET_COLUMNS, TILESET_ROWS = 20, 16


# --------------------------------------------------------------------------
# terrain

class Chunk:
    def __init__(self, name, difficulty, kind):
        self.name = name
        self.difficulty = difficulty
        self.kind = kind  # "run", "jetpack", "car"
        self.plain = [[0] * W for _ in range(H)]
        self.back = [[0] * W for _ in range(H)]
        self.surface = [ENTRY_ROW] * W  # top solid row of the terrain per column (H = hole)
        self.enemies, self.boxes, self.elements = [], [], []


def fill_column(chunk, col, top, kind=GROUND):
    for row in range(H):
        chunk.plain[row][col] = kind if row >= top else 0


def build_profile(rng, d, kind):
    """Surface row per column, H for a hole through the ground."""
    prof = [ENTRY_ROW] * W
    col = 2
    cur = ENTRY_ROW
    max_step = [1, 2, 3, 4, 5, 6][d]
    hole_w = [0, 2, 3, 3, 4, 4][d]
    hole_chance = [0.0, 0.25, 0.35, 0.45, 0.5, 0.55][d]
    if kind == "car":
        max_step, hole_chance, hole_w = 1, 0.3, 3
    if kind == "jetpack":
        max_step, hole_chance, hole_w = 3, 0.5, 4
    while col < W - 2:
        seg = rng.randint(3, 6)
        # the last segment must come back to the entry height with room to land
        if col + seg >= W - 5:
            seg = W - 2 - col
            target = ENTRY_ROW
        else:
            roll = rng.random()
            if roll < hole_chance and col + hole_w + 3 < W - 2 and col > 4:
                width = rng.randint(max(2, hole_w - 1), hole_w)
                for c in range(col, col + width):
                    prof[c] = H
                col += width
                # landing: flat for at least three columns at the take-off height
                for c in range(col, min(col + 3, W - 2)):
                    prof[c] = cur
                col = min(col + 3, W - 2)
                continue
            step = rng.randint(1, max_step)
            if rng.random() < 0.5:
                step = -step
            target = min(MAX_SURFACE_ROW, max(MIN_SURFACE_ROW, cur + step))
            if d == 0:
                target = min(MAX_SURFACE_ROW, max(ENTRY_ROW - 1, target))
        for c in range(col, col + seg):
            prof[c] = target
        cur = target
        col += seg
    for c in (0, 1, W - 2, W - 1):
        prof[c] = ENTRY_ROW
    return prof


def carve(chunk, rng):
    d = chunk.difficulty
    prof = chunk.surface
    for c in range(W):
        fill_column(chunk, c, prof[c])
        if prof[c] < H:
            # background behind the ground, so blasted holes show a wall behind
            for row in range(prof[c], H):
                chunk.back[row][c] = 1
    # hard blocks: rock and metal inside the ground and on wall faces
    hard = [0, 3, 6, 10, 14, 18][d]
    for _ in range(hard):
        c = rng.randint(2, W - 3)
        if prof[c] >= H:
            continue
        row = rng.randint(prof[c], H - 1)
        chunk.plain[row][c] = METAL if (d >= 3 and rng.random() < 0.35) else ROCK
    # a wall face of metal at higher difficulties: must be climbed, not shot
    if d >= 4:
        for c in range(3, W - 3):
            if prof[c] < prof[c - 1] - 1 and prof[c] < H and rng.random() < 0.5:
                for row in range(prof[c], min(H, prof[c] + 3)):
                    chunk.plain[row][c] = METAL
                break


def flat_spots(prof, margin=2):
    """Columns whose left neighbours (c-2 .. c) share one surface height away
    from holes: objects land about one column left of where Tiled draws them."""
    spots = []
    for c in range(3, W - 3):
        rows = {prof[x] for x in range(c - margin, c + 1)}
        if len(rows) == 1 and prof[c] < H:
            near_hole = any(prof[x] >= H for x in range(max(0, c - 3), min(W, c + 3)))
            if not near_hole:
                spots.append(c)
    return spots


def add_crates(chunk, rng, spots):
    d = chunk.difficulty
    count = [0, 1, 1, 2, 2, 3][d]
    rng.shuffle(spots)
    used = []
    for c in spots:
        if count == 0:
            break
        if any(abs(c - u) < 4 for u in used):
            continue
        height = rng.randint(1, min(3, 1 + d // 2))
        top = chunk.surface[c]
        for k in range(1, height + 1):
            if top - k >= MIN_SURFACE_ROW:
                chunk.plain[top - k][c] = CRATE
        chunk.surface[c] = top - height
        used.append(c)
        count -= 1
    return used


def add_platforms(chunk, rng):
    d = chunk.difficulty
    if d == 0 and chunk.kind == "run":
        return
    count = rng.randint(0, 2)
    for _ in range(count):
        c0 = rng.randint(4, W - 9)
        length = rng.randint(3, 5)
        cols = range(c0, c0 + length)
        # clearance above every surface under and beside the platform
        highest = min(chunk.surface[c] for c in range(c0 - 2, c0 + length + 2))
        row = highest - PLATFORM_CLEARANCE - 1
        if row < 2:
            continue
        for c in cols:
            chunk.plain[row][c] = GROUND


def object_xy(col, surface_row):
    # Tiled stores a tile object by its bottom-left corner, y down.
    return col * T, surface_row * T


def add_objects(chunk, rng, spots, crate_cols):
    d = chunk.difficulty
    spots = [c for c in spots if all(abs(c - k) > 1 for k in crate_cols)]
    rng.shuffle(spots)
    pool = {
        0: [SOLDIER],
        1: [SOLDIER, SOLDIER, WALKER],
        2: [SOLDIER, HEAVY, WALKER, DRONE],
        3: [SOLDIER, HEAVY, GRENADIER, WALKER, DRONE],
        4: [HEAVY, GRENADIER, WALKER, DRONE, KAMIKAZE],
        5: [HEAVY, GRENADIER, WALKER, DRONE, KAMIKAZE, KAMIKAZE],
    }[d]
    n_enemies = [rng.randint(0, 1), rng.randint(1, 2), rng.randint(2, 3), rng.randint(3, 4),
                 rng.randint(4, 5), rng.randint(5, 6)][d]
    el_pool = {
        0: [CRATE_EL, PLANK],
        1: [CRATE_EL, PLANK, BARREL],
        2: [CRATE_EL, PLANK, BARREL, METAL_CRATE],
        3: [CRATE_EL, BARREL, BARREL, MINE, METAL_CRATE],
        4: [BARREL, BARREL, MINE, METAL_CRATE],
        5: [BARREL, BARREL, MINE, MINE, METAL_CRATE],
    }[d]
    n_elements = [1, 2, 2, 3, 3, 4][d]
    if chunk.kind == "jetpack":
        pool, n_enemies = [DRONE, DRONE, SOLDIER], 3
        el_pool, n_elements = [BARREL, CRATE_EL], 2
    if chunk.kind == "car":
        pool, n_enemies = [SOLDIER, WALKER, KAMIKAZE], 4
        el_pool, n_elements = [BARREL, CRATE_EL, PLANK], 3

    cols = list(spots)
    if len(cols) < n_enemies + n_elements:
        return False
    for i in range(min(n_enemies, len(cols))):
        c = cols[i]
        row = chunk.surface[c]
        gid = rng.choice(pool)
        if gid == DRONE:
            row = max(2, row - 3)
        chunk.enemies.append((gid,) + object_xy(c, row))
    rest = cols[n_enemies:]
    for i in range(min(n_elements, len(rest))):
        c = rest[i]
        chunk.elements.append((rng.choice(el_pool),) + object_xy(c, chunk.surface[c]))
    rest = rest[n_elements:]
    # one box most of the time; vehicle boxes start the vehicle chunks' rides
    box_roll = rng.random()
    if rest and (box_roll < 0.7 or d == 0):
        c = rest[0]
        if d == 0:
            gid = BOX_AMMO
        elif box_roll < 0.15:
            gid = BOX_VEHICLE
        elif box_roll < 0.3:
            gid = BOX_LIFE
        elif box_roll < 0.5:
            gid = BOX_WEAPON
        else:
            gid = BOX_AMMO
        chunk.boxes.append((gid,) + object_xy(c, chunk.surface[c]))
    return True


def make_chunk(name, difficulty, kind, seed):
    rng = random.Random(seed)
    for _attempt in range(200):
        chunk = Chunk(name, difficulty, kind)
        chunk.surface = build_profile(rng, difficulty, kind)
        carve(chunk, rng)
        spots = flat_spots(chunk.surface)
        crates = add_crates(chunk, rng, list(spots))
        add_platforms(chunk, rng)
        spots = flat_spots(chunk.surface)
        placed = add_objects(chunk, rng, spots, crates)
        problems = check_crossable(chunk.plain)
        if placed and not problems:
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
    out.append(' <tileset firstgid="1" name="chunks" tilewidth="%d" tileheight="%d" tilecount="%d" columns="%d">'
               % (T, T, TILESET_COLUMNS * TILESET_ROWS, TILESET_COLUMNS))
    out.append('  <image source="chunks.png" width="%d" height="%d"/>' % (TILESET_COLUMNS * T, TILESET_ROWS * T))
    out.append(' </tileset>')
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


def png(width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


TILE_COLOURS = {
    GROUND: (139, 94, 52), ROCK: (128, 128, 128), METAL: (70, 100, 140), CRATE: (196, 150, 80),
    SOLDIER: (200, 40, 40), HEAVY: (150, 20, 20), GRENADIER: (220, 90, 60), WALKER: (120, 30, 60),
    DRONE: (150, 60, 200), KAMIKAZE: (255, 120, 0),
    CRATE_EL: (170, 120, 60), PLANK: (210, 180, 120), BARREL: (230, 50, 30), MINE: (60, 60, 60),
    METAL_CRATE: (110, 130, 150),
    BOX_LIFE: (40, 200, 80), BOX_AMMO: (40, 160, 120), BOX_VEHICLE: (40, 120, 200), BOX_WEAPON: (60, 200, 200),
}
for g in range(305, 311):
    TILE_COLOURS[g] = (90, 200, 160)


def tileset_pixel(x, y):
    gid = (y // T) * TILESET_COLUMNS + (x // T) + 1
    colour = TILE_COLOURS.get(gid)
    if colour is None:
        return (0, 0, 0, 0)
    lx, ly = x % T, y % T
    if lx < 2 or ly < 2 or lx >= T - 2 or ly >= T - 2:
        return (0, 0, 0, 255)
    if gid == GROUND and ly < 12:
        return (60, 170, 60, 255)
    return colour + (255,)


def chunk_list():
    chunks = []
    seed = 1000
    for i in range(1, 7):
        chunks.append(("start_%02d" % i, 0, "run"))
    names = {1: "easy", 2: "medium", 3: "hard", 4: "harder", 5: "hardest"}
    for d in range(1, 6):
        for i in range(1, 7):
            chunks.append(("%s_%02d" % (names[d], i), d, "run"))
    for i in range(1, 4):
        chunks.append(("jetpack_%02d" % i, 2, "jetpack"))
    for i in range(1, 4):
        chunks.append(("car_%02d" % i, 2, "car"))
    return [(n, d, k, seed + i * 17) for i, (n, d, k) in enumerate(chunks)]


def levels_section(chunks):
    groups = {}
    for name, d, kind, _ in chunks:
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


def write_levels_section(chunks):
    text = open(GAMEDATA).read()
    new, count = re.subn(r'"levels": \{.*?\n\},', lambda m: levels_section(chunks), text, count=1, flags=re.S)
    if count != 1:
        raise SystemExit("no \"levels\" section found in " + GAMEDATA)
    with open(GAMEDATA, "w") as f:
        f.write(new)


def read_plain(path):
    text = open(path).read()
    m = re.search(r'name="plain"[^>]*>\s*<data encoding="csv">(.*?)</data>', text, re.S)
    if not m:
        return None
    values = [int(v) for v in m.group(1).replace("\n", "").split(",") if v.strip()]
    return [values[r * W:(r + 1) * W] for r in range(H)]


def check_files():
    bad = 0
    for name in sorted(os.listdir(LEVELS_DIR)):
        if not name.endswith(".tmx"):
            continue
        plain = read_plain(os.path.join(LEVELS_DIR, name))
        problems = ["no CSV \"plain\" layer"] if plain is None else check_crossable(plain)
        for p in problems:
            print("%s: %s" % (name, p))
        bad += bool(problems)
    print("%d chunk(s) with problems" % bad)
    return 1 if bad else 0


def main():
    if "--check" in sys.argv:
        sys.exit(check_files())
    os.makedirs(LEVELS_DIR, exist_ok=True)
    chunks = chunk_list()
    for name, d, kind, seed in chunks:
        chunk = make_chunk(name, d, kind, seed)
        with open(os.path.join(LEVELS_DIR, name + ".tmx"), "w") as f:
            f.write(tmx(chunk))
    with open(os.path.join(LEVELS_DIR, "chunks.png"), "wb") as f:
        f.write(png(TILESET_COLUMNS * T, TILESET_ROWS * T, tileset_pixel))
    write_levels_section(chunks)
    print("wrote %d chunks" % len(chunks))


if __name__ == "__main__":
    main()
