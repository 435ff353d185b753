#pragma once
// A gun turns a request to fire at an angle into projectiles: it keeps the
// weapon's rate of fire and ammunition, takes projectiles of the right kind
// from the shared BulletsPool, gives them its collision filter, fans several
// out per shot, ejects a shell, plays its muzzle flash and the weapon's sound.
// The hero has one gun whose values change with the weapon he carries; every
// enemy has its own.
//
// Units: rate in seconds between shots; angles in radians from straight up
// towards the right; positions and offsets in world pixels. Ammunition below
// 0 is unlimited and never goes down.
#include <box2d/box2d.h>

#include <string>

#include "base/Types.h"

namespace eng {
class Node;
}
class BulletsPool;
class MovieClip;

class Gun {
public:
    static constexpr const char* MUZZLE_CLIP = "anims/muzzle/muzzle_flash_%d.png";
    static constexpr int MUZZLE_FRAMES = 4;
    static constexpr float MUZZLE_RATE = 40.f;  ///< frames per second
    static constexpr float MUZZLE_SCALE = 2.f;
    /// Above the hero and the enemies (100) on the world layer.
    static constexpr int MUZZLE_Z = 110;
    static constexpr const char* DEFAULT_SOUND = "gun.wav";
    /// Degrees between two projectiles of one shot.
    static constexpr float SPREAD_STEP = 2.f;
    /// Ammunition that never runs out.
    static constexpr int UNLIMITED = -1;

    /// A gun of `rate` (seconds) whose projectiles get the filter (`category`, `mask`);
    /// its muzzle flash goes on `layer`. `unused` is kept for callers that pass one (20).
    /// A null pool makes a gun that never fires.
    Gun(float rate, int unused, unsigned short category, unsigned short mask, eng::Node* layer, b2World* world,
        BulletsPool* bullets);
    ~Gun();
    Gun(const Gun&) = delete;
    Gun& operator=(const Gun&) = delete;

    /// Fires `count` projectiles of `bulletType` from (x, y) at `angle` with the speed factor
    /// `speed` and `gunType` written on them, fanned SPREAD_STEP degrees apart from
    /// spreadStart(count). Refused unless `force` or more than the rate has passed since
    /// the last shot, and always with no ammunition left. A kind with too few free
    /// projectiles fires fewer (the fan keeps its first angles); none free: no shot, no
    /// ammunition spent. True when a projectile left.
    bool shoot(float x, float y, float angle, int gunType, float speed, int bulletType, int count, bool force);
    /// Once per frame by the owner: the clock, the flash's frames, the flash at the muzzle
    /// (body `position` + offsets + `muzzleOffset` along the last angle).
    void update(float dt, const eng::Vec2& position, float gunXOffset, float gunYOffset, float muzzleOffset);
    /// A reload or a weapon change: rate (seconds; below 0 or not a number counts as 0) and
    /// ammunition, which is also the initial ammunition.
    void updateWeapon(float rate, int ammunition);
    /// The sound of the next shots (kept when it is the same name: no copy per frame).
    void setGunSound(const std::string& name);
    /// The group index its projectiles fly with (0, the default: none). An owner whose body has
    /// the same negative group is never hit by its own shots.
    void setGroupIndex(short group) { group_ = group; }
    short getGroupIndex() const { return group_; }
    /// Does nothing: a gun keeps its clock and ammunition across its owner's resets.
    void reset() {}

    /// First offset of a fan of `count` projectiles, degrees: -2 x (count / 2).
    static float spreadStart(int count);

    int getAmmoCount() const { return ammo_; }
    int getInitialAmmoCount() const { return initialAmmo_; }
    bool isUnlimited() const { return ammo_ < 0; }
    float getGunRate() const { return rate_; }
    float getTimeSinceLastShot() const { return timeSinceLastShot_; }
    /// The angle of the last shoot call, radians.
    float getAngle() const { return angle_; }
    /// Projectiles that left with the last shot that fired.
    int getLastShotCount() const { return lastShotCount_; }
    const std::string& getGunSound() const { return soundName_; }
    MovieClip* getMuzzleFlash() const { return flash_; }
    unsigned short getCategory() const { return category_; }
    unsigned short getMask() const { return mask_; }

private:
    float timeSinceLastShot_ = 0.f;
    float rate_ = 0.f;
    int ammo_ = UNLIMITED;
    int initialAmmo_ = UNLIMITED;
    float angle_ = 0.f;
    int lastShotCount_ = 0;
    MovieClip* flash_ = nullptr;  ///< retained; a child of the layer
    BulletsPool* bullets_;
    unsigned short category_;
    unsigned short mask_;
    std::string soundName_;
    short group_ = 0;
};
