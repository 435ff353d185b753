// Every JSON value the game keeps in the key-value store, read from arbitrary
// bytes: the first byte chooses the value (0 owned skins, 1 finished rewards,
// 2 autotiling cache), the rest is the stored text. What was read is saved and
// read again, and must come back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "data/Gamedata.h"
#include "io/KeyValueStore.h"
#include "progression/RewardsManager.h"
#include "state/PlayerInfo.h"
#include "world/TileData.h"

namespace {

// The tiles section must stay: the autotiling case uses the tile data pointer without a null test.
// The version "v1" is also the ending of the skins key written below, so change both together.
const char* kGameData =
    "{\"gameplay\": {\"saveVersion\": \"v1\"}, \"tiles\": {\"1\": {\"basePath\": \"tiles/ground\"}},"
    " \"rewards\": [{\"type\": 0, \"skin\": \"hero\", \"proba\": 1}, {\"type\": 2, \"coins\": 5, \"proba\": 1}]}";

struct Setup {
    Setup() {
        eng::setLogSink([](const std::string&) {}, true);
        eng::KeyValueStore::getInstance().open(":memory:");
        Gamedata::getInstance()->initFromText(kGameData);
    }
} setup;

// Aborts rather than using assert, so the checks still run in builds that define NDEBUG.
void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

// The empty input leaves early, since it has no selector byte and size - 1 would wrap around. A
// first byte of 5 gives 5 % 3 = 2, the autotiling cache.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    const std::string value(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            kv.setStringForKey("player_skinsv1", value);
            PlayerInfo first;
            first.save();
            // Built only after the save, so it can pick up what the first one wrote.
            PlayerInfo second;
            check(first.getSkins() == second.getSkins());
            break;
        }
        case 1: {
            RewardsManager* rewards = RewardsManager::getInstance();
            // The manager outlives the input, so the list left by the previous one is emptied
            // first.
            rewards->clearFinishedRewards();
            kv.setStringForKey(RewardsManager::REWARD_KEY, value);
            rewards->loadFinishedRewards();
            // A copy, not a reference: the reload below refills the manager's list, and a
            // reference would compare that list with itself.
            const std::vector<int> read = rewards->getFinishedRewards();
            rewards->saveFinishedRewards();
            rewards->loadFinishedRewards();
            check(read == rewards->getFinishedRewards());
            rewards->getNewReward();
            break;
        }
        default: {
            TileData* tiles = Gamedata::getInstance()->getTileData();
            tiles->getSurroundingToTileId().clear();
            // The digest stored is the current table's own, so it agrees with the table when the
            // cache text is loaded.
            kv.setStringForKey(TileData::SURROUNDING_DIGEST_KEY, tiles->getTableDigest());
            kv.setStringForKey(TileData::SURROUNDING_KEY, value);
            tiles->loadSurroundingToTileIds();
            const TileData::Cache read = tiles->getSurroundingToTileId();
            tiles->saveSurroundingToTileIds();
            // Emptied so that the entries compared next come from the saved text and not from
            // memory.
            tiles->getSurroundingToTileId().clear();
            tiles->loadSurroundingToTileIds();
            check(read == tiles->getSurroundingToTileId());
            break;
        }
    }
    return 0;
}
