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
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "levelgen", "levelgen.py")
ASSETS = os.path.join(ROOT, "assets")


def snapshot(directory):
    """{relative path: sha256} of every file under `directory`."""
    out = {}
    for base, _dirs, files in os.walk(directory):
        for name in files:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, directory)] = hashlib.sha256(f.read()).hexdigest()
    return out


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
