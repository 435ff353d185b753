/*
 * Copies the gameplay settings out of one parsed JSON object at construction, through the strict
 * JsonHelper reads; the object keeps no reference to the JSON afterwards.
 */
#include "data/GameplayData.h"

#include "data/JsonHelper.h"

GameplayData::GameplayData(const rapidjson::Value& value) {
    JsonHelper::readInt(value, "gameplay_type", gameplayType_);
    JsonHelper::readInt(value, "touch_circle_radius", touchCircleRadius_);
    // The real-valued keys need a fraction or exponent in the file: 1 instead of 1.0 is not
    // accepted and leaves the field at 0.
    JsonHelper::readFloat(value, "camera_friction", friction_);
    JsonHelper::readFloat(value, "camera_force_coef", distanceForceCoef_);
    JsonHelper::readFloat(value, "camera_shake_force", screenshakeForce_);
    JsonHelper::readFloat(value, "camera_offsetX", offset_.x);
    JsonHelper::readFloat(value, "camera_offsetY", offset_.y);
    JsonHelper::readFloat(value, "falling_factor_y", fallingFactorY_);
    JsonHelper::readString(value, "saveVersion", saveVersion_);
    // The get functions assign in every case, so a missing or mistyped key stores their -1
    // fallback.
    rewardCost_ = JsonHelper::getInt(value, "rewardCost");
    videoReward_ = JsonHelper::getInt(value, "videoReward");
    displayAdMin_ = JsonHelper::getInt(value, "displayAdMin");
    displayAdMax_ = JsonHelper::getInt(value, "displayAdMax");
    maxCombo_ = JsonHelper::getInt(value, "maxCombo");
    comboTimeout_ = JsonHelper::getFloat(value, "comboTimeout");
}
