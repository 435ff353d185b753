#pragma once
// One weapon of the hero, an element of the player section's "weapons".
#include <string>

#include <rapidjson/document.h>

#include "base/Types.h"

class WeaponDescriptor {
public:
    WeaponDescriptor() = default;
    /// Reads one "weapons" element; `id` is its 1-based position. Keys missing
    /// or of another type keep their defaults (0, "", or -1.0 for the shake).
    WeaponDescriptor(const rapidjson::Value& value, int id);

    /// Weapon name, looked up by PlayerData::weaponFromName.
    const std::string& getName() const { return name_; }
    /// Least time between two trigger pulls (seconds).
    float getGunRate() const { return gunRate_; }
    /// Trigger pulls per refill; negative never runs out.
    int getAmmoCount() const { return ammoCount_; }
    /// Projectile kind (Bullet::BULLET_TYPE).
    int getBulletType() const { return bulletType_; }
    /// Where bullets leave the gun, relative to the hero (points).
    const eng::Vec2& getBulletOffset() const { return bulletOffset_; }
    /// Muzzle-flash distance along the shot (points).
    float getMuzzleOffset() const { return muzzleOffset_; }
    /// Speed factor given to a fired projectile.
    int getBulletForce() const { return bulletForce_; }
    int getBulletsPerShot() const { return bulletsPerShot_; }
    /// 1-based position in the weapon list: the gun type that statistics count.
    int getId() const { return id_; }
    /// Sprite-frame name of the HUD icon.
    const std::string& getIcon() const { return icon_; }
    const std::string& getSoundName() const { return soundName_; }
    /// Camera shake of each shot (-1.0 when missing).
    float getScreenShakeForce() const { return screenShakeForce_; }

private:
    std::string name_;
    float gunRate_ = 0.f;
    int ammoCount_ = 0;
    int bulletType_ = 0;
    eng::Vec2 bulletOffset_;
    float muzzleOffset_ = 0.f;
    int bulletForce_ = 0;
    int bulletsPerShot_ = 0;
    int id_ = 0;
    std::string icon_;
    std::string soundName_;
    float screenShakeForce_ = -1.f;
};
