#pragma once
// Pictures and sounds of the game-over screen's views and of the gift
// ceremony that the other sheets do not draw: the burst of light behind a
// revealed gift, the chime of a gift opening and the jingle of a mission's
// coins collected.
#include <string>

#include "Atlas.h"
#include "SoundGen.h"

namespace gen {

/// Frame name of the rays behind a revealed gift.
constexpr const char* kRewardGlowFrame = "gui/reward_glow.png";

/// Adds the views' own frames to "sheet.plist" (any already there are kept).
void addViewFrames(Atlas& atlas);

/// The views' own effects by file name (lower case); false for any other name.
bool synthViewSound(const std::string& lowerName, Samples& out);

}  // namespace gen
