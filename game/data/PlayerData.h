#pragma once
// The "player" section: the hero's movement values, lives, scores and guns.
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "base/Types.h"
#include "data/WeaponDescriptor.h"

class PlayerData {
public:
    PlayerData() = default;
    /// Reads the section object; keys missing or mistyped keep their defaults
    /// (0, false, "", or -1 for "maxLives").
    explicit PlayerData(const rapidjson::Value& value);

    /// Horizontal impulse of running, applied once per frame.
    float getRunningForce() const { return runningForce_; }
    /// Horizontal speed cap (m/s).
    float getMaxRunningSpeed() const { return maxRunningSpeed_; }
    /// Vertical speed cap while jumping (m/s).
    float getMaxJumpingSpeed() const { return maxJumpingSpeed_; }
    const eng::Vec2& getJumpForce() const { return jumpForce_; }
    const eng::Vec2& getClimbForce() const { return climbForce_; }
    float getMaxClimbingSpeed() const { return maxClimbingSpeed_; }
    /// Hit points at the start of a run.
    int getLife() const { return life_; }
    /// Upper bound of the hero's life (-1 when missing).
    int getMaxLives() const { return maxLives_; }
    bool getAutoClimb() const { return autoClimb_; }
    /// Default character skin.
    const std::string& getSkin() const { return skin_; }
    /// Points for one destroyed ground tile, by bullet / by explosion.
    int getScoreGround() const { return scoreGround_; }
    int getScoreGroundExplode() const { return scoreGroundExplode_; }

    int getWeaponsCount() const { return static_cast<int>(weapons_.size()); }
    /// The weapon at a 0-based index; callers keep the index in range.
    const WeaponDescriptor& weaponAt(int index) const { return weapons_[index]; }
    /// The first weapon whose name equals `name` exactly, or null.
    const WeaponDescriptor* weaponFromName(const std::string& name) const;
    const std::vector<WeaponDescriptor>& getWeapons() const { return weapons_; }

private:
    float runningForce_ = 0.f;
    float maxRunningSpeed_ = 0.f;
    float maxJumpingSpeed_ = 0.f;
    eng::Vec2 jumpForce_;
    eng::Vec2 climbForce_;
    float maxClimbingSpeed_ = 0.f;
    int life_ = 0;
    int maxLives_ = -1;
    bool autoClimb_ = false;
    std::string skin_;
    int scoreGround_ = 0;
    int scoreGroundExplode_ = 0;
    std::vector<WeaponDescriptor> weapons_;
};
