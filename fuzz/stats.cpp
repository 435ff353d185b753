// The stored statistics, read from arbitrary bytes: what was read is saved and
// read again, and every total and mission count must come back the same. Text
// that could not be read at all must be kept under the side key, untouched by
// the save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Log.h"
#include "data/Gamedata.h"
#include "io/KeyValueStore.h"
#include "progression/Stat.h"
#include "progression/StatsManager.h"

namespace {

struct Setup {
    Setup() {
        eng::setLogSink([](const std::string&) {}, true);
        eng::KeyValueStore::getInstance().open(":memory:");
        Gamedata::getInstance()->initFromText("{\"gameplay\": {\"saveVersion\": \"v1\"}}");
    }
} setup;

void check(bool ok) {
    if (!ok) std::abort();
}

/// Totals and mission counts of every kind.
std::vector<TypeStat::Counts> counts() {
    std::vector<TypeStat::Counts> out;
    for (int type = Stat::STAT_KILL_ENNEMIS; type <= Stat::STAT_DESTROY_TILE; ++type) {
        const TypeStat* stat = dynamic_cast<TypeStat*>(StatsManager::getInstance()->getStat(type));
        check(stat != nullptr);
        out.push_back(stat->getTotals());
        out.push_back(stat->getMissionTotals());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    StatsManager* stats = StatsManager::getInstance();
    const std::string key = StatsManager::storeKey();
    const std::string side = StatsManager::unreadableKey();
    const std::string text(reinterpret_cast<const char*>(data), size);

    kv.deleteKey(side.c_str());
    kv.setStringForKey(key.c_str(), text);
    stats->clearStats();
    stats->loadStats();
    const std::vector<TypeStat::Counts> read = counts();
    const bool keptAside = kv.hasKey(side.c_str());
    if (keptAside) check(kv.getStringForKey(side.c_str()) == text);

    stats->saveStats();
    stats->clearStats();
    stats->loadStats();
    check(read == counts());
    if (keptAside) check(kv.getStringForKey(side.c_str()) == text);
    return 0;
}
