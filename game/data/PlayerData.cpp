/*
 * Copies the hero's values and the weapon list out of one JSON object at construction, and finds
 * weapons by name with a linear search. Weapons keep the order of the file. Lookups return
 * pointers into the vector, so these must not outlive the object.
 */
#include "data/PlayerData.h"

#include "data/JsonHelper.h"

PlayerData::PlayerData(const rapidjson::Value& value) {
    JsonHelper::readFloat(value, "runningForce", runningForce_);
    JsonHelper::readFloat(value, "maxRunningSpeed", maxRunningSpeed_);
    JsonHelper::readFloat(value, "maxJumpingSpeed", maxJumpingSpeed_);
    JsonHelper::readFloat(value, "jumpForceX", jumpForce_.x);
    JsonHelper::readFloat(value, "jumpForceY", jumpForce_.y);
    JsonHelper::readFloat(value, "climbForceX", climbForce_.x);
    JsonHelper::readFloat(value, "climbForceY", climbForce_.y);
    JsonHelper::readFloat(value, "maxClimbingSpeed", maxClimbingSpeed_);
    JsonHelper::readInt(value, "initialLife", life_);
    maxLives_ = JsonHelper::getInt(value, "maxLives");
    // The file must write this flag as an integer such as 0 or 1; a JSON true leaves it false.
    JsonHelper::readIntFlag(value, "autoClimb", autoClimb_);
    JsonHelper::readString(value, "skin", skin_);
    JsonHelper::readInt(value, "scoreGround", scoreGround_);
    JsonHelper::readInt(value, "scoreGroundExplode", scoreGroundExplode_);

    // The helpers above check this themselves, but FindMember may only be called on an object.
    if (!value.IsObject()) return;
    auto weapons = value.FindMember("weapons");
    if (weapons == value.MemberEnd() || !weapons->value.IsArray()) return;
    const auto& list = weapons->value;
    weapons_.reserve(list.Size());
    // Each array entry adds one weapon whatever its JSON type, so vector indexes match file
    // positions. The constructor also receives the 1-based position: 1 for the first entry.
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        // Each record starts afresh: a key missing in one weapon never
        // inherits the previous weapon's value.
        weapons_.emplace_back(list[i], static_cast<int>(i) + 1);
    }
}

const WeaponDescriptor* PlayerData::weaponFromName(const std::string& name) const {
    for (const WeaponDescriptor& weapon : weapons_) {
        if (weapon.getName() == name) return &weapon;
    }
    return nullptr;
}
