#pragma once
// An ordered list of missions that owns them: the data file's "missions"
// section (held by Gamedata), and the mission manager's current and finished
// lists. A mission belongs to exactly one list; moving one between lists is a
// copy (clone), so clearing or freeing one list never touches another's.
#include <cstddef>
#include <memory>
#include <vector>

#include <rapidjson/document.h>

#include "progression/Mission.h"

class MissionsData {
public:
    /// Appends a mission for each element of kinds 1 to 6, in order; other
    /// elements (no or an unknown "type", not an object) are skipped. A mission
    /// without "id" gets the element's 1-based position. Returns how many
    /// elements were skipped; a value that is not an array reads nothing (-1).
    int loadJson(const rapidjson::Value& array);
    /// Makes `target` an array of the missions' JSON forms, in list order.
    void saveJson(rapidjson::Value& target, rapidjson::Document& doc) const;

    const std::vector<std::unique_ptr<Mission>>& getMissions() const { return missions_; }
    std::size_t size() const { return missions_.size(); }
    bool empty() const { return missions_.empty(); }
    /// The mission at `index`; null out of range.
    Mission* at(std::size_t index) const { return index < missions_.size() ? missions_[index].get() : nullptr; }
    /// The first mission with that id; null when none.
    Mission* getMissionById(int id) const;
    /// Position of that very object, or -1.
    int getMissionIndex(const Mission* mission) const;
    /// Puts `mission` at `index` and hands back the one it replaces (null for an
    /// index out of range, and then `mission` is dropped).
    std::unique_ptr<Mission> setMissionAt(std::unique_ptr<Mission> mission, std::size_t index);
    void addMission(std::unique_ptr<Mission> mission);
    /// Takes every mission out of the list (the caller decides when they are freed).
    std::vector<std::unique_ptr<Mission>> release();
    void clear() { missions_.clear(); }

    /// A copy of any mission (every field, the kind's target included); null for null.
    static std::unique_ptr<Mission> cloneMission(const Mission* mission);

private:
    std::vector<std::unique_ptr<Mission>> missions_;
};
