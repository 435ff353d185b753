/*
 * Measures missions against their targets and converts them to and from JSON. A mission is built
 * by create from its type number, then filled by loadFromJson; each kind supplies getStatCount,
 * and the shared completion logic in Mission calls it. saveMissionStatus copies that live
 * measurement into the recorded count and flag, so it has to run before the run's counts are
 * cleared. The finished flag then holds until resetState, whatever later measurements say.
 */
#include "progression/Mission.h"

#include <algorithm>
#include <climits>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "app/RunStats.h"
#include "data/JsonHelper.h"
#include "events/MissionFinishedEvent.h"
#include "progression/Stat.h"
#include "progression/StatsManager.h"
#include "state/GameInfo.h"

namespace {

/// A boolean member, or an integer one read as a flag (non-zero = true).
void readFlag(const rapidjson::Value& value, const char* key, bool& out) {
    // RapidJSON's FindMember may only be called on an object. A missing key or another JSON type
    // leaves `out` as it was.
    if (!value.IsObject()) return;
    auto it = value.FindMember(key);
    if (it == value.MemberEnd()) return;
    if (it->value.IsBool()) out = it->value.GetBool();
    else if (it->value.IsInt()) out = it->value.GetInt() != 0;
}

void addInt(rapidjson::Value& target, const char* key, int v, rapidjson::Document& doc) {
    // StringRef stores the pointer without copying the text, so `key` must outlive the document;
    // the keys passed here are string literals.
    target.AddMember(rapidjson::StringRef(key), rapidjson::Value(v), doc.GetAllocator());
}

// The icon labels of the combo and score missions.
constexpr float ICON_LINE_WIDTH = 90.f;
const eng::Color3B COMBO_ICON_COLOR(255, 0, 0);
constexpr float COMBO_ICON_SCALE = 1.5f;
constexpr float SCORE_ICON_SCALE = 0.4f;

eng::Node* labelIcon(const std::string& text, float scale, const eng::Vec2& at, const eng::Color3B* color) {
    eng::Node* node = eng::Node::create();
    eng::Label* label = eng::Label::createWithBMFont(Mission::ICON_FONT, text, eng::TextHAlignment::RIGHT,
                                                     static_cast<int>(ICON_LINE_WIDTH));
    // Without a label the caller still gets a node, only an empty one.
    if (label != nullptr) {
        label->setScale(scale);
        label->setPosition(at);
        if (color != nullptr) label->setColor(*color);
        node->addChild(label);
    }
    return node;
}

}  // namespace

void Mission::loadFromJson(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    // The kind is the class's own (MissionsData builds the class from "type").
    JsonHelper::readInt(value, ID_FIELD, id_);
    JsonHelper::readInt(value, FINISHED_COUNT_FIELD, finishedCount_);
    JsonHelper::readIntFlag(value, PERSISTANT_FIELD, persistent_);
    JsonHelper::readInt(value, STAT_FIELD, stat_);
    JsonHelper::readInt(value, STAT_INC_FIELD, statInc_);
    JsonHelper::readInt(value, STAT_MAX_FIELD, statMax_);
    JsonHelper::readInt(value, DIFFICULTY_FIELD, difficulty_);
    JsonHelper::readInt(value, CURRENT_COUNT_FIELD, currentCount_);
    JsonHelper::readString(value, ICON_FIELD, icon_);
    readFlag(value, IS_FINISHED_FIELD, isFinished_);
    readFlag(value, REWARD_COLLECTED_FIELD, rewardCollected_);
}

void Mission::saveToJson(rapidjson::Value& target, rapidjson::Document& doc) const {
    rapidjson::Document::AllocatorType& alloc = doc.GetAllocator();
    target.SetObject();
    addInt(target, TYPE_FIELD, type_, doc);
    addInt(target, ID_FIELD, id_, doc);
    addInt(target, FINISHED_COUNT_FIELD, finishedCount_, doc);
    addInt(target, STAT_INC_FIELD, statInc_, doc);
    addInt(target, STAT_MAX_FIELD, statMax_, doc);
    addInt(target, STAT_FIELD, stat_, doc);
    addInt(target, DIFFICULTY_FIELD, difficulty_, doc);
    target.AddMember(rapidjson::StringRef(IS_FINISHED_FIELD), rapidjson::Value(isFinished_), alloc);
    addInt(target, CURRENT_COUNT_FIELD, currentCount_, doc);
    // The icon name is copied into the document's allocator, so the document stays valid after the
    // mission changes or is freed.
    target.AddMember(rapidjson::StringRef(ICON_FIELD),
                     rapidjson::Value(icon_.c_str(), static_cast<rapidjson::SizeType>(icon_.size()), alloc), alloc);
    target.AddMember(rapidjson::StringRef(REWARD_COLLECTED_FIELD), rapidjson::Value(rewardCollected_), alloc);
    addInt(target, PERSISTANT_FIELD, persistent_ ? 1 : 0, doc);
}

eng::Node* Mission::getIcon() const {
    if (icon_.empty()) return nullptr;
    return eng::Sprite::createWithSpriteFrameName(icon_);  // null (logged) for a frame not in the sheets
}

bool Mission::checkMissionCompleted(bool useRecordedFlag) const {
    if (useRecordedFlag && isFinished_) return true;
    // Compares the live measurement, not currentCount_. Reaching the target exactly is enough: 10
    // of 10 completes, and a target of 0 is met by a count of 0.
    return getStatCount() >= stat_;
}

void Mission::saveMissionStatus() {
    // The old flag is read first so that a mission adds to missionsCompleted only on the change to
    // finished. If a finished mission with target 10 measures 3 in the next run, currentCount_
    // becomes 3 but the flag stays set and nothing is added.
    const bool wasFinished = isFinished_;
    currentCount_ = getStatCount();
    isFinished_ = checkMissionCompleted(true);
    if (isFinished_ && !wasFinished) ++RunStats::get().missionsCompleted;
}

int Mission::getProgress() const { return persistent_ ? getStatCount() : currentCount_; }

int Mission::getDisplayedStatCount() const { return std::min(stat_, getProgress()); }

void Mission::resetStats() {
    // A finished in-run mission keeps its count so that it still shows as complete; a persistent
    // one takes its progress from the statistic instead.
    if (!isFinished_ && !persistent_) currentCount_ = 0;
}

// Clears only the flags. While the measured count still reaches the target, the next
// saveMissionStatus finishes the mission again and counts it again, so a restart also needs
// resetMissionStat or a higher target.
void Mission::resetState() {
    rewardCollected_ = false;
    isFinished_ = false;
}

void Mission::incrementStats() {
    // The sum is made in 64 bits because int overflow is undefined: INT_MAX - 5 plus 20 ends at
    // INT_MAX.
    const long long next = static_cast<long long>(stat_) + statInc_;
    stat_ = static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX));
}

void Mission::collectReward() {
    if (rewardCollected_) return;
    // Both flags are set before the event goes out, so a listener sees the mission as collected
    // and a repeated call from it returns early. Completion is not checked here; the caller must
    // have done so.
    rewardCollected_ = true;
    isFinished_ = true;  // only a completed mission is collected; its record says so
    MissionFinishedEvent event(*this);
    event.dispatch();
}

std::string Mission::countText() const {
    return std::to_string(getDisplayedStatCount()) + "/" + std::to_string(stat_);
}

int Mission::getTypeFromJson(const rapidjson::Value& value) {
    int type = 0;
    if (value.IsObject()) JsonHelper::readInt(value, TYPE_FIELD, type);
    return type;
}

int Mission::getIdFromJson(const rapidjson::Value& value) {
    int id = -1;
    if (value.IsObject()) JsonHelper::readInt(value, ID_FIELD, id);
    return id;
}

// A new kind needs a case here, or its JSON elements are skipped on loading. The mission returned
// has target 0 and counts as completed until it is loaded.
std::unique_ptr<Mission> Mission::create(int type) {
    switch (type) {
        case MISSION_KILL_ENNEMY_TYPE: return std::make_unique<KillEnnemyTypeMission>();
        case MISSION_KILL_WITH_WEAPON: return std::make_unique<KillWithWeaponMission>();
        case MISSION_DESTROY_ELEMENT: return std::make_unique<DestroyElementMission>();
        case MISSION_DESTROY_TILE: return std::make_unique<DestroyTileMission>();
        case MISSION_COMBO: return std::make_unique<ComboMission>();
        case MISSION_SCORE: return std::make_unique<ScoreMission>();
        default: return nullptr;
    }
}

// --- kinds 1 to 4 ----------------------------------------------------------------

void TypeMission::loadFromJson(const rapidjson::Value& value) {
    Mission::loadFromJson(value);
    if (value.IsObject()) JsonHelper::readInt(value, targetKey_, targetId_);
}

void TypeMission::saveToJson(rapidjson::Value& target, rapidjson::Document& doc) const {
    // The base call must come first: its SetObject would erase a target key added earlier.
    Mission::saveToJson(target, doc);
    addInt(target, targetKey_, targetId_, doc);
}

std::string TypeMission::getMissionDescription() const {
    return std::string(verb_) + " " + countText() + (isPersistent() ? "" : " in run");
}

int TypeMission::getStatCount() const {
    // The cast gives null both for a missing statistic and for one not kept per id; either way the
    // progress is 0.
    const auto* stat = dynamic_cast<const TypeStat*>(StatsManager::getInstance()->getStat(statType_));
    if (stat == nullptr) return 0;
    return isPersistent() ? stat->getMissionTotal(targetId_) : stat->getSession(targetId_);
}

void TypeMission::resetMissionStat() {
    if (!isPersistent()) return;
    // The count belongs to the statistic and the id, so persistent missions sharing both restart
    // together.
    if (auto* stat = dynamic_cast<TypeStat*>(StatsManager::getInstance()->getStat(statType_)))
        stat->resetMissionCount(targetId_);
}

// Each of these four constructors ties a kind to its JSON key, statistic and verb. The key is part
// of the saved form: renaming it would leave targetId_ at 0 when older saves are read.
KillEnnemyTypeMission::KillEnnemyTypeMission()
    : TypeMission(MISSION_KILL_ENNEMY_TYPE, "ennemis_type", Stat::STAT_KILL_ENNEMIS, "Frag") {}

KillWithWeaponMission::KillWithWeaponMission()
    : TypeMission(MISSION_KILL_WITH_WEAPON, "gun_type", Stat::STAT_KILL_WITH_WEAPON, "Frag") {}

DestroyElementMission::DestroyElementMission()
    : TypeMission(MISSION_DESTROY_ELEMENT, "element_type", Stat::STAT_DESTROY_ELEMENT, "Destroy") {}

DestroyTileMission::DestroyTileMission()
    : TypeMission(MISSION_DESTROY_TILE, "tile_type", Stat::STAT_DESTROY_TILE, "Destroy") {}

// --- combo and score --------------------------------------------------------------

std::string ComboMission::getMissionDescription() const { return "Max Combo x" + std::to_string(getStat()); }

eng::Node* ComboMission::getIcon() const {
    return labelIcon("x" + std::to_string(getStat()), COMBO_ICON_SCALE, eng::Vec2(10.f, 10.f), &COMBO_ICON_COLOR);
}

// The persistent flag does not change what is measured here, but getProgress still uses it to
// choose between this value and the recorded one.
int ComboMission::getStatCount() const { return GameInfo::getInstance()->getScoreInfo()->getMaxSessionCombo(); }

std::string ScoreMission::getMissionDescription() const { return "Max score " + std::to_string(getStat()); }

eng::Node* ScoreMission::getIcon() const {
    // The text is fixed and does not show the target, unlike the combo icon.
    return labelIcon("1000000", SCORE_ICON_SCALE, eng::Vec2(10.f, 0.f), nullptr);
}

int ScoreMission::getStatCount() const { return GameInfo::getInstance()->getScoreInfo()->getScore(); }
