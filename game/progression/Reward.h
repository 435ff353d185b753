#pragma once
// Gifts of the "rewards" section: a character skin, a weapon for the next run
// or coins. A persistent gift, once collected, is listed by RewardsManager and
// never offered again.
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
    /// Lists the reward, then adds the skin, wears it and saves the player state.
    void collect() override;
    void loadFromJson(const rapidjson::Value& value) override;
    const std::string& getSkin() const { return skin_; }

private:
    std::string skin_;
};

class WeaponReward : public Reward {
public:
    explicit WeaponReward(int id) : Reward(REWARD_WEAPON, id) {}
    /// Sets the next run's weapon index (never listed as finished).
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
    /// Lists the reward, then adds the coins and saves the balance.
    void collect() override;
    void loadFromJson(const rapidjson::Value& value) override;
    /// -1 when missing.
    int getCoins() const { return coins_; }

private:
    int coins_ = -1;
};
