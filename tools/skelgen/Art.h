#pragma once
// The pictures of the skeletons, drawn cell by cell (y down, the picture's
// top row first). Every function returns the bare art; callers outline and
// scale it with finish().
#include <string>

#include "Canvas.h"

namespace skelgen {

/// Colour scheme of a character (hero skin or enemy skin).
struct Palette {
    RGBA skin, hair, shirt, pants, boots, accent, glove;
    std::string style;  ///< head / suit style: cap, headband, dreads, helmet, cowl, soldier, heavy, grenadier, kamikaze
};

/// Palette of a named skin; unknown names get a scheme derived from the name.
Palette paletteFor(const std::string& skin);

Canvas artHead(const Palette& p);
Canvas artTorso(const Palette& p);
Canvas artThigh(const Palette& p);
Canvas artShin(const Palette& p);
Canvas artArm(const Palette& p, bool back);

/// Weapons point right; `gripX` receives the grip's column (cells from the left).
Canvas artWeapon(const std::string& name, int& gripX);
Canvas artMuzzle();
Canvas artKnife();
Canvas artJetpack();
Canvas artFlame();

Canvas artMotoFrame();
Canvas artWheel(int size, RGBA hub);
Canvas artJeepBody();
Canvas artCopterBody();
Canvas artRotorBlade();
Canvas artTailRotor();
Canvas artLadder(int rungs);

Canvas artCrate();
Canvas artCrateIcon(const std::string& kind);
Canvas artCrateShard(int which);

Canvas artRobotBody(bool flying);
Canvas artRobotLeg();
Canvas artRobotGun();
Canvas artRobotJet();

/// Title letters: a 5 x 7 pixel glyph, filled with a vertical ramp.
Canvas artLetter(char c, RGBA top, RGBA bottom);
/// A soft round glow (alpha falls off to the edge), `size` pixels across, not for finish().
Canvas artGlow(int size, RGBA c);
/// A vertical gradient, w x h pixels, not for finish().
Canvas artGradient(int w, int h, RGBA top, RGBA bottom);
Canvas artStar();

}  // namespace skelgen
