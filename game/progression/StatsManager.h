#pragma once
// Holds one statistic per kind (Stat::STATS_TYPE) and keeps them in the
// key-value store as one pretty-printed JSON text under the versioned key
// "stats": an object with one member per statistic, named by its type number.
//
// A stored text that cannot be read (not JSON, or not an object) is not lost
// at the next save: loadStats copies it to the versioned key followed by
// UNREADABLE_SUFFIX ("statsv1_unreadable" for save version "v1") before the
// statistics start fresh. That copy is written only when the side key is
// free, so a later unreadable text never replaces the first one (whose totals
// are the longest); saveStats never touches it.
#include <map>
#include <memory>
#include <string>

#include "progression/Stat.h"

class StatsManager {
public:
    static constexpr const char* STATS_KEY = "stats";
    static constexpr const char* UNREADABLE_SUFFIX = "_unreadable";

    /// The singleton, created on first use and never destroyed.
    static StatsManager* getInstance();
    /// The statistic of that kind, created empty on first request for kinds 1 to 4; null otherwise.
    /// Every statistic is a TypeStat. loadStats and clearStats replace them: hold no pointer across those.
    Stat* getStat(int type);
    /// A new empty statistic of kinds 1 to 4; null otherwise.
    static std::unique_ptr<PersistantStat> constructStat(int type);
    /// Forgets the counts of the run of every statistic (the game-over screen, once saved).
    void resetStats();
    /// Writes every statistic to the store (the game over, before its screen shows).
    void saveStats();
    /// Reads the stored statistics (once, when the gameplay scene is set up). Each
    /// statistic found replaces the one held; unreadable text leaves them as they are.
    void loadStats();
    /// Forgets every statistic; the next getStat makes empty ones. Nothing is written.
    void clearStats() { stats_.clear(); }

    /// The store keys, versioned by the game data's save version.
    static std::string storeKey();
    static std::string unreadableKey();

private:
    StatsManager() = default;
    /// Copies unreadable stored text to the side key, unless that already holds text.
    static void keepUnreadable(const std::string& key, const std::string& text);
    std::map<int, std::unique_ptr<PersistantStat>> stats_;
};
