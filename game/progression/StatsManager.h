#pragma once
// Holds one statistic per kind (Stat::STATS_TYPE). For now it only counts:
// saving and loading the statistics are not written yet.
#include <map>
#include <memory>

#include "progression/Stat.h"

class StatsManager {
public:
    /// The singleton, created on first use and never destroyed.
    static StatsManager* getInstance();
    /// The statistic of that kind, created empty on first request for kinds 1 to 4; null otherwise.
    Stat* getStat(int type);
    /// Forgets every statistic; the next getStat makes empty ones.
    void clearStats() { stats_.clear(); }

private:
    StatsManager() = default;
    std::map<int, std::unique_ptr<Stat>> stats_;
};
