// Running the generator: the same bytes every time, and any data file,
// missing or broken or unusual, still gives a complete set of assets.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContentFiles.h"

using namespace content;
namespace fs = std::filesystem;

namespace {

// Directory order is unspecified, so the names are sorted to let two folders be compared with ==.
// Subfolders are not listed or entered.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Replaces any existing file. The stream closes on return, so the generator started afterwards
// sees the full text.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// An unreadable file reads as "", so a search for a log word in it fails.
std::string readAll(const std::string& path) {
  std::string s;
  readFile(path, s);
  return s;
}

}  // namespace

// Skipping in SetUp keeps the test body from running; without a binary, runAssetgen would return
// -1 and the tests would fail instead.
class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveAssetgen()) GTEST_SKIP() << "the generator binary is not known to this build";
  }
};

TEST_F(Generator, TwoRunsWriteTheSameBytes) {
  const std::string a = makeTempDir("gen_a"), b = makeTempDir("gen_b");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  ASSERT_EQ(runAssetgen(a, gamedataPath()), 0);
  ASSERT_EQ(runAssetgen(b, gamedataPath()), 0);
  const std::vector<std::string> names = filesIn(a);
  // Fatal, so that the byte comparison below runs only when both folders hold the same names.
  ASSERT_EQ(names, filesIn(b));
  // Two nearly empty folders would also match, hence the minimum count.
  EXPECT_GT(names.size(), 20u);
  // Compared inside EXPECT_TRUE so that a mismatch prints the file name and not the contents of
  // both files.
  for (const std::string& n : names) EXPECT_TRUE(readAll(a + "/" + n) == readAll(b + "/" + n)) << n;
  fs::remove_all(a);
  fs::remove_all(b);
}

// Broken or missing data: the default block kinds are drawn and the run still succeeds.
TEST_F(Generator, BadDataFilesGetTheDefaultBlocksAndALogLine) {
  const std::string work = makeTempDir("gen_bad");
  ASSERT_FALSE(work.empty());
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
    // Text that the generator's stderr must contain for this case.
    const char* logWord;
  } cases[] = {
      {"missing", nullptr, "cannot read"},
      {"syntax", "{ \"tiles\": { \"1\": ", "parse error"},
      {"notObject", "[1, 2, 3]", "parse error"},
      {"noTiles", "{ \"player\": 3 }", "no \"tiles\""},
      {"tilesWrongType", "{ \"tiles\": [1, 2] }", "no \"tiles\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Data, output and log are all named after the case, such as syntax.json, syntax and
    // syntax.log, so files of an earlier case cannot satisfy a later one.
    const std::string data = work + "/" + c.name + ".json";
    // For null text the path is still passed on, but nothing exists there.
    if (c.text) writeText(data, c.text);
    const std::string out = work + "/" + c.name;
    const std::string log = work + "/" + c.name + ".log";
    // Bad data must still end with status 0; the problem shows only in the log.
    ASSERT_EQ(runAssetgen(out, data, log), 0);
    EXPECT_NE(readAll(log).find(c.logWord), std::string::npos) << readAll(log);
    const Sheet bg = loadSheet(out + "/sheet_bg.plist");
    ASSERT_TRUE(bg.ok);
    EXPECT_TRUE(bg.frames.count("tiles/ground_42.png"));
    EXPECT_TRUE(bg.frames.count("tiles/ground_05.png"));
    EXPECT_TRUE(bg.frames.count("tiles_01_bg/blocs_01_b_42.png"));
    const Sheet main = loadSheet(out + "/sheet.plist");
    EXPECT_TRUE(main.frames.count("crosshair.png"));
    EXPECT_TRUE(fileExists(out + "/Tied_Up.wav"));
    EXPECT_TRUE(fileExists(out + "/font.fnt"));
  }
  // A failed ASSERT returns before this line, so the folder then stays on disk.
  fs::remove_all(work);
}

// The data decides which block pictures exist: a renamed ground, a new
// special kind (basePath only), keys of the wrong type kept at their defaults,
// comment lines dropped before parsing.
TEST_F(Generator, BlockKindsComeFromTheDataFile) {
  const std::string work = makeTempDir("gen_kinds");
  ASSERT_FALSE(work.empty());
  const std::string data = work + "/data.json";
  // Mixes usual and odd entries: "hardness" is a string in one and a number in another, "7x" is
  // expected to yield a picture and "abc" none. The weapon and the element add an icon, a sound
  // and a skin.
  writeText(data,
            "{\n"
            "// comment lines, even inside the object, are dropped\n"
            "\"tiles\": {\n"
            "  \"0\": { \"basePath\": \"cave/back\" },\n"
            "  \"1\": { \"basePath\": \"moon/dust\", \"hardness\": \"hard\" },\n"
            "  \"7x\": { \"basePath\": \"moon/crystal\", \"hardness\": 9 },\n"
            "  \"abc\": { \"basePath\": \"never\" }\n"
            "},\n"
            "\"player\": { \"weapons\": [ { \"weapon\": \"laser\", \"icon\": \"laser.png\",\n"
            "                              \"soundName\": \"laser.wav\" } ] },\n"
            "\"elements\": { \"9\": { \"skin\": \"elements/anvil.png\", \"type\": 1 } }\n"
            "}\n");
  const std::string out = work + "/out";
  ASSERT_EQ(runAssetgen(out, data), 0);
  const Sheet bg = loadSheet(out + "/sheet_bg.plist");
  const Sheet main = loadSheet(out + "/sheet.plist");
  ASSERT_TRUE(bg.ok && main.ok);
  // The base path of key "1" takes the place of the default ground: moon/dust_42.png must exist
  // and, further down, tiles/ground_42.png must not.
  EXPECT_TRUE(bg.frames.count("moon/dust_42.png"));
  EXPECT_TRUE(bg.frames.count("moon/dust_67.png"));
  EXPECT_TRUE(bg.frames.count("cave/back_02.png"));
  EXPECT_TRUE(bg.frames.count("moon/crystal.png"));
  // The kind under "7x" gets a single picture named by its base path, with no numbered variants.
  EXPECT_FALSE(bg.frames.count("moon/crystal_42.png"));
  EXPECT_FALSE(bg.frames.count("never.png"));
  EXPECT_FALSE(bg.frames.count("tiles/ground_42.png"));
  // The icon "laser.png" is stored under gui/, while the element's skin path is used as the frame
  // name unchanged.
  EXPECT_TRUE(main.frames.count("gui/laser.png"));
  EXPECT_TRUE(main.frames.count("elements/anvil.png"));
  EXPECT_TRUE(fileExists(out + "/laser.wav"));
  fs::remove_all(work);
}

// Sound names come from data: only plain file names are written, so a name
// cannot place a file outside the output folder.
TEST_F(Generator, SoundNamesThatAreNotPlainFileNamesAreRefused) {
  const std::string work = makeTempDir("gen_paths");
  ASSERT_FALSE(work.empty());
  const std::string data = work + "/data.json";
  writeText(data,
            "{ \"tiles\": { \"1\": { \"basePath\": \"g\" } },\n"
            "  \"player\": { \"weapons\": [ { \"soundName\": \"../escaped.wav\" },\n"
            "                               { \"soundName\": \"sub/dir.wav\" } ] } }\n");
  const std::string out = work + "/out";
  const std::string log = work + "/log.txt";
  ASSERT_EQ(runAssetgen(out, data, log), 0);
  // Seen from work/out, "../escaped.wav" would land in work itself, so that is where the test
  // looks.
  EXPECT_FALSE(fileExists(work + "/escaped.wav"));
  EXPECT_FALSE(fileExists(out + "/sub/dir.wav"));
  // The refusal has to be logged even though the run succeeds.
  EXPECT_NE(readAll(log).find("not a plain file name"), std::string::npos);
  fs::remove_all(work);
}
