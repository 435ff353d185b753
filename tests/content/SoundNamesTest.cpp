// Sound names as the game asks for them against the files the generator wrote:
// every name in the data, in the code's preload list and in the code itself
// is a generated file spelt exactly so, and no two files differ only in case
// (on a case-blind file system they would be one file).
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ContentFiles.h"
#include "app/GameSounds.h"

namespace fs = std::filesystem;
using namespace content;

namespace {

std::string lowered(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isWavName(const std::string& s) { return s.size() > 4 && lowered(s.substr(s.size() - 4)) == ".wav"; }

/// Every generated file name.
std::set<std::string> generatedFiles() {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(generatedDir()))
    if (e.is_regular_file()) out.insert(e.path().filename().string());
  return out;
}

/// Every string of the data that names a sound (any letter case), whatever key holds it.
void collectSounds(const rapidjson::Value& v, std::set<std::string>& out) {
  if (v.IsString()) {
    const std::string s(v.GetString(), v.GetStringLength());
    if (isWavName(s)) out.insert(s);
  } else if (v.IsArray()) {
    for (const auto& e : v.GetArray()) collectSounds(e, out);
  } else if (v.IsObject()) {
    for (const auto& m : v.GetObject()) collectSounds(m.value, out);
  }
}

/// The string literals of `s` that name a sound: "x.wav" in any letter case,
/// without back-slash or white space inside the quotes.
std::vector<std::string> wavLiterals(const std::string& s) {
  std::vector<std::string> out;
  size_t open = s.find('"');
  while (open != std::string::npos) {
    const size_t close = s.find('"', open + 1);
    if (close == std::string::npos) break;
    const std::string inside = s.substr(open + 1, close - open - 1);
    const bool plain = inside.find_first_of("\\ \t\r\n\f\v") == std::string::npos;
    if (plain && isWavName(inside)) {
      out.push_back(inside);
      open = s.find('"', close + 1);
    } else {
      open = close;  // the closing quote may open the next literal
    }
  }
  return out;
}

/// Every string literal naming a sound in the game's sources, with the file it is in.
std::map<std::string, std::string> soundLiteralsInCode() {
  std::map<std::string, std::string> out;
  const fs::path root = fs::path(RR_SOURCE_ASSETS).parent_path() / "game";
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (const std::string& name : wavLiterals(s))
      out.emplace(name, fs::relative(e.path(), root.parent_path()).string());
  }
  return out;
}

}  // namespace

TEST(SoundNames, EveryNameOfTheDataIsAGeneratedFileSpeltExactlySo) {
  rapidjson::Document doc;
  const std::string json = gamedataJson();
  ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError());
  std::set<std::string> names;
  collectSounds(doc, names);
  ASSERT_FALSE(names.empty());
  const std::set<std::string> files = generatedFiles();
  for (const std::string& name : names) {
    EXPECT_EQ(name.substr(name.size() - 4), ".wav") << name << ": one spelling per file, lower-case extension";
    EXPECT_TRUE(files.count(name)) << name << " is not a generated file";
  }
}

TEST(SoundNames, EverySoundOfTheCodeIsPreloadedAndAGeneratedFileSpeltExactlySo) {
  const std::set<std::string> files = generatedFiles();
  std::set<std::string> preloaded(std::begin(GameSounds::EFFECTS), std::end(GameSounds::EFFECTS));
  preloaded.insert(GameSounds::MUSIC);
  EXPECT_EQ(preloaded.size(), (size_t)GameSounds::EFFECTS_COUNT + 1) << "a name listed twice";
  for (const std::string& name : preloaded) {
    EXPECT_EQ(name.substr(name.size() - 4), ".wav") << name;
    EXPECT_TRUE(files.count(name)) << name << " is not a generated file";
  }
  // Names written out in the code (not through the list) must be in it too,
  // or their first play would load the file in the middle of a run.
  const std::map<std::string, std::string> literals = soundLiteralsInCode();
  ASSERT_FALSE(literals.empty());
  for (const auto& [name, where] : literals) {
    EXPECT_TRUE(preloaded.count(name)) << name << " (" << where << ") is not in GameSounds::EFFECTS";
    EXPECT_TRUE(files.count(name)) << name << " (" << where << ") is not a generated file";
  }
}

TEST(SoundNames, NoTwoGeneratedFilesDifferOnlyInCase) {
  std::map<std::string, std::vector<std::string>> byLowerName;
  for (const std::string& f : generatedFiles()) byLowerName[lowered(f)].push_back(f);
  for (const auto& [key, spellings] : byLowerName) {
    std::string all;
    for (const std::string& s : spellings) all += s + " ";
    EXPECT_EQ(spellings.size(), 1u) << all;
  }
}

// The generator writes one file per sound: names spelt with another extension
// case, or differing from an earlier one only in case, are refused with a
// message, and a sound file left from an earlier run that nothing asks for goes.
TEST(SoundNames, GeneratorWritesOneSpellingPerSoundAndRemovesStaleOnes) {
  if (!haveAssetgen()) GTEST_SKIP() << "generator binary not known to this build";
  const std::string work = makeTempDir("gen_sound_case");
  ASSERT_FALSE(work.empty());
  const std::string data = work + "/data.json";
  std::ofstream(data) << "{ \"tiles\": { \"1\": { \"basePath\": \"g\" } },\n"
                         "  \"player\": { \"weapons\": [ { \"soundName\": \"Laser.WAV\" },\n"
                         "                               { \"soundName\": \"GUN.wav\" },\n"
                         "                               { \"soundName\": \"zap.wav\" } ] } }\n";
  const std::string out = work + "/out";
  fs::create_directories(out);
  std::ofstream(out + "/explosion_1.WAV") << "old";  // the spelling of an earlier run
  const std::string log = work + "/log.txt";
  ASSERT_EQ(runAssetgen(out, data, log), 0);
  std::string text;
  readFile(log, text);

  EXPECT_TRUE(fileExists(out + "/zap.wav"));
  EXPECT_TRUE(fileExists(out + "/gun.wav"));
  EXPECT_TRUE(fileExists(out + "/explosion_1.wav"));
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(out)) names.insert(e.path().filename().string());
  for (const char* gone : {"Laser.WAV", "GUN.wav", "explosion_1.WAV"}) EXPECT_FALSE(names.count(gone)) << gone;
  EXPECT_NE(text.find("\"Laser.WAV\" must end in \".wav\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"GUN.wav\" differs from another only in letter case"), std::string::npos) << text;
  EXPECT_NE(text.find("removed explosion_1.WAV"), std::string::npos) << text;
  fs::remove_all(work);
}
