/*
 * Builds, stores and hands over missions held by unique_ptr. Pointers given out by the lookups are
 * borrowed: they survive growth of the list, but not the removal of their mission.
 */
#include "progression/MissionsData.h"

int MissionsData::loadJson(const rapidjson::Value& array) {
    if (!array.IsArray()) return -1;
    int skipped = 0;
    int position = 0;
    for (const rapidjson::Value& element : array.GetArray()) {
        // Skipped elements count too, so ids do not depend on which kinds are known: kinds 1, 9
        // and 5 without ids give ids 1 and 3, and the result is 1.
        ++position;
        std::unique_ptr<Mission> mission = Mission::create(Mission::getTypeFromJson(element));
        if (!mission) {
            ++skipped;
            continue;
        }
        mission->loadFromJson(element);
        if (mission->getId() == -1) mission->setId(position);
        missions_.push_back(std::move(mission));
    }
    return skipped;
}

void MissionsData::saveJson(rapidjson::Value& target, rapidjson::Document& doc) const {
    target.SetArray();
    for (const auto& mission : missions_) {
        rapidjson::Value value;
        mission->saveToJson(value, doc);
        // PushBack moves the value out and leaves it null, hence a new one for each mission.
        target.PushBack(value, doc.GetAllocator());
    }
}

Mission* MissionsData::getMissionById(int id) const {
    for (const auto& mission : missions_)
        if (mission->getId() == id) return mission.get();
    return nullptr;
}

int MissionsData::getMissionIndex(const Mission* mission) const {
    for (std::size_t i = 0; i < missions_.size(); ++i)
        if (missions_[i].get() == mission) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<Mission> MissionsData::setMissionAt(std::unique_ptr<Mission> mission, std::size_t index) {
    if (index >= missions_.size()) return nullptr;
    // After the swap the parameter holds the replaced mission. Pass no null: other methods use
    // entries unchecked.
    missions_[index].swap(mission);
    return mission;
}

void MissionsData::addMission(std::unique_ptr<Mission> mission) {
    if (mission) missions_.push_back(std::move(mission));
}

std::vector<std::unique_ptr<Mission>> MissionsData::release() {
    std::vector<std::unique_ptr<Mission>> out;
    out.swap(missions_);
    return out;
}

std::unique_ptr<Mission> MissionsData::cloneMission(const Mission* mission) {
    return mission != nullptr ? mission->clone() : nullptr;
}
