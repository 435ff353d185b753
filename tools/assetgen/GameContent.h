#pragma once
// What the generator needs to know from the shipped game data: which block
// kinds exist, which sprite frames and sounds the data names. Read from
// "gamedata.json" (lines holding "//" are dropped first, as the game does)
// and from the parallax band files next to it.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gen {

struct TileKind {
  int id = 0;
  std::string basePath;
  int hardness = 0;
};

struct WeaponInfo {
  std::string name;       // "weapon"
  std::string icon;       // "icon", shown on the HUD as "gui/" + icon
  std::string soundName;  // "soundName"
};

struct GameContent {
  /// Block kinds by id (ordered).
  std::map<int, TileKind> tiles;
  std::vector<WeaponInfo> weapons;
  /// Element sprite frames ("elements" skins) with the element type (0..3).
  std::map<std::string, int> elementSkins;
  /// Every other ".png" frame the data names (mission icons, reward assets...).
  std::set<std::string> otherFrames;
  /// Sounds named by the data.
  std::set<std::string> sounds;
  /// Parallax band file name ("bg_parallax.json") -> its picture frame names.
  std::map<std::string, std::vector<std::string>> parallax;
};

/// The block kinds used when the data file is missing or has no usable "tiles".
std::map<int, TileKind> defaultTileKinds();

/// Reads the data file (and the parallax files in `assetDir`). Never fails:
/// missing or broken input gets the defaults and a log line on stderr.
GameContent readGameContent(const std::string& gamedataPath, const std::string& assetDir);

/// The game's own comment filter: drops every line that contains "//" and
/// joins the rest without line feeds.
std::string stripCommentLines(const std::string& text);

}  // namespace gen
