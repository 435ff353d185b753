#pragma once
// The skeletons of the game, built into an atlas + skeleton JSON.
#include <string>
#include <vector>

#include "Builder.h"

namespace skelgen {

/// Names the game data asks for; filled from gamedata.json, with defaults.
struct ContentNames {
    std::vector<std::string> weapons;      ///< player weapon names ("gun", "kalash", ...)
    std::vector<std::string> heroSkins;    ///< character skins; the first is the default look
    std::vector<std::string> enemyHumanSkins;   ///< skins of "ennemi" (kinds 1 and 4)
    std::vector<std::string> enemyWeapons;      ///< "weapon" of the human enemies
    std::vector<std::string> walkerSkins;  ///< skins of "robot_gun_walk"
    std::vector<std::string> flyerSkins;   ///< skins of "robot_gun_fly"
    std::vector<std::string> boxSkins;     ///< skins of "box"
};

/// Adds the hero "sprinta" (pictures into `atlas`) and returns its skeleton.
SkeletonBuilder buildHero(AtlasBuilder& atlas, const ContentNames& names);
SkeletonBuilder buildEnemy(AtlasBuilder& atlas, const ContentNames& names);
SkeletonBuilder buildRobot(AtlasBuilder& atlas, const ContentNames& names, bool flying);
SkeletonBuilder buildMoto(AtlasBuilder& atlas);
SkeletonBuilder buildJeep(AtlasBuilder& atlas);
SkeletonBuilder buildCopter(AtlasBuilder& atlas);
SkeletonBuilder buildBox(AtlasBuilder& atlas, const ContentNames& names);
/// The intro ("skeleton.json" on its own atlas, at scale 1, centred on the screen).
SkeletonBuilder buildIntro(AtlasBuilder& atlas);

}  // namespace skelgen
