/*
 * Decides whether a request to fire is granted, then sets up pooled projectiles and plays the
 * effects of the shot. The owner calls update each frame, which advances the clock that shoot
 * compares with the rate and keeps the flash at the muzzle. The pool is borrowed, so it has to
 * outlive the shots, while the flash clip is retained here and released in the destructor.
 */
#include "weapons/Gun.h"

#include <cmath>

#include "2d/Node.h"
#include "audio/AudioEngine.h"
#include "effects/MovieClip.h"
#include "physics/PhysicNode.h"
#include "weapons/Bullet.h"
#include "weapons/BulletShell.h"
#include "weapons/BulletsPool.h"

namespace {
constexpr float PI = 3.14159f;
/// Room for any sound name of the data, so switching weapons does not reallocate.
constexpr size_t SOUND_NAME_CAPACITY = 64;
}  // namespace

Gun::Gun(float rate, int unused, unsigned short category, unsigned short mask, eng::Node* layer, b2World* world,
         BulletsPool* bullets)
    : bullets_(bullets), category_(category), mask_(mask) {
    (void)unused;
    (void)world;
    updateWeapon(rate, UNLIMITED);
    soundName_.reserve(SOUND_NAME_CAPACITY);
    soundName_.assign(DEFAULT_SOUND);
    flash_ = MovieClip::create(MUZZLE_CLIP, MUZZLE_FRAMES, MUZZLE_RATE, false, 1);
    if (flash_) {
        flash_->retain();
        flash_->setScale(MUZZLE_SCALE);
        flash_->setVisible(false);
        flash_->setHideOnAnimEnd(true);
        flash_->setLoop(false);
        if (layer) layer->addChild(flash_, MUZZLE_Z);
    }
}

Gun::~Gun() {
    if (flash_) {
        flash_->removeFromParent();
        flash_->release();
    }
}

// The integer division centres odd counts: 3 gives -2, 0, 2 degrees. An even count has one more on
// the negative side: 4 gives -4, -2, 0, 2.
float Gun::spreadStart(int count) { return -SPREAD_STEP * static_cast<float>(count / 2); }

bool Gun::shoot(float x, float y, float angle, int gunType, float speed, int bulletType, int count, bool force) {
    // Stored before any refusal, so the flash and getAngle follow the aim even when no shot
    // leaves.
    angle_ = angle;
    // The comparison is strict: at a rate of 0 a second unforced shot still has to wait for an
    // update with time in it.
    if (!force && !(timeSinceLastShot_ > rate_)) return false;
    if (ammo_ == 0 || !bullets_) return false;

    float offset = spreadStart(count);
    int fired = 0;
    bool shell = false;
    bool muzzle = false;
    for (int i = 0; i < count; ++i) {
        Bullet* bullet = bullets_->getBulletByType(bulletType);
        // None free now means none for the rest of this shot either.
        if (!bullet) break;
        // Enabling comes before firing: for a grenade it restarts the fuse and sets the flying
        // state.
        bullet->setEnabled(true);
        bullet->setCollisionFilter(category_, mask_);
        if (PhysicNode* body = bullet->getPhysic()) body->setGroupIndex(group_);  // pooled: every shot sets it
        bullet->setPosition(x, y);
        bullet->fire(angle + offset * PI / 180.f, speed, gunType);
        timeSinceLastShot_ = 0.f;
        shell = bullet->showShell();
        muzzle = bullet->showMuzzle();
        offset += SPREAD_STEP;
        ++fired;
    }
    // With nothing fired the clock was not restarted either, so the next request may succeed as
    // soon as a projectile is free.
    if (fired == 0) return false;
    lastShotCount_ = fired;
    // One unit pays for the whole fan: 3 projectiles take 10 to 9. Unlimited ammunition stays at
    // -1.
    if (ammo_ > 0) --ammo_;

    // A shell is taken only to be shown (a rocket's shot leaves the shells free).
    if (shell)
        if (BulletShell* s = bullets_->getBulletShell()) s->spawn(x, y);
    // The sound depends on the projectile's muzzle flag and not on the clip, so it plays even if
    // the clip could not be made.
    if (muzzle) {
        if (flash_) {
            flash_->setVisible(true);
            flash_->gotoAndPlay(0);
        }
        eng::AudioEngine::getInstance().playEffect(soundName_.c_str(), false, 1.f, 0.f, 1.f);
    }
    return true;
}

void Gun::update(float dt, const eng::Vec2& position, float gunXOffset, float gunYOffset, float muzzleOffset) {
    timeSinceLastShot_ += dt;
    if (!flash_) return;
    flash_->update(dt);
    flash_->setPosition(eng::Vec2(position.x + gunXOffset + std::sin(angle_) * muzzleOffset,
                                  position.y + gunYOffset + std::cos(angle_) * muzzleOffset));
    // Aiming right (pi/2) gives a rotation of 0, and straight up (0) gives -90.
    flash_->setRotation(angle_ / PI * 180.f - 90.f);
}

// The clock is left alone, so time already waited counts towards the new rate.
void Gun::updateWeapon(float rate, int ammunition) {
    rate_ = (rate > 0.f) ? rate : 0.f;  // also turns a NaN into 0
    ammo_ = ammunition;
    initialAmmo_ = ammunition;
}

void Gun::setGunSound(const std::string& name) {
    if (soundName_ != name) soundName_.assign(name);
}
