// The generated sprite sheets: every frame the game asks for is there, the
// sheets are well-formed for the engine's reader, and the ground blocks are
// drawn from their neighbourhood patterns.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "ContentFiles.h"
#include "io/FileUtils.h"
#include "world/TileData.h"

using namespace content;

namespace {

// Loads the two generated sheets with loadSheet and holds them against three sources of names: a
// fixed list, the shipped game data and the neighbourhood patterns of TileData. The name lists are
// built in full spelling, suffix and extension included, because a lookup is an exact match. The
// tests share one parsed pair through sheets(), apart from the format test, which loads each sheet
// itself. Tests that judge the drawing also decode the page image and read pixels through the
// frame rectangles. The engine test takes another path, through the engine's search paths and
// frame cache, and then compares sizes with the parsed pair.
std::string dir() { return generatedDir(); }

struct Sheets {
  Sheet main, bg;
  // A load that fails is not reported here. It shows in each sheet's ok, which
  // HoldEveryFrameTheGameNames asserts before it looks up names.
  Sheets() : main(loadSheet(dir() + "/sheet.plist")), bg(loadSheet(dir() + "/sheet_bg.plist")) {}
  // Either sheet will do: a frame may move from one to the other without failing the tests that
  // ask here.
  bool has(const std::string& name) const { return main.frames.count(name) || bg.frames.count(name); }
};

// Both files are parsed on the first call and kept until the process ends, so callers may hold the
// reference.
const Sheets& sheets() {
  static const Sheets s;
  return s;
}

// Frames named by the game code itself, independent of the data file.
std::vector<std::string> fixedFrameNames() {
  std::vector<std::string> names = {
      "crosshair.png",          "crosshair_predator.png",
      "bt_jump.png",            "bullets/new_bullet.png",
      "bullets/grenade.png",    "bullets/grenade_laucher_ammo_02.png",
      "bullets/rocket_ammo.png", "bullets/socket_01.png",
      "particles/shoot_particle.png", "particles/smoke/smoke_01.png",
      "particles/particle_reward.png", "sand.png",
      "enemis/exclamation.png", "gui/coin.png",
      "gui/knife.png",          "gui/pause.png",
      "gui/icon_life.png",      "gui/gauge_back.png",
      "gui/gauge_ammo_01.png",  "gui/gauge_ammo_02.png",
      "gui/gauge_ammo_03.png",  "gui/start.png",
      "gui/empty.png",          "gui/empty_disable.png",
      "gui/option.png",         "gui/leaderboard.png",
      "gui/return_btn.png",     "gui/tuto_aim.png",
      "gui/tuto_jump.png",      "gui/character_select_1.png",
      "gui/character_select_2.png", "gui/gift_1.png",
      "gui/gift_2.png",         "gui/video_gift_1.png",
      "gui/video_gift_2.png",   "gui/claim_coins_btn_1.png",
      "gui/claim_coins_btn_2.png", "gui/claim_reward_btn.png",
      "blood/BloodSplat1.png",  "blood/BloodSplat2.png",
      "blood/BloodSplat3.png",
  };
  // The longest name built here, "anims/muzzle/muzzle_flash_4.png", takes 31 characters and the
  // terminator. snprintf would cut a name that did not fit, and the lookup would then fail.
  char buf[64];
  for (int i = 1; i <= 6; ++i) {
    // Two digits here, "blood_01" to "blood_06", while the explosion and muzzle frames below are
    // numbered without padding.
    std::snprintf(buf, sizeof buf, "blood/blood_%02d.png", i);
    names.push_back(buf);
  }
  for (int i = 1; i <= 18; ++i) {
    std::snprintf(buf, sizeof buf, "anims/explosion/boum_%d.png", i);
    names.push_back(buf);
  }
  for (int i = 1; i <= 4; ++i) {
    std::snprintf(buf, sizeof buf, "anims/muzzle/muzzle_flash_%d.png", i);
    names.push_back(buf);
  }
  // The suffix brings its own underscore: "_42" gives "tiles_01_bg/blocs_01_b_42.png". Patterns
  // may share a suffix, so a name can be listed twice, which only repeats a lookup.
  for (int i = 0; i < TileData::PATTERNS_COUNT; ++i)
    names.push_back("tiles_01_bg/blocs_01_b" + TileData::getPatternAt(i).second + ".png");
  return names;
}

// Entries of names are complete frame names. Those of kinds still need an ending: from id 2 on a
// kind is one frame, basePath + ".png", and below 2 it has one frame per pattern suffix.
struct DataFrames {
  std::vector<std::string> names;
  std::vector<std::pair<int, std::string>> kinds;  // id, basePath
};

// Frames that the shipped data file names: block kinds, weapon icons (the HUD
// adds "gui/"), element skins, mission icons and reward pictures.
DataFrames dataFrameNames() {
  DataFrames out;
  const std::string json = gamedataJson();
  rapidjson::Document doc;
  doc.Parse(json.c_str());
  // Unreadable data gives empty lists, not a failure, and a loop over an empty list passes.
  // HoldEveryFrameTheShippedDataNames therefore asserts that kinds has entries.
  if (doc.HasParseError() || !doc.IsObject()) return out;
  // Gives an empty string for a missing key, a value that is not a string or a parent that is not
  // an object, so callers need one test. FindMember is used because operator[] on a missing key is
  // an assertion failure in rapidjson.
  auto str = [](const rapidjson::Value& v, const char* key) -> std::string {
    if (!v.IsObject()) return "";
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
  };
  if (doc.HasMember("tiles") && doc["tiles"].IsObject())
    for (const auto& m : doc["tiles"].GetObject()) {
      // The object's keys are the ids as text, "12" becoming 12. A key that does not start with a
      // number becomes 0 and counts as a patterned kind.
      const int id = std::atoi(m.name.GetString());
      out.kinds.emplace_back(id, str(m.value, "basePath"));
    }
  // The order of the conditions matters: each one makes the next operator[] valid.
  if (doc.HasMember("player") && doc["player"].IsObject() && doc["player"].HasMember("weapons") &&
      doc["player"]["weapons"].IsArray())
    for (const auto& w : doc["player"]["weapons"].GetArray()) {
      const std::string icon = str(w, "icon");
      if (!icon.empty()) out.names.push_back("gui/" + icon);
    }
  if (doc.HasMember("elements") && doc["elements"].IsObject())
    for (const auto& m : doc["elements"].GetObject())
      if (!str(m.value, "skin").empty()) out.names.push_back(str(m.value, "skin"));
  // An entry may hold either key, both or neither, and adds a name for each one it holds.
  for (const char* section : {"missions", "rewards"})
    if (doc.HasMember(section) && doc[section].IsArray())
      for (const auto& e : doc[section].GetArray())
        for (const char* key : {"icon", "asset"})
          if (!str(e, key).empty()) out.names.push_back(str(e, key));
  return out;
}

// Strict comparisons let frames touch: with a at x 0, width 64, and b at x 64, the test 64 < 0 +
// 64 fails, so they do not overlap.
bool overlaps(const FrameRect& a, const FrameRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

TEST(Sheets, AreFormat2WithTheirPageAndFramesInsideIt) {
  for (const char* plist : {"sheet.plist", "sheet_bg.plist"}) {
    SCOPED_TRACE(plist);
    const Sheet s = loadSheet(dir() + "/" + plist);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.format, 2);
    ASSERT_FALSE(s.textureFileName.empty());
    const Picture page = loadPng(dir() + "/" + s.textureFileName);
    ASSERT_TRUE(page.valid());
    // The frames below are checked against the size the plist declares, which proves something
    // only if the picture really has that size.
    EXPECT_EQ(page.width, s.width);
    EXPECT_EQ(page.height, s.height);
    EXPECT_LE(page.width, 2048);
    EXPECT_LE(page.height, 2048);
    ASSERT_FALSE(s.frames.empty());
    // An indexed copy lets the inner loop start at i + 1, so each pair is compared once and no
    // frame with itself: 100 frames make 4950 comparisons.
    std::vector<std::pair<std::string, FrameRect>> all(s.frames.begin(), s.frames.end());
    for (size_t i = 0; i < all.size(); ++i) {
      const FrameRect& r = all[i].second;
      EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= s.width && r.y + r.h <= s.height)
          << all[i].first;
      for (size_t j = i + 1; j < all.size(); ++j)
        EXPECT_FALSE(overlaps(r, all[j].second)) << all[i].first << " overlaps " << all[j].first;
    }
  }
}

TEST(Sheets, HoldEveryFrameTheGameNames) {
  const Sheets& s = sheets();
  ASSERT_TRUE(s.main.ok && s.bg.ok);
  for (const std::string& name : fixedFrameNames()) EXPECT_TRUE(s.has(name)) << name;
}

TEST(Sheets, HoldEveryFrameTheShippedDataNames) {
  const Sheets& s = sheets();
  const DataFrames data = dataFrameNames();
  ASSERT_FALSE(data.kinds.empty()) << "the shipped data file has no tile kinds";
  for (const std::string& name : data.names) EXPECT_TRUE(s.has(name)) << name;
  for (const auto& kind : data.kinds) {
    if (kind.first >= 2) {
      EXPECT_TRUE(s.has(kind.second + ".png")) << "special block " << kind.first;
      continue;
    }
    for (int i = 0; i < TileData::PATTERNS_COUNT; ++i) {
      const std::string name = kind.second + TileData::getPatternAt(i).second + ".png";
      EXPECT_TRUE(s.has(name)) << name;
    }
  }
}

TEST(Sheets, LogoIsASeparateImageFile) {
  const Picture logo = loadPng(dir() + "/logo.png");
  ASSERT_TRUE(logo.valid());
  EXPECT_GT(logo.width, 300);
  EXPECT_FALSE(sheets().has("logo.png"));
}

TEST(Sheets, BlockFramesAre64SquareAndDecorationsOnlyOnOpenTops) {
  const Sheet& bg = sheets().bg;
  const DataFrames data = dataFrameNames();
  for (const auto& kind : data.kinds) {
    // For a patterned kind the "_42" frame alone is measured. The lookup is in bg only, so a block
    // packed into the main sheet fails here.
    const std::string name = kind.first >= 2 ? kind.second + ".png" : kind.second + "_42.png";
    auto it = bg.frames.find(name);
    ASSERT_NE(it, bg.frames.end()) << name;
    EXPECT_EQ(it->second.w, 64) << name;
    EXPECT_EQ(it->second.h, 64) << name;
  }
  for (int i = 0; i < TileData::PATTERNS_COUNT; ++i) {
    const auto& p = TileData::getPatternAt(i);
    // The pattern's nine characters are the 3x3 cells around the block, row by row, with '1' for
    // an open one. Index 1 is the cell above.
    const bool openTop = p.first[1] == '1';
    // Checked both ways: a decoration must exist for an open top and must be absent for a covered
    // one. Patterns sharing a suffix must therefore agree on their top.
    const bool hasDecoration = bg.frames.count("tiles_01_fg/blocs_01" + p.second + ".png") != 0;
    EXPECT_EQ(hasDecoration, openTop) << p.second << " " << p.first;
  }
}

// Reads the ground blocks back from the page and checks that each is drawn
// from its pattern: grass on top where the cell above is empty, an outline
// on every open side, a notch where only a diagonal neighbour is empty.
TEST(Sheets, GroundBlocksFollowTheirOpenSides) {
  const Sheet& bg = sheets().bg;
  const Picture page = loadPng(dir() + "/" + bg.textureFileName);
  ASSERT_TRUE(page.valid());
  std::string ground;
  // Kind 1 is the ordinary ground. Should two keys convert to 1, such as "1" and "01", the last
  // one read wins.
  for (const auto& kind : dataFrameNames().kinds)
    if (kind.first == 1) ground = kind.second;
  ASSERT_FALSE(ground.empty()) << "no ordinary ground kind in the data";

  // Green must lead red by more than 30 and blue by more than 20: (60, 140, 50) passes, a brown
  // (120, 80, 50) does not.
  auto green = [](const unsigned char* p) { return p[3] > 0 && p[1] > p[0] + 30 && p[1] > p[2] + 20; };
  // The alpha test keeps a transparent pixel, often stored as black, from passing as outline. (50,
  // 40, 30) adds up to 120 and is dark.
  auto dark = [](const unsigned char* p) { return p[3] > 0 && p[0] + p[1] + p[2] < 200; };
  auto clear = [](const unsigned char* p) { return p[3] == 0; };

  std::set<std::string> checked;
  for (int i = 0; i < TileData::PATTERNS_COUNT; ++i) {
    const auto& pat = TileData::getPatternAt(i);
    if (!checked.insert(pat.second).second) continue;  // a suffix is drawn from its first pattern
    const std::string& k = pat.first;
    SCOPED_TRACE(pat.second + " " + k);
    auto it = bg.frames.find(ground + pat.second + ".png");
    ASSERT_NE(it, bg.frames.end());
    const FrameRect r = it->second;
    // Coordinates count from the frame's top left corner. In a 64 pixel frame 0 to 63 are valid;
    // beyond that the pixel belongs to something else on the page.
    auto px = [&](int x, int y) { return page.at(r.x + x, r.y + y); };
    // For "010100000" up and left are open, right and down solid. Index 4, the block itself, is
    // not read.
    const bool up = k[1] == '1', left = k[3] == '1', right = k[5] == '1', down = k[7] == '1';

    // Counts over 12 rows and the middle 32 columns, 384 pixels in all, which keeps the side
    // outlines and corners out. A covered top may still show up to 100 green pixels.
    int grassOnTop = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 16; x < 48; ++x) grassOnTop += green(px(x, y));
    EXPECT_EQ(grassOnTop > 100, up) << "grass pixels on top: " << grassOnTop;
    // One pixel stands for each side. Row 40 lies well below the rows searched for grass, and a
    // dark pixel on a solid side fails as well.
    EXPECT_EQ(dark(px(0, 40)), left);
    EXPECT_EQ(dark(px(63, 40)), right);
    EXPECT_EQ(dark(px(32, 63)), down);
    // Where two open sides meet the corner is rounded off (clear); between
    // two solid sides it is opaque, and dark only when the diagonal is empty.
    const struct {
      int x, y;
      bool sideA, sideB;
      char diagonal;
    } corners[] = {{0, 0, up, left, k[0]}, {63, 0, up, right, k[2]}, {0, 63, down, left, k[6]},
                   {63, 63, down, right, k[8]}};
    // With up and left open, corner 0,0 must be clear. With only one of them open it must be
    // opaque, in whatever colour. With both solid, k[0] decides whether it is dark.
    for (const auto& c : corners) {
      if (c.sideA && c.sideB) {
        EXPECT_TRUE(clear(px(c.x, c.y))) << "corner " << c.x << "," << c.y;
      } else {
        EXPECT_FALSE(clear(px(c.x, c.y))) << "corner " << c.x << "," << c.y;
        if (!c.sideA && !c.sideB) {
          EXPECT_EQ(dark(px(c.x, c.y)), c.diagonal == '1') << "corner " << c.x << "," << c.y;
        }
      }
    }
    // The middle of every block is solid dirt.
    EXPECT_FALSE(clear(px(32, 32)));
  }
}

// The engine's own frame cache loads both sheets from the generated folder,
// with the frame sizes the packer wrote.
TEST(Sheets, LoadIntoTheEngineFrameCache) {
  // The sheets are asked for by bare file name, so the folder must be on the search path before
  // they are loaded.
  eng::FileUtils::getInstance().addSearchPath(dir(), true);
  eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
  cache->addSpriteFramesWithFile("sheet_bg.plist");
  cache->addSpriteFramesWithFile("sheet.plist");
  for (const char* name : {"crosshair.png", "anims/explosion/boum_18.png", "tiles_01_bg/blocs_01_b_42.png"}) {
    SCOPED_TRACE(name);
    eng::SpriteFrame* frame = cache->getSpriteFrameByName(name);
    ASSERT_NE(frame, nullptr);
    const Sheets& s = sheets();
    // Looks in the main sheet first. A name in neither makes at() throw, which fails the test.
    const FrameRect r = s.main.frames.count(name) ? s.main.frames.at(name) : s.bg.frames.at(name);
    EXPECT_FLOAT_EQ(frame->getOriginalSize().width, float(r.w));
    EXPECT_FLOAT_EQ(frame->getOriginalSize().height, float(r.h));
  }
}

// Debris chips are squares of up to 29 pixels cut from the frame of a destroyed
// block, or from "sand.png": a smaller frame would hand out its neighbours' pixels.
TEST(Sheets, DebrisSourcesHoldTheBiggestChip) {
  const Sheets& s = sheets();
  std::vector<std::string> sources = {"sand.png"};
  for (const auto& kind : dataFrameNames().kinds)
    sources.push_back(kind.first >= 2 ? kind.second + ".png" : kind.second + "_42.png");
  for (const std::string& name : sources) {
    const FrameRect r = s.main.frames.count(name) ? s.main.frames.at(name) : s.bg.frames.at(name);
    // A 29 pixel chip in a 30 pixel frame can start at offset 0 or 1 and still stay inside.
    EXPECT_GE(r.w, 30) << name;
    EXPECT_GE(r.h, 30) << name;
  }
}
