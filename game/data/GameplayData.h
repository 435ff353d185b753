#pragma once
// The "gameplay" section: controls, camera, economy, pacing and save version.
#include <string>

#include <rapidjson/document.h>

#include "base/Types.h"

class GameplayData {
public:
    GameplayData() = default;
    /// Reads the section object; keys missing or of another JSON type keep
    /// their defaults (0, or the JsonHelper fallback for the fallback keys).
    explicit GameplayData(const rapidjson::Value& value);

    /// Touch-control scheme, 1 to 4.
    int getGameplayType() const { return gameplayType_; }
    /// Points around the hero inside which a touch means "jump".
    int getTouchCircleRadius() const { return touchCircleRadius_; }
    /// Camera velocity multiplier per frame.
    float getFriction() const { return friction_; }
    /// Camera spring pull per unit of distance.
    float getDistanceForceCoef() const { return distanceForceCoef_; }
    float getScreenshakeForce() const { return screenshakeForce_; }
    /// Camera offset from the hero (points).
    const eng::Vec2& getOffset() const { return offset_; }
    float getFallingFactorY() const { return fallingFactorY_; }
    const std::string& getSaveVersion() const { return saveVersion_; }
    /// Coins that one gift costs (-1 when missing).
    int getRewardCost() const { return rewardCost_; }
    /// Coins for one watched rewarded video (-1 when missing).
    int getVideoReward() const { return videoReward_; }
    /// Runs between rewarded-video offers, lower and upper bound (-1 when missing).
    int getDisplayAdMin() const { return displayAdMin_; }
    int getDisplayAdMax() const { return displayAdMax_; }
    /// Highest combo multiplier (-1 when missing).
    int getMaxCombo() const { return maxCombo_; }
    /// Seconds without scoring after which the combo ends (-1.0 when missing).
    float getComboTimeout() const { return comboTimeout_; }

    /// `key` followed by the save version: the store key of versioned values.
    std::string getSaveKey(const std::string& key) const { return key + saveVersion_; }

private:
    int gameplayType_ = 0;
    int touchCircleRadius_ = 0;
    float friction_ = 0.f;
    float distanceForceCoef_ = 0.f;
    float screenshakeForce_ = 0.f;
    eng::Vec2 offset_;
    float fallingFactorY_ = 0.f;
    std::string saveVersion_;
    int rewardCost_ = -1;
    int videoReward_ = -1;
    int displayAdMin_ = -1;
    int displayAdMax_ = -1;
    int maxCombo_ = -1;
    float comboTimeout_ = -1.f;
};
