/*
 * Fills one weapon's fields from a JSON element in the constructor, reading each key on its own.
 */
#include "data/WeaponDescriptor.h"

#include "data/JsonHelper.h"

WeaponDescriptor::WeaponDescriptor(const rapidjson::Value& value, int id) : id_(id) {
    JsonHelper::readString(value, "weapon", name_);
    JsonHelper::readFloat(value, "gunRate", gunRate_);
    JsonHelper::readInt(value, "ammoCount", ammoCount_);
    JsonHelper::readInt(value, "bulletType", bulletType_);
    JsonHelper::readFloat(value, "bulletOffsetX", bulletOffset_.x);
    JsonHelper::readFloat(value, "bulletOffsetY", bulletOffset_.y);
    JsonHelper::readFloat(value, "muzzleOffset", muzzleOffset_);
    JsonHelper::readInt(value, "bulletForce", bulletForce_);
    JsonHelper::readInt(value, "bulletsPerShot", bulletsPerShot_);
    JsonHelper::readString(value, "icon", icon_);
    JsonHelper::readString(value, "soundName", soundName_);
    // Assigned from the result, unlike the reads above, so the -1 for a missing key comes from
    // getFloat and not from the member's initializer.
    screenShakeForce_ = JsonHelper::getFloat(value, "screenShakeForce");
}
