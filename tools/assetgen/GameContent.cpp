/*
 * Gathers the block kinds, weapons, sprite frames and sounds named by the game's JSON data, and
 * substitutes built-in block kinds when that data cannot be used. readGameContent drives the run:
 * parallax files come first, then the main file is read, stripped of comment lines and parsed, and
 * a single GameContent is filled section by section. A generic walk picks up picture and sound
 * names wherever they occur, while tiles, weapons and elements are looked up by key. Missing
 * members and wrong types become fallback values, so one bad entry does not stop the rest.
 */
#include "GameContent.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace gen {

namespace {

bool readText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// The match is case-sensitive, and the size test refuses a bare ".png" with no name before it.
bool endsWithPng(const std::string& s) { return s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0; }

// The object test must precede FindMember, which RapidJSON only permits on objects. A missing
// member, a non-string and an empty string all come back as "".
std::string getString(const rapidjson::Value& obj, const char* key) {
  if (!obj.IsObject()) return "";
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsString()) return "";
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

// IsInt holds only for whole numbers that fit an int, so 3.5, "3" and 3000000000 all give the
// fallback.
int getInt(const rapidjson::Value& obj, const char* key, int fallback) {
  if (!obj.IsObject()) return fallback;
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsInt()) return fallback;
  return it->value.GetInt();
}

// Walks the whole document and keeps every string that names a picture or a
// sound, whatever key holds it, so new data entries get art without a change here.
void collectNames(const rapidjson::Value& v, GameContent& out) {
  if (v.IsString()) {
    const std::string s(v.GetString(), v.GetStringLength());
    if (endsWithPng(s)) out.otherFrames.insert(s);
    // Only the last extension counts: "boom.old.WAV" yields ".WAV", which matches once lowered,
    // but the name is stored with its original case.
    const size_t dot = s.rfind('.');
    if (dot != std::string::npos) {
      std::string ext = s.substr(dot);
      for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (ext == ".wav") out.sounds.insert(s);  // any case: the writer refuses all but ".wav"
    }
  } else if (v.IsArray()) {
    for (const auto& e : v.GetArray()) collectNames(e, out);
  } else if (v.IsObject()) {
    for (const auto& m : v.GetObject()) collectNames(m.value, out);
  }
}

void readParallax(const std::string& assetDir, GameContent& out) {
  static const char* const kFiles[] = {"bg_parallax.json", "middle_parallax.json", "fore_parallax.json",
                                       "underground_parallax.json"};
  for (const char* name : kFiles) {
    std::string text;
    if (!readText(assetDir + "/" + name, text)) continue;  // optional: defaults are drawn anyway
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
      std::fprintf(stderr, "assetgen: %s: parse error, ignored\n", name);
      continue;
    }
    std::vector<std::string> levels;
    auto it = doc.FindMember("levels");
    if (it != doc.MemberEnd() && it->value.IsArray())
      for (const auto& e : it->value.GetArray())
        if (e.IsString()) levels.emplace_back(e.GetString(), e.GetStringLength());
    // A valid file without "levels" still gets an entry with an empty list, whereas an unreadable
    // or broken file gets no entry at all.
    out.parallax[name] = levels;
  }
}

}  // namespace

// Each map key must equal the id inside its TileKind, as it does for kinds read from the data.
std::map<int, TileKind> defaultTileKinds() {
  std::map<int, TileKind> kinds;
  kinds[0] = TileKind{0, "tiles_01_bg/blocs_01_b", 0};
  kinds[1] = TileKind{1, "tiles/ground", 3};
  kinds[2] = TileKind{2, "tiles/rock", 12};
  kinds[3] = TileKind{3, "tiles/metal", 60};
  return kinds;
}

std::string stripCommentLines(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The test ignores JSON quoting, so a line whose string value contains "//" is dropped whole.
    if (line.find("//") != std::string::npos) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += line;
  }
  return out;
}

GameContent readGameContent(const std::string& gamedataPath, const std::string& assetDir) {
  GameContent out;
  // Read before the main file so that the early returns below still carry the parallax lists.
  readParallax(assetDir, out);

  std::string text;
  if (!readText(gamedataPath, text)) {
    std::fprintf(stderr, "assetgen: cannot read %s, drawing the default block kinds\n", gamedataPath.c_str());
    out.tiles = defaultTileKinds();
    return out;
  }
  const std::string json = stripCommentLines(text);
  rapidjson::Document doc;
  doc.Parse(json.c_str());
  if (doc.HasParseError() || !doc.IsObject()) {
    std::fprintf(stderr, "assetgen: parse error %s in %s, drawing the default block kinds\n",
                 doc.HasParseError() ? rapidjson::GetParseError_En(doc.GetParseError()) : "(root is not an object)",
                 gamedataPath.c_str());
    out.tiles = defaultTileKinds();
    return out;
  }

  // Runs over the whole tree, so an element skin ending in ".png" lands in otherFrames as well as
  // in elementSkins.
  collectNames(doc, out);

  auto tiles = doc.FindMember("tiles");
  if (tiles != doc.MemberEnd() && tiles->value.IsObject()) {
    for (const auto& m : tiles->value.GetObject()) {
      // Ids are the leading decimal digits of the member name, as the game reads them.
      const char* name = m.name.GetString();
      char* end = nullptr;
      const long id = std::strtol(name, &end, 10);
      // "12_rock" gives 12, while "rock" leaves end at name and is skipped. The upper bound also
      // refuses the limit value strtol returns on overflow, and makes the cast to int lossless.
      if (end == name || id < 0 || id > 100000) {
        std::fprintf(stderr, "assetgen: tile kind \"%s\" has no numeric id, skipped\n", name);
        continue;
      }
      TileKind k;
      k.id = int(id);
      k.basePath = getString(m.value, "basePath");
      k.hardness = getInt(m.value, "hardness", 0);
      // Names that share a number, such as "7" and "07", collapse into one kind and the later one
      // wins.
      out.tiles[k.id] = k;
    }
  }
  // Also reached when "tiles" exists but every id in it was refused.
  if (out.tiles.empty()) {
    std::fprintf(stderr, "assetgen: no \"tiles\" section, drawing the default block kinds\n");
    out.tiles = defaultTileKinds();
  }

  auto player = doc.FindMember("player");
  if (player != doc.MemberEnd() && player->value.IsObject()) {
    auto weapons = player->value.FindMember("weapons");
    if (weapons != player->value.MemberEnd() && weapons->value.IsArray()) {
      for (const auto& w : weapons->value.GetArray()) {
        // Every array element yields an entry in data order, even a malformed one, whose fields
        // are then empty strings.
        WeaponInfo info;
        info.name = getString(w, "weapon");
        info.icon = getString(w, "icon");
        info.soundName = getString(w, "soundName");
        out.weapons.push_back(info);
      }
    }
  }

  auto elements = doc.FindMember("elements");
  if (elements != doc.MemberEnd() && elements->value.IsObject()) {
    for (const auto& m : elements->value.GetObject()) {
      const std::string skin = getString(m.value, "skin");
      // Elements are keyed by skin, so when two share one the later type replaces the earlier.
      if (!skin.empty()) out.elementSkins[skin] = getInt(m.value, "type", 1);
    }
  }
  return out;
}

}  // namespace gen
