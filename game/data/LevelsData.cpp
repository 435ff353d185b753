/*
 * Sorts level names into one flat list and into lists keyed by vehicle kind and difficulty, both
 * taken from the member name, then draws random names from them. The constructor fills the
 * containers and no other method changes them. The draws return pointers into those containers, so
 * the pointers must not outlive the object. Randomness comes from lrand48, whose state is shared
 * by the whole process, so each draw also shifts the sequence for its other users.
 */
#include "data/LevelsData.h"

#include <algorithm>
#include <cstdlib>

#include "base/Log.h"
#include "data/JsonHelper.h"
#include "io/FileUtils.h"

namespace {

// Index drawn from lrand48 for a list of `size` names (size > 0).
std::size_t drawIndex(std::size_t size) {
    unsigned long r = static_cast<unsigned long>(lrand48());
    std::size_t index = static_cast<std::size_t>(r % size);
    return std::min(index, size - 1);
}

}  // namespace

LevelsData::LevelsData() {
    // Indexing a map creates the entry, so the three kinds are present, with no lists, even if the
    // section yields nothing.
    levelsByVehicle_[KIND_NONE];
    levelsByVehicle_[KIND_JETPACK];
    levelsByVehicle_[KIND_CAR];
}

LevelsData::LevelsData(const rapidjson::Value& value) : LevelsData() {
    if (!value.IsObject()) return;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        const int kind = kindFromKey(key);
        const int difficulty = difficultyFromKey(key);
        // emplace inserts 0 only for a new kind and otherwise returns the existing entry, so the
        // maximum grows across members. A member that is not an array still raises it.
        int& maxDifficulty = maxDifficultyByVehicle_.emplace(kind, 0).first->second;
        maxDifficulty = std::max(maxDifficulty, difficulty);

        std::vector<std::string> list;
        if (it->value.IsArray()) {
            for (const auto& entry : it->value.GetArray()) {
                if (!entry.IsString()) continue;
                std::string name(entry.GetString(), entry.GetStringLength());
                if (!eng::FileUtils::isSafeAssetName(name)) {
                    eng::logWarning("levels: refused level name %s", name.c_str());
                    continue;
                }
                // The flat list takes its copy first, because the move below leaves the name
                // unspecified.
                levels_.push_back(name);
                list.push_back(std::move(name));
            }
        }
        // Assignment replaces an earlier list of the same kind and difficulty: after "2_car" and
        // "2_car_b" only the second list stays here, while levels_ holds the names of both.
        levelsByVehicle_[kind][difficulty] = std::move(list);
    }
}

int LevelsData::kindFromKey(const std::string& key) {
    // Tested first, so a name holding both words counts as jetpack.
    if (key.find("jetpack") != std::string::npos) return KIND_JETPACK;
    if (key.find("car") != std::string::npos) return KIND_CAR;
    return KIND_NONE;
}

int LevelsData::difficultyFromKey(const std::string& key) { return JsonHelper::parseLeadingInt(key); }

int LevelsData::getMaxDifficulty(int vehicleKind) const {
    auto it = maxDifficultyByVehicle_.find(vehicleKind);
    return it == maxDifficultyByVehicle_.end() ? 0 : it->second;
}

const std::string* LevelsData::getRandomLevel() const {
    // The draw happens even for an empty list, so the random sequence does not
    // depend on whether levels exist.
    unsigned long r = static_cast<unsigned long>(lrand48());
    if (levels_.empty()) return nullptr;
    std::size_t index = std::min(static_cast<std::size_t>(r % levels_.size()), levels_.size() - 1);
    return &levels_[index];
}

const std::string* LevelsData::getRandomLevelForDifficulty(int vehicleKind, int difficulty) const {
    int d = difficulty;
    // With difficulty 3, a draw of 7 gives 7 % 3 + 1 = 2. Difficulty 0 or below skips this draw
    // and is used as it is.
    if (d > 0) d = static_cast<int>(static_cast<unsigned long>(lrand48()) % static_cast<unsigned long>(d)) + 1;
    // Clamping after the draw favours the hardest list: with difficulty 5 and a maximum of 3, the
    // results 3, 4 and 5 all become 3.
    d = std::min(d, getMaxDifficulty(vehicleKind));

    auto kindIt = levelsByVehicle_.find(vehicleKind);
    if (kindIt == levelsByVehicle_.end()) return nullptr;
    auto listIt = kindIt->second.find(d);
    // A gap is not moved to a neighbouring difficulty: with lists for 1 and 3 only, a 2 gives
    // null.
    if (listIt == kindIt->second.end() || listIt->second.empty()) return nullptr;
    return &listIt->second[drawIndex(listIt->second.size())];
}
