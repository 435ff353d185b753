#include "progression/StatsManager.h"

StatsManager* StatsManager::getInstance() {
    static StatsManager* instance = new StatsManager();
    return instance;
}

Stat* StatsManager::getStat(int type) {
    if (type < Stat::STAT_KILL_ENNEMIS || type > Stat::STAT_DESTROY_TILE) return nullptr;
    auto it = stats_.find(type);
    if (it != stats_.end()) return it->second.get();
    Stat* s = new TypeStat(type);
    stats_[type].reset(s);
    return s;
}
