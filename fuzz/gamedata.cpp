// The game data loader on arbitrary bytes: comment-line filter, parse, every
// section reader, then a few lookups the game makes on what was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/LevelsData.h"
#include "data/ObjectsData.h"
#include "data/PlayerData.h"
#include "data/ShootPatternData.h"
#include "progression/RewardsData.h"
#include "world/TileData.h"

namespace {
// The static instance is built before the first input runs, so the sink that discards log messages
// is already in place when bad bytes are reported.
struct Setup {
    Setup() { eng::setLogSink([](const std::string&) {}, true); }
} setup;
}  // namespace

// The loader is a singleton reused for each input. A section pointer is tested before use because
// it can be null. Lookup results are dropped: a run fails only by crashing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gamedata* gamedata = Gamedata::getInstance();
    gamedata->initFromText(std::string(reinterpret_cast<const char*>(data), size));
    if (const LevelsData* levels = gamedata->getLevelsData()) {
        levels->getRandomLevel();
        // The difficulty asked for is the maximum the same data reports for that kind, so the
        // request follows the input.
        for (int kind : {LevelsData::KIND_NONE, LevelsData::KIND_JETPACK, LevelsData::KIND_CAR})
            levels->getRandomLevelForDifficulty(kind, levels->getMaxDifficulty(kind));
    }
    if (const PlayerData* player = gamedata->getPlayerData()) player->weaponFromName("gun");
    if (const ShootPatternData* patterns = gamedata->getShootPatternData()) patterns->getShootDescriptors(1);
    if (const EnnemisData* ennemis = gamedata->getEnnemisData()) ennemis->getEnnemiData(1);
    if (const RewardsData* rewards = gamedata->getRewardsData()) rewards->getRewardsByType(0);
    if (TileData* tiles = gamedata->getTileData()) {
        tiles->getTData(1);
        // Nine fixed states mixing 1 and 2, so only the loaded tiles vary between inputs.
        const int states[9] = {1, 1, 1, 1, 2, 2, 1, 2, 2};
        tiles->resolveNeighbourhood(states);
        tiles->surroundingToJson();
    }
    return 0;
}
