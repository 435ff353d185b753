#!/usr/bin/env python3
"""The level generator's command line: it writes only when asked for by name,
never over a chunk a designer edited unless forced, and refuses unknown
arguments. Every run works on a copy of the shipped assets (--out), never on
the source tree."""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import struct
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "levelgen", "levelgen.py")
ASSETS = os.path.join(ROOT, "assets")
sys.path.insert(0, os.path.dirname(SCRIPT))
import levelgen  # noqa: E402


def snapshot(directory):
    """{relative path: sha256} of every file under `directory`."""
    out = {}
    for base, _dirs, files in os.walk(directory):
        for name in files:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, directory)] = hashlib.sha256(f.read()).hexdigest()
    return out


def read_png(path):
    """(width, height, rows of RGBA tuples) of an 8-bit RGBA, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _c, _f, interlace = header
    assert (depth, colour, interlace) == (8, 6, 0), header
    raw, stride = zlib.decompress(idat), width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = prev[i], (prev[i - 4] if i >= 4 else 0)
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        prev = line
    return width, height, rows


class ShippedTilesetTest(unittest.TestCase):
    """The chunks' tileset as shipped: one file every chunk names, a kind for every
    id the generator writes, and a picture that draws each kind."""

    @classmethod
    def setUpClass(cls):
        cls.levels = os.path.join(ASSETS, "levels")
        cls.tileset = ET.parse(os.path.join(cls.levels, "chunks.tsx")).getroot()
        cls.tiles = {}
        for tile in cls.tileset.findall("tile"):
            props = {p.get("name"): p.get("value") for p in tile.findall("properties/property")}
            cls.tiles[int(tile.get("id"))] = (tile.get("type"), props)

    def test_every_chunk_names_the_tileset_beside_it(self):
        chunks = sorted(n for n in os.listdir(self.levels) if n.endswith(".tmx"))
        self.assertEqual(len(chunks), 44)
        for name in chunks:
            tilesets = ET.parse(os.path.join(self.levels, name)).getroot().findall("tileset")
            self.assertEqual([t.attrib for t in tilesets], [{"firstgid": "1", "source": "chunks.tsx"}], name)
        image = self.tileset.find("image")
        self.assertTrue(os.path.isfile(os.path.join(self.levels, image.get("source"))))
        self.assertEqual((self.tileset.get("name"), self.tileset.get("tilewidth"), self.tileset.get("tilecount")),
                         ("chunks", str(levelgen.T), "320"))

    def test_every_id_the_generator_writes_has_a_kind_filed_where_it_goes(self):
        kinds = [kind for kind, _props in self.tiles.values()]
        self.assertEqual(len(kinds), len(set(kinds)), "a kind named twice")
        for tile_id, (kind, props) in self.tiles.items():
            self.assertTrue(kind, tile_id)
            self.assertEqual(props, {"gid": str(tile_id + 1), "kind": kind, "layer": props.get("layer")})
        g = levelgen
        written = {
            "plain": {g.GROUND, g.ROCK, g.METAL, g.CRATE},
            "ennemis": {g.SOLDIER, g.HEAVY, g.GRENADIER, g.WALKER, g.DRONE, g.KAMIKAZE},
            "elements": {g.CRATE_EL, g.PLANK, g.BARREL, g.MINE, g.METAL_CRATE},
            "boxes": {g.BOX_LIFE, g.BOX_AMMO, g.BOX_VEHICLE, g.BOX_WEAPON},
        }
        for layer, gids in written.items():
            for gid in gids:
                self.assertIn(gid - 1, self.tiles, "gid %d of %s" % (gid, layer))
                self.assertEqual(self.tiles[gid - 1][1]["layer"], layer, "gid %d" % gid)

    def test_the_picture_draws_every_kind_and_nothing_else(self):
        width, height, rows = read_png(os.path.join(self.levels, "chunks.png"))
        size, columns = levelgen.T, int(self.tileset.get("columns"))
        self.assertEqual((width, height), (columns * size, 320 // columns * size))
        for tile_id in range(320):
            x0, y0 = (tile_id % columns) * size, (tile_id // columns) * size
            pixels = [rows[y][x] for y in range(y0, y0 + size) for x in range(x0, x0 + size)]
            opaque = [p for p in pixels if p[3] == 255]
            if tile_id in self.tiles:
                # a drawing with its name or letter (white), not a square of one colour with a
                # letter on it (which would be four colours with its border and the letter's ground)
                self.assertGreater(len(set(opaque)), 4, self.tiles[tile_id][0])
                self.assertIn((255, 255, 255, 255), opaque, self.tiles[tile_id][0])
            else:
                self.assertEqual(opaque, [], "tile %d has no kind but is drawn" % tile_id)


class LevelgenTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="rr_levelgen_")
        self.out = os.path.join(self.tmp, "assets")
        os.makedirs(self.out)
        shutil.copytree(os.path.join(ASSETS, "levels"), os.path.join(self.out, "levels"))
        shutil.copy(os.path.join(ASSETS, "gamedata.json"), self.out)
        self.source_before = snapshot(os.path.join(ASSETS, "levels"))

    def tearDown(self):
        shutil.rmtree(self.tmp)
        # Nothing here ever touches the source tree.
        self.assertEqual(snapshot(os.path.join(ASSETS, "levels")), self.source_before)

    def run_script(self, *args):
        return subprocess.run([sys.executable, SCRIPT] + list(args), capture_output=True, text=True, timeout=300)

    def chunk(self, name):
        return os.path.join(self.out, "levels", name)

    def test_mistyped_help_and_missing_arguments_write_nothing(self):
        before = snapshot(self.out)
        for args, code in ((["--chek", "--out", self.out], 2), (["--out", self.out], 2),
                           (["--wr", "--out", self.out], 2), (["--write", "--bogus", "--out", self.out], 2),
                           (["--force", "--out", self.out], 2), (["--check", "--write", "--out", self.out], 2),
                           (["--help"], 0), ([], 2)):
            result = self.run_script(*args)
            self.assertEqual(result.returncode, code, (args, result.stdout, result.stderr))
            self.assertEqual(snapshot(self.out), before, args)
        self.assertIn("--write", self.run_script("--help").stdout)

    def test_check_passes_the_shipped_chunks_and_holds_all_to_the_first_size(self):
        result = self.run_script("--check", "--out", self.out)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("0 chunk(s) with problems", result.stdout)
        path = self.chunk("easy_02.tmx")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text.replace('width="20" height="26" tilewidth="64"', 'width="16" height="26" tilewidth="64"', 1))
        result = self.run_script("--check", "--out", self.out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("easy_02.tmx: 16 x 26 tiles of 64 pixels instead of 20 x 26 of 64 (the first chunk's size)",
                      result.stdout)

    def test_write_reproduces_the_shipped_files(self):
        before = snapshot(self.out)
        result = self.run_script("--write", "--out", self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("wrote 44 chunks", result.stdout)
        self.assertEqual(snapshot(self.out), before)

    def test_write_never_overwrites_an_edited_chunk_unless_forced(self):
        edited = self.chunk("hard_03.tmx")
        with open(edited) as f:
            text = f.read()
        mine = text.replace("</map>", "<!-- a designer's edit -->\n</map>")
        with open(edited, "w") as f:
            f.write(mine)
        os.remove(self.chunk("easy_01.tmx"))  # a missing chunk is simply written again
        before = snapshot(self.out)

        result = self.run_script("--write", "--out", self.out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("levels/hard_03.tmx differs from what levelgen last wrote", result.stderr)
        self.assertIn("nothing written", result.stderr)
        self.assertEqual(snapshot(self.out), before)  # not even the missing chunk

        result = self.run_script("--write", "--force", "--out", self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("overwrote edited levels/hard_03.tmx", result.stdout)
        with open(edited) as f:
            self.assertEqual(f.read(), text)
        self.assertTrue(os.path.exists(self.chunk("easy_01.tmx")))

    def test_the_levels_section_is_protected_like_a_chunk(self):
        path = os.path.join(self.out, "gamedata.json")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text.replace('"levels/start_06.tmx"', '"levels/start_06.tmx",\n        "levels/mine.tmx"', 1))
        result = self.run_script("--write", "--out", self.out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("gamedata.json#levels differs", result.stderr)

    def test_a_file_as_the_generator_last_wrote_it_may_be_replaced(self):
        # An older version of the generator wrote this chunk; nobody edited it since.
        path = self.chunk("medium_04.tmx")
        with open(path) as f:
            text = f.read()
        older = text.replace('value="2"', 'value="1"', 1)
        self.assertNotEqual(older, text)
        with open(path, "w") as f:
            f.write(older)
        manifest_path = self.chunk("levelgen-manifest.json")
        with open(manifest_path) as f:
            manifest = json.load(f)
        manifest["files"]["levels/medium_04.tmx"] = hashlib.sha256(older.encode()).hexdigest()
        with open(manifest_path, "w") as f:
            json.dump(manifest, f)

        result = self.run_script("--write", "--out", self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(path) as f:
            self.assertEqual(f.read(), text)
        with open(manifest_path) as f:
            self.assertEqual(json.load(f)["files"]["levels/medium_04.tmx"], hashlib.sha256(text.encode()).hexdigest())

    def test_without_a_manifest_only_files_equal_to_the_output_count_as_unedited(self):
        os.remove(self.chunk("levelgen-manifest.json"))
        result = self.run_script("--write", "--out", self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.exists(self.chunk("levelgen-manifest.json")))
        os.remove(self.chunk("levelgen-manifest.json"))
        with open(self.chunk("car_02.tmx"), "a") as f:
            f.write("\n")
        result = self.run_script("--write", "--out", self.out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("levels/car_02.tmx differs", result.stderr)


if __name__ == "__main__":
    unittest.main()
