#pragma once
// A goal of the player's: kill so many enemies of one kind or with one gun,
// destroy so many elements or ground tiles of one kind, reach a combo or a
// score. A mission has a target count ("stat"), a draw weight set by its
// difficulty, and pays coins once its progress reaches the target and the
// player collects them.
//
// Progress is always measured, never pushed: kinds 1 to 4 read the
// statistics (StatsManager), the run count for a mission "in run", the
// mission count for a persistent one; combo and score read the run's
// ScoreInfo. The current count and the finished flag only record the last
// measurement (saveMissionStatus), which is what an in-run mission shows once
// its run's counts are cleared.
//
// The JSON form (data file "missions" and the saved lists alike) holds the
// keys below plus the kind's target key.
#include <memory>
#include <string>

#include <rapidjson/document.h>

namespace eng {
class Node;
}

class Mission {
public:
    enum MISSION_TYPE {
        MISSION_KILL_ENNEMY_TYPE = 1,
        MISSION_KILL_WITH_WEAPON = 2,
        MISSION_DESTROY_ELEMENT = 3,
        MISSION_DESTROY_TILE = 4,
        MISSION_COMBO = 5,
        MISSION_SCORE = 6,
    };

    static constexpr const char* TYPE_FIELD = "type";
    static constexpr const char* ID_FIELD = "id";
    static constexpr const char* FINISHED_COUNT_FIELD = "finished_count";
    static constexpr const char* STAT_INC_FIELD = "stat_inc";
    static constexpr const char* STAT_MAX_FIELD = "stat_max";
    static constexpr const char* STAT_FIELD = "stat";
    static constexpr const char* DIFFICULTY_FIELD = "difficulty";
    static constexpr const char* IS_FINISHED_FIELD = "is_finished";
    static constexpr const char* CURRENT_COUNT_FIELD = "current_count";
    static constexpr const char* ICON_FIELD = "icon";
    static constexpr const char* REWARD_COLLECTED_FIELD = "reward_collected";
    static constexpr const char* PERSISTANT_FIELD = "persistant";

    /// Coins paid by every mission.
    static constexpr int COINS_REWARD = 20;
    static constexpr const char* ICON_FONT = "font.fnt";

    explicit Mission(int type) : type_(type) {}
    virtual ~Mission() = default;
    Mission(const Mission&) = default;
    Mission& operator=(const Mission&) = delete;

    /// Reads the keys of the JSON form that hold the right JSON type; the
    /// others keep their values.
    virtual void loadFromJson(const rapidjson::Value& value);
    /// Makes `target` an object holding the JSON form, keys in the saved order.
    virtual void saveToJson(rapidjson::Value& target, rapidjson::Document& doc) const;
    /// The text shown to the player ("Frag 4/10 in run", "Max Combo x5", ...).
    virtual std::string getMissionDescription() const = 0;
    /// A new node showing the mission (autoreleased; the caller adds it to its
    /// own tree, so every view gets a node of its own). Kinds 1 to 4: a sprite
    /// of the icon frame, null without icon; combo and score draw a label.
    virtual eng::Node* getIcon() const;
    /// The measured progress (0 when its statistic does not exist).
    virtual int getStatCount() const = 0;
    /// Persistent missions of kinds 1 to 4: their statistic's mission count of
    /// their own target starts again from 0 (the counts of other targets, which
    /// other missions may be reading, stay). Other missions: nothing.
    virtual void resetMissionStat() {}
    /// A new mission of the same kind with every field copied.
    virtual std::unique_ptr<Mission> clone() const = 0;

    /// Whether the target is reached: the recorded flag when `useRecordedFlag`
    /// and it is set, else the measured progress against the target.
    bool checkMissionCompleted(bool useRecordedFlag) const;
    /// Records the progress and completion measured now.
    void saveMissionStatus();
    /// The progress that counts between runs: the measured one for a persistent
    /// mission, the recorded one for an in-run mission.
    int getProgress() const;
    /// The progress shown: getProgress(), at most the target.
    int getDisplayedStatCount() const;
    /// An in-run mission not finished forgets its recorded count.
    void resetStats();
    /// Not finished, coins not collected.
    void resetState();
    /// The target grows by stat inc (it stops at the int range).
    void incrementStats();
    int getCoinsReward() const { return COINS_REWARD; }
    /// Marks the coins collected (and the mission finished) and sends MISSION_FINISHED; does nothing when
    /// they already are. Paying the coins and saving is MissionsManager's
    /// claimMissionReward.
    void collectReward();

    int getType() const { return type_; }
    int getId() const { return id_; }
    void setId(int id) { id_ = id; }
    bool isPersistent() const { return persistent_; }
    int getStat() const { return stat_; }
    int getStatInc() const { return statInc_; }
    int getStatMax() const { return statMax_; }
    int getDifficulty() const { return difficulty_; }
    int getCurrentCount() const { return currentCount_; }
    bool isFinished() const { return isFinished_; }
    bool isRewardCollected() const { return rewardCollected_; }
    const std::string& getIconName() const { return icon_; }

    /// "type" when it is an integer, else 0.
    static int getTypeFromJson(const rapidjson::Value& value);
    /// "id" when it is an integer, else -1.
    static int getIdFromJson(const rapidjson::Value& value);
    /// A new empty mission of kinds 1 to 6; null for any other kind.
    static std::unique_ptr<Mission> create(int type);

protected:
    /// Text of the measured count shown ("4/10").
    std::string countText() const;

private:
    int type_;
    int finishedCount_ = 0;
    int id_ = -1;
    bool persistent_ = false;
    int statInc_ = 0;
    int statMax_ = 0;
    int stat_ = 0;
    int difficulty_ = 0;
    int currentCount_ = 0;
    bool isFinished_ = false;
    std::string icon_;
    bool rewardCollected_ = false;
};

/// A mission counted by one statistic for one id (enemy record, gun type,
/// element record, tile type): kinds 1 to 4.
class TypeMission : public Mission {
public:
    /// `targetKey`: the JSON key of the id; `statType`: a Stat::STATS_TYPE.
    TypeMission(int type, const char* targetKey, int statType, const char* verb)
        : Mission(type), targetKey_(targetKey), statType_(statType), verb_(verb) {}

    void loadFromJson(const rapidjson::Value& value) override;
    void saveToJson(rapidjson::Value& target, rapidjson::Document& doc) const override;
    /// verb + " 4/10", then " in run" when not persistent.
    std::string getMissionDescription() const override;
    int getStatCount() const override;
    void resetMissionStat() override;

    int getTargetId() const { return targetId_; }
    void setTargetId(int id) { targetId_ = id; }
    const char* getTargetKey() const { return targetKey_; }
    int getStatType() const { return statType_; }

private:
    const char* targetKey_;
    int statType_;
    const char* verb_;
    int targetId_ = 0;
};

class KillEnnemyTypeMission : public TypeMission {
public:
    KillEnnemyTypeMission();
    std::unique_ptr<Mission> clone() const override { return std::make_unique<KillEnnemyTypeMission>(*this); }
};

class KillWithWeaponMission : public TypeMission {
public:
    KillWithWeaponMission();
    std::unique_ptr<Mission> clone() const override { return std::make_unique<KillWithWeaponMission>(*this); }
};

class DestroyElementMission : public TypeMission {
public:
    DestroyElementMission();
    std::unique_ptr<Mission> clone() const override { return std::make_unique<DestroyElementMission>(*this); }
};

class DestroyTileMission : public TypeMission {
public:
    DestroyTileMission();
    std::unique_ptr<Mission> clone() const override { return std::make_unique<DestroyTileMission>(*this); }
};

/// Reach a combo of "stat" in one run.
class ComboMission : public Mission {
public:
    ComboMission() : Mission(MISSION_COMBO) {}
    std::string getMissionDescription() const override;
    /// A red "x<stat>" label.
    eng::Node* getIcon() const override;
    int getStatCount() const override;
    std::unique_ptr<Mission> clone() const override { return std::make_unique<ComboMission>(*this); }
};

/// Bank a score of "stat" in one run.
class ScoreMission : public Mission {
public:
    ScoreMission() : Mission(MISSION_SCORE) {}
    std::string getMissionDescription() const override;
    /// A small "1000000" label.
    eng::Node* getIcon() const override;
    int getStatCount() const override;
    std::unique_ptr<Mission> clone() const override { return std::make_unique<ScoreMission>(*this); }
};
