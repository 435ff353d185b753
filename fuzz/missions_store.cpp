// The stored mission lists, read from arbitrary bytes. The first input byte
// chooses where the rest goes (the current list, the finished list, or split
// between both). Whatever was read must survive a title's top-up, a game
// over's save, a claim of every completed mission and a reload: the lists
// read back are the ones written, the current list never holds more than
// three missions, and no mission is paid twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "base/Log.h"
#include "data/Gamedata.h"
#include "io/KeyValueStore.h"
#include "progression/MissionsManager.h"
#include "progression/StatsManager.h"
#include "state/GameInfo.h"

namespace {

// The data file's missions: every kind, persistent and in run.
const char* kGameData =
    "{\"gameplay\": {\"saveVersion\": \"v1\", \"maxCombo\": 5, \"comboTimeout\": 2.0}, \"missions\": ["
    "{\"type\": 1, \"ennemis_type\": 101, \"persistant\": 1, \"stat\": 2, \"stat_inc\": 2, \"stat_max\": 6, "
    "\"difficulty\": 1},"
    "{\"type\": 2, \"gun_type\": 1, \"persistant\": 0, \"stat\": 1, \"stat_inc\": 1, \"stat_max\": 3, "
    "\"difficulty\": 2},"
    "{\"type\": 3, \"element_type\": 203, \"persistant\": 1, \"stat\": 1, \"stat_inc\": 1, \"stat_max\": 4, "
    "\"difficulty\": 0},"
    "{\"type\": 4, \"tile_type\": 1, \"persistant\": 0, \"stat\": 3, \"stat_inc\": 3, \"stat_max\": 9, "
    "\"difficulty\": 9},"
    "{\"type\": 5, \"persistant\": 0, \"stat\": 2, \"stat_inc\": 1, \"stat_max\": 4, \"difficulty\": 1},"
    "{\"type\": 6, \"persistant\": 0, \"stat\": 0, \"stat_inc\": 10, \"stat_max\": 30, \"difficulty\": 3}]}";

struct Setup {
    Setup() {
        eng::setLogSink([](const std::string&) {}, true);
        eng::KeyValueStore::getInstance().open(":memory:");
        Gamedata::getInstance()->initFromText(kGameData);
        GameInfo::getInstance()->reload();
    }
} setup;

void check(bool ok) {
    if (!ok) std::abort();
}

std::string stored(const std::string& key) { return eng::KeyValueStore::getInstance().getStringForKey(key.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    MissionsManager* missions = MissionsManager::getInstance();
    StatsManager* stats = StatsManager::getInstance();
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string current = MissionsManager::currentKey();
    const std::string finished = MissionsManager::finishedKey();
    const std::size_t half = text.size() / 2;
    switch (data[0] % 3) {
        case 0: kv.setStringForKey(current.c_str(), text); kv.deleteKey(finished.c_str()); break;
        case 1: kv.setStringForKey(finished.c_str(), text); kv.deleteKey(current.c_str()); break;
        default:
            kv.setStringForKey(current.c_str(), text.substr(0, half));
            kv.setStringForKey(finished.c_str(), text.substr(half));
            break;
    }
    kv.setIntegerForKey(GameInfo::getSaveKey("coins").c_str(), 0);
    GameInfo::getInstance()->reload();
    stats->clearStats();
    srand48(static_cast<long>(size));

    missions->loadMissions();
    check(missions->getCurrentMissionsData()->size() <= MissionsManager::MAX_CURRENT);
    missions->updateCurrentMissions();
    check(missions->getCurrentMissionsData()->size() <= MissionsManager::MAX_CURRENT);

    // A run that counts a little of everything, then its game over.
    for (int i = 0; i < 3; ++i) {
        for (int type = Stat::STAT_KILL_ENNEMIS; type <= Stat::STAT_DESTROY_TILE; ++type)
            static_cast<TypeStat*>(stats->getStat(type))->increment(type == 1 ? 101 : type == 3 ? 203 : 1);
    }
    missions->saveMissions();

    // Claim every slot twice: each pays at most once.
    int paid = 0;
    int claimable = 0;
    for (std::size_t slot = 0; slot < missions->getCurrentMissionsData()->size(); ++slot) {
        Mission* m = missions->getCurrentMissionsData()->at(slot);
        if (m->checkMissionCompleted(true) && !m->isRewardCollected()) ++claimable;
        paid += missions->claimMissionReward(m);
        paid += missions->claimMissionReward(m);
    }
    check(paid == claimable * Mission::COINS_REWARD);
    check(GameInfo::getInstance()->getCoinsInfo()->getCoins() == paid);

    // What was written reads back as written.
    const std::string writtenCurrent = stored(current);
    const std::string writtenFinished = stored(finished);
    missions->loadMissions();
    missions->writeMissions();
    check(stored(current) == writtenCurrent);
    check(stored(finished) == writtenFinished);
    return 0;
}
