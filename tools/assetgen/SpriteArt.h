#pragma once
// Every picture of the game other than the ground blocks: weapons and
// projectiles, effects, props, the interface, the scenery bands and the logo.
// Pictures are drawn on a coarse grid of cells and enlarged by whole numbers,
// so that on screen (after the scale each sprite is shown at) a cell is about
// four design units, like the cells of the ground blocks.
#include <string>
#include <vector>

#include "Atlas.h"
#include "GameContent.h"

namespace gen {

/// Frames of "sheet.plist": gameplay sprites, effects, interface.
void addSpriteFrames(Atlas& atlas, const GameContent& content);
/// Scenery bands of "sheet_bg.plist" (the defaults and any the parallax files name).
void addBackgroundFrames(Atlas& atlas, const GameContent& content);
/// Pictures loaded as image files rather than sheet frames ("logo.png").
bool writeLooseImages(const std::string& outDir);

/// Default scenery picture names per band file, used when no parallax file names its own.
const std::vector<std::pair<std::string, std::vector<std::string>>>& defaultParallaxFrames();

/// Frame names this generator always puts in "sheet.plist" (fixed names the code uses).
std::vector<std::string> fixedSpriteFrameNames();

}  // namespace gen
