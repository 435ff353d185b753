#pragma once
// Pictures of the in-game HUD that the other sheets do not draw.
#include "Atlas.h"

namespace gen {

/// Frame name of the sign shown on the ammunition gauge of a weapon that never runs out.
constexpr const char* kUnlimitedAmmoFrame = "gui/ammo_unlimited.png";

/// Adds the HUD's own frames to "sheet.plist" (any already there are kept).
void addHudFrames(Atlas& atlas);

}  // namespace gen
