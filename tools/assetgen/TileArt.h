#pragma once
// Ground blocks: the neighbourhood pattern table of the autotiler and the
// drawing of one block picture per suffix, for the ground, the background
// wall, the grass decorations and the special blocks.
#include <string>
#include <vector>

#include "Atlas.h"
#include "GameContent.h"
#include "Image.h"

namespace gen {

/// Block pictures are 64 x 64 pixels, drawn on a 16 x 16 grid of 4-pixel cells.
constexpr int kTileSize = 64;
constexpr int kTileGrid = 16;
constexpr int kTileCell = kTileSize / kTileGrid;

struct TilePattern {
  const char* pattern;  // 9 cells: up-left, up, up-right, left, centre, right, down-left, down, down-right
  const char* suffix;   // "_02"
};

/// The 52 neighbourhood patterns in table order ('0' any, '1' empty, '2' solid).
const std::vector<TilePattern>& tilePatterns();
/// Distinct suffixes in first-appearance order.
std::vector<std::string> tileSuffixes();
/// The first pattern that names `suffix`, or "222202222".
std::string patternForSuffix(const std::string& suffix);

/// Resolves a 9-character neighbourhood key ('1' empty, '2' solid, centre any)
/// the way the game does: exact pattern, else the pattern with the most
/// specified cells that all match (earliest wins ties), else "_42".
std::string resolveSuffix(const std::string& key);

/// Which sides of a block are open, read from a pattern.
struct Openings {
  bool up = false, down = false, left = false, right = false;
  // Inner corners: the diagonal neighbour is empty while both neighbours next to it are solid.
  bool upLeft = false, upRight = false, downLeft = false, downRight = false;
};
Openings openingsFromPattern(const std::string& pattern);

/// Ordinary ground (dirt with grass on top).
Image drawGroundTile(const Openings& o);
/// Background wall block (no grass, darker).
Image drawWallTile(const Openings& o);
/// Grass tufts drawn over a grass-topped block: 64 wide, 96 high, centred on the block.
Image drawGrassDecoration(const Openings& o, int variant);
/// A special block's single picture, styled from its base path ("rock", "metal", ...).
Image drawSpecialBlock(const std::string& basePath, int id);

/// Adds every block picture the data needs: each autotiled kind with every
/// suffix, the background wall, the decorations, the special blocks.
void addTileFrames(Atlas& atlas, const GameContent& content);

/// Composes a patch of autotiled blocks (with a hole and a floating ledge)
/// from the frames of `atlas`, to eyeball that edges and corners line up.
Image composeTilePreview(const Atlas& atlas, const GameContent& content);

}  // namespace gen
