#pragma once
// A fresh store, game data with a chosen mission list, empty statistics and
// empty mission lists for every test of the missions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../readers/ReaderSupport.h"
#include "data/Gamedata.h"
#include "events/Listener.h"
#include "events/MissionFinishedEvent.h"
#include "events/MissionReplacedEvent.h"
#include "progression/Mission.h"
#include "progression/MissionsData.h"
#include "progression/MissionsManager.h"
#include "progression/Stat.h"
#include "progression/StatsManager.h"
#include "state/GameInfo.h"

namespace missionstest {

/// Game data with save version "v1" and `missions` as its "missions" section.
inline std::string gameData(const std::string& missions) {
    return "{\"gameplay\": {\"saveVersion\": \"v1\", \"maxCombo\": 5, \"comboTimeout\": 2.0}, \"missions\": [" + missions + "]}";
}

/// A mission record of the data file: kind 1 (enemy record 101) unless told.
inline std::string record(int id, int difficulty, const std::string& extra = "") {
    return "{\"type\": 1, \"id\": " + std::to_string(id) + ", \"ennemis_type\": " + std::to_string(100 + id) +
           ", \"persistant\": 0, \"stat\": 3, \"stat_inc\": 2, \"stat_max\": 9, \"difficulty\": " +
           std::to_string(difficulty) + extra + "}";
}

/// Counts the mission events and keeps what the last replacement carried.
struct EventLog : Listener {
    EventLog() : Listener({BaseEvent::MISSION_FINISHED, BaseEvent::MISSION_REPLACED}) {}
    void notify(BaseEvent& event) override {
        if (event.getType() == BaseEvent::MISSION_FINISHED) {
            ++finished;
            return;
        }
        auto& replaced = static_cast<MissionReplacedEvent&>(event);
        ++replacements;
        oldMission = &replaced.getOldMission();
        newMission = replaced.getNewMission();
    }
    int finished = 0;
    int replacements = 0;
    Mission* oldMission = nullptr;
    Mission* newMission = nullptr;
};

class MissionsFixture : public ::testing::Test {
protected:
    /// Five in-run kill missions of difficulties 0 to 4, ids 1 to 5.
    void SetUp() override { useData(record(1, 0) + "," + record(2, 1) + "," + record(3, 2) + "," + record(4, 3) +
                                    "," + record(5, 4)); }
    void TearDown() override {
        StatsManager::getInstance()->clearStats();
        manager()->loadMissions();  // empty lists again (the store is about to go)
    }

    /// Loads game data with that mission list and starts everything empty, as a first launch.
    void useData(const std::string& missions) {
        Gamedata::getInstance()->initFromText(gameData(missions));
        restart();
    }
    /// A new process on the same store: state and lists read back from the file.
    void restart() {
        store.reopen();
        StatsManager::getInstance()->clearStats();
        StatsManager::getInstance()->loadStats();
        GameInfo::getInstance()->reload();
        manager()->loadMissions();
    }

    static MissionsManager* manager() { return MissionsManager::getInstance(); }
    static MissionsData& current() { return *manager()->getCurrentMissionsData(); }
    static MissionsData& finished() { return *manager()->getFinishedMissionsData(); }
    static const MissionsData& data() { return *Gamedata::getInstance()->getMissionData(); }
    static TypeStat* stat(int type) { return dynamic_cast<TypeStat*>(StatsManager::getInstance()->getStat(type)); }
    /// Counts `n` kills of enemy record `id` in the run (and the mission counts).
    static void kill(int id, int n) {
        for (int i = 0; i < n; ++i) stat(Stat::STAT_KILL_ENNEMIS)->increment(id);
    }
    static int coins() { return GameInfo::getInstance()->getCoinsInfo()->getCoins(); }
    /// Ids of the current missions, in slot order.
    static std::vector<int> currentIds() {
        std::vector<int> ids;
        for (const auto& m : current().getMissions()) ids.push_back(m->getId());
        return ids;
    }

    readertest::TempStore store;
    readertest::LogCapture log;
};

}  // namespace missionstest
