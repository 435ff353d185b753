#pragma once
// The "levels" section: level-chunk file names grouped by vehicle kind and
// difficulty.
//
// A member name holding "jetpack" files its chunks for the jetpack (kind 1),
// one holding "car" for the jeep (kind 3), any other for running (kind 0);
// the decimal number at the start of the name is the difficulty (0 if none).
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

class LevelsData {
public:
    /// Vehicle kinds that have level lists.
    static constexpr int KIND_NONE = 0;
    static constexpr int KIND_JETPACK = 1;
    static constexpr int KIND_CAR = 3;

    LevelsData();
    /// Reads the section object. Names that are not safe asset paths
    /// (absolute, or climbing out with "..") are refused with a log line.
    explicit LevelsData(const rapidjson::Value& value);

    /// Every level name of every list, in file order, duplicates kept.
    const std::vector<std::string>& getLevelNames() const { return levels_; }
    /// One name drawn from all levels; null when there is none.
    const std::string* getRandomLevel() const;
    /// A name from the (kind, difficulty) list: difficulty d > 0 is first
    /// redrawn uniformly from 1 to d, then clamped to the kind's highest
    /// difficulty. Null when that list is missing or empty.
    const std::string* getRandomLevelForDifficulty(int vehicleKind, int difficulty) const;

    const std::map<int, std::map<int, std::vector<std::string>>>& getLevelsByVehicle() const {
        return levelsByVehicle_;
    }
    /// Highest difficulty seen for a kind; 0 for a kind never seen.
    int getMaxDifficulty(int vehicleKind) const;

    /// Vehicle kind and difficulty that a member name stands for.
    static int kindFromKey(const std::string& key);
    static int difficultyFromKey(const std::string& key);

private:
    std::vector<std::string> levels_;
    std::map<int, std::map<int, std::vector<std::string>>> levelsByVehicle_;
    std::map<int, int> maxDifficultyByVehicle_;
};
