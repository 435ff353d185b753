/*
 * Moves two mission lists between memory and the store, and runs the cycle of draw, claim and
 * replacement on them. A claim goes from claimMissionReward through the mission's collectReward to
 * a MISSION_FINISHED event, which returns in notify; there the mission is copied to the finished
 * list, a successor is drawn and both lists are written. The finished list steers the draw:
 * getProba reads it to rule missions out, takeMission to bring a record back. Missions replaced or
 * cleared wait in retired_ until updateCurrentMissions, so raw pointers to them hold until then.
 * Without loaded game data the draw finds nothing.
 */
#include "progression/MissionsManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "base/Log.h"
#include "data/Gamedata.h"
#include "events/MissionFinishedEvent.h"
#include "events/MissionReplacedEvent.h"
#include "io/JsonText.h"
#include "io/KeyValueStore.h"
#include "progression/RewardsManager.h"
#include "state/GameInfo.h"

MissionsManager* MissionsManager::getInstance() {
    static MissionsManager* instance = new MissionsManager();
    return instance;
}

MissionsManager::MissionsManager() : Listener(BaseEvent::MISSION_FINISHED) {}

std::string MissionsManager::currentKey() { return GameInfo::getSaveKey(CURRENT_MISSIONS_KEY); }

std::string MissionsManager::finishedKey() { return GameInfo::getSaveKey(FINISHED_MISSIONS_KEY); }

void MissionsManager::loadMissions() {
    loadList(CURRENT_MISSIONS_KEY, current_);
    loadList(FINISHED_MISSIONS_KEY, finished_);
    if (current_.size() > static_cast<std::size_t>(MAX_CURRENT)) {
        eng::logWarning("%s: %zu stored missions, the first %d are kept", currentKey().c_str(), current_.size(),
                        MAX_CURRENT);
        // Taking the whole list out and putting back indexes 0 to 2 keeps the slot order. With
        // five stored missions, 3 and 4 are freed when `all` goes out of scope; the stored text
        // still has them until the next write.
        std::vector<std::unique_ptr<Mission>> all = current_.release();
        for (int i = 0; i < MAX_CURRENT; ++i) current_.addMission(std::move(all[static_cast<std::size_t>(i)]));
    }
}

void MissionsManager::loadList(const char* name, MissionsData& list) {
    const std::string key = GameInfo::getSaveKey(name);
    const std::string text = eng::KeyValueStore::getInstance().getStringForKey(key.c_str(), "");
    // Emptied before parsing, so each early return below leaves an empty list and not the previous
    // content.
    list.clear();
    rapidjson::Document doc;
    if (!eng::parseJsonText(text, doc, key)) return;  // "parse error <key>: ..." (quiet for a first launch)
    if (!doc.IsArray()) {
        eng::logWarning("%s: stored missions are not an array; the list starts empty", key.c_str());
        return;
    }
    const int skipped = list.loadJson(doc);
    if (skipped > 0)
        eng::logWarning("%s: %d stored missions skipped (not an object, or no known \"type\")", key.c_str(),
                        skipped);
}

void MissionsManager::updateCurrentMissions() {
    // Views of the last game-over screen are hidden by now: missions that left
    // the current list since the last title may go.
    retired_.clear();
    fillCurrent();
}

void MissionsManager::fillCurrent() {
    // Placed before the size check so that a full list is reset too. Missions drawn below get
    // their reset in takeMission.
    for (const auto& mission : current_.getMissions()) mission->resetStats();
    if (current_.size() >= static_cast<std::size_t>(MAX_CURRENT)) return;
    const MissionsData* data = Gamedata::getInstance()->getMissionData();
    if (data == nullptr) return;
    // Weights are taken once for all the empty slots. With weights 2 and 3 the list is 0,0,1,1,1;
    // position 3 draws index 1, and removing that value leaves 0,0 for the next slot. If the list
    // runs out first, slots stay empty.
    std::vector<int> weighted = getMissionsIndexesProba();
    while (current_.size() < static_cast<std::size_t>(MAX_CURRENT) && !weighted.empty()) {
        const int index = weighted[drawPosition(weighted.size())];
        deleteValueInVector(weighted, index);  // one mission is not drawn twice
        current_.addMission(takeMission(*data->at(static_cast<std::size_t>(index))));
    }
}

std::unique_ptr<Mission> MissionsManager::takeMission(const Mission& dataMission) {
    if (Mission* record = finished_.getMissionById(dataMission.getId())) {
        // Offered again: the record comes back with its flags cleared and a
        // higher target; a persistent one goes on counting.
        eng::logDebug("adding finished mission");
        // These calls change the record inside the finished list, and the copy is taken after
        // them, so record and slot both carry the raised target. addFinished overwrites the record
        // when the mission is collected again.
        record->resetState();
        record->incrementStats();
        record->resetStats();
        return record->clone();
    }
    // The data mission is shared by later draws and stays untouched; the slot owns its own copy.
    std::unique_ptr<Mission> mission = dataMission.clone();
    mission->resetState();
    mission->resetStats();
    mission->resetMissionStat();  // a persistent mission counts from its start
    return mission;
}

void MissionsManager::saveMissionStatus() {
    for (const auto& mission : current_.getMissions()) mission->saveMissionStatus();
}

void MissionsManager::saveMissions() {
    // Has to come first: writeMissions stores the missions as they stand and measures nothing
    // itself.
    saveMissionStatus();
    writeMissions();
}

void MissionsManager::writeMissions() {
    if (!GameInfo::canSave(CURRENT_MISSIONS_KEY)) return;  // unversioned before the game data
    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    // Groups the two list writes. During a claim it nests in the batches that claimMissionReward
    // and notify already hold open.
    eng::KeyValueStore::Batch both(store);
    for (const MissionsData* list : {&current_, &finished_}) {
        rapidjson::Document doc;
        list->saveJson(doc, doc);
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 4);
        doc.Accept(writer);
        const std::string key = list == &current_ ? currentKey() : finishedKey();
        store.setStringForKey(key.c_str(), std::string(buffer.GetString(), buffer.GetSize()));
    }
}

// Moves the missions to retired_ because views may still point at them. It calls fillCurrent and
// not updateCurrentMissions, which would free them at once. As the finished list is empty by then,
// the draw yields fresh copies of data missions.
void MissionsManager::clearMissions() {
    for (MissionsData* list : {&current_, &finished_})
        for (auto& mission : list->release()) retired_.push_back(std::move(mission));
    fillCurrent();
}

int MissionsManager::claimMissionReward(Mission* mission) {
    if (mission == nullptr || current_.getMissionIndex(mission) < 0) return 0;
    // The collected flag matters when no successor could be drawn: the mission then stays current
    // and completed, and this test alone stops a second payment.
    if (mission->isRewardCollected() || !mission->checkMissionCompleted(true)) return 0;
    const int paid = mission->getCoinsReward();
    eng::KeyValueStore::Batch claim;
    RewardsManager::payCoins(paid);  // saved, and counted as coins earned
    mission->collectReward();  // replaces it and writes both lists (notify)
    return paid;
}

void MissionsManager::notify(BaseEvent& event) {
    if (event.getType() != BaseEvent::MISSION_FINISHED) return;
    Mission& collected = static_cast<MissionFinishedEvent&>(event).getMission();
    eng::KeyValueStore::Batch replacement;
    // Must precede the weights, since getProba reads the progress just recorded to tell whether
    // this mission is exhausted. The mission is also still in its slot at that point, so it weighs
    // 0 and cannot succeed itself.
    addFinished(collected);
    const int slot = current_.getMissionIndex(&collected);
    if (slot < 0) {
        eng::logWarning("missions: a collected mission (id %d) is not current; nothing replaced", collected.getId());
        // The finished list has changed even though no slot has, so it still needs writing.
        writeMissions();
        return;
    }
    std::vector<int> weighted = getMissionsIndexesProba();
    eng::logDebug("missionsIndexProba size %lu", static_cast<unsigned long>(weighted.size()));
    Mission* successor = nullptr;
    std::unique_ptr<Mission> old;
    if (weighted.empty()) {
        // The collected mission keeps its slot; it is saved collected all the same.
        eng::logDebug("no more mission");
    } else {
        // Not tested for null: a non-empty weighted list can only come from loaded game data.
        const MissionsData* data = Gamedata::getInstance()->getMissionData();
        const int index = weighted[drawPosition(weighted.size())];
        std::unique_ptr<Mission> next = takeMission(*data->at(static_cast<std::size_t>(index)));
        // Kept as a plain pointer for the event, because the next line moves ownership into the
        // current list.
        successor = next.get();
        old = current_.setMissionAt(std::move(next), static_cast<std::size_t>(slot));
    }
    writeMissions();
    // The collected mission lives on past the event: the sender and the views still refer to it.
    if (old) retired_.push_back(std::move(old));
    MissionReplacedEvent replaced(collected, successor);
    replaced.dispatch();
}

void MissionsManager::addFinished(const Mission& mission) {
    std::unique_ptr<Mission> record = mission.clone();
    if (Mission* existing = finished_.getMissionById(mission.getId())) {
        finished_.setMissionAt(std::move(record), static_cast<std::size_t>(finished_.getMissionIndex(existing)));
        return;
    }
    finished_.addMission(std::move(record));
}

int MissionsManager::getProba(const Mission* mission) const {
    if (mission == nullptr || current_.getMissionById(mission->getId()) != nullptr) return 0;
    // Difficulty 3 gives 7 and difficulty 9 gives 1; difficulty 12 would give -2 and is raised to
    // 1, so a very hard mission can still be drawn.
    const int weight = std::max(1, BASE_WEIGHT - mission->getDifficulty());
    eng::logDebug("diffProba %d diffProba, difficulty %d", weight, mission->getDifficulty());
    // Exhausted: its progress reached the highest count that matters.
    const Mission* record = finished_.getMissionById(mission->getId());
    if (record != nullptr && record->getProgress() >= record->getStatMax()) return 0;
    return weight;
}

std::vector<int> MissionsManager::getMissionsIndexesProba() const {
    std::vector<int> list;
    const MissionsData* data = Gamedata::getInstance()->getMissionData();
    if (data == nullptr) return list;
    for (std::size_t i = 0; i < data->size(); ++i) {
        const int weight = getProba(data->at(i));
        eng::logDebug("proba : %d", weight);
        // Weights 2, 0 and 3 give 0,0,2,2,2. getProba returns no negative value, which the cast to
        // an unsigned count relies on.
        list.insert(list.end(), static_cast<std::size_t>(weight), static_cast<int>(i));
    }
    return list;
}

void MissionsManager::deleteValueInVector(std::vector<int>& list, int value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

std::size_t MissionsManager::drawPosition(std::size_t size) {
    // The game's draw: a first draw of 0 keeps position 0, any other asks again.
    const auto n = static_cast<unsigned long>(size);
    // `size` must not be 0, or the remainder divides by zero; both callers test for an empty list
    // first. The second draw may also give 0, so position 0 is favoured: with 5 entries it comes
    // up about 9 times in 25, each other position 4 times in 25.
    const unsigned long a = static_cast<unsigned long>(lrand48()) % n;
    if (a == 0) return 0;
    return static_cast<std::size_t>(static_cast<unsigned long>(lrand48()) % n);
}
