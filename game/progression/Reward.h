#pragma once
// Gifts of the "rewards" section: a character skin, a weapon for the next run
// or coins; and the rewarded video, which pays coins once watched. A persistent
// gift, once collected, is listed by RewardsManager and never offered again.
//
// Every collect is one store transaction (nested in the caller's, if any):
// the finished list and what the gift gives reach the store together or not
// at all, so a kill can neither list a gift that was not given nor give one
// twice.
#include <string>

#include <rapidjson/document.h>

class Reward {
public:
    enum REWARD_TYPE {
        REWARD_VIDEO = -1,
        REWARD_CHARACTER = 0,
        REWARD_WEAPON = 1,
        REWARD_COINS = 2,
    };

    /// Keys of a "rewards" record read by every kind.
    static constexpr const char* TYPE_FIELD = "type";
    static constexpr const char* REWARD_DESCRITION_FIELD = "description";
    static constexpr const char* PERSISTANT_FIELD = "persistant";
    static constexpr const char* PROBA_FIELD = "proba";

    /// `id`: 0-based position of the record in the "rewards" array.
    Reward(int type, int id) : type_(type), id_(id) {}
    virtual ~Reward() = default;

    /// Gives the reward. The base lists a persistent reward as finished and
    /// saves the finished list.
    virtual void collect();
    /// Reads "description", "persistant" and "proba" (missing "persistant"
    /// reads as -1, so persistent; missing "proba" -1, never drawn).
    virtual void loadFromJson(const rapidjson::Value& value);

    int getType() const { return type_; }
    int getId() const { return id_; }
    const std::string& getDescription() const { return description_; }
    bool isPersistent() const { return persistent_; }
    /// Draw weight.
    int getProba() const { return proba_; }

private:
    int type_;
    int id_;
    std::string description_;
    bool persistent_ = true;
    int proba_ = -1;
};

class CharacterReward : public Reward {
public:
    explicit CharacterReward(int id) : Reward(REWARD_CHARACTER, id) {}
    /// Lists the reward, then adds the skin and wears it (a skin already owned
    /// is left as it is), and saves the player state.
    void collect() override;
    void loadFromJson(const rapidjson::Value& value) override;
    const std::string& getSkin() const { return skin_; }

private:
    std::string skin_;
};

class WeaponReward : public Reward {
public:
    explicit WeaponReward(int id) : Reward(REWARD_WEAPON, id) {}
    /// Sets the next run's weapon index (never listed as finished; not saved:
    /// it lasts until the next run starts). An index outside the player data's
    /// weapons is ignored (logged): the hero keeps the first weapon.
    void collect() override;
    void loadFromJson(const rapidjson::Value& value) override;
    /// Picture of the weapon.
    const std::string& getAssetName() const { return assetName_; }
    /// 0-based index into the player data's weapons; -1 when missing.
    int getWeaponIndex() const { return weaponIndex_; }

private:
    std::string assetName_;
    int weaponIndex_ = -1;
};

class CoinsReward : public Reward {
public:
    explicit CoinsReward(int id) : Reward(REWARD_COINS, id) {}
    /// Lists the reward, then adds the coins and saves the balance (counted as
    /// coins earned; a negative amount from bad data pays nothing).
    void collect() override;
    void loadFromJson(const rapidjson::Value& value) override;
    /// -1 when missing.
    int getCoins() const { return coins_; }

private:
    int coins_ = -1;
};

/// The rewarded video: not in the data file (id -1, never drawn, never listed).
/// Collecting it plays a video through AdsManager; each video watched to the
/// end with the reward item "default" pays the gameplay data's "videoReward"
/// coins, saved at once. The completion call-back holds no reward, so it stays
/// valid when the view that offered the video is gone.
class VideoReward : public Reward {
public:
    static constexpr const char* PLACEMENT = "rewardedVideo";
    static constexpr const char* REWARD_ITEM = "default";

    VideoReward() : Reward(REWARD_VIDEO, -1) {}
    /// Sets the completion call-back, then asks for a rewarded video.
    void collect() override;
    /// What one completion pays: "default" pays the video reward, any other item nothing.
    static void onVideoCompleted(const std::string& rewardItem);
};
