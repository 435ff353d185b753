/*
 * Runs a soldier from placement to death on top of MovingEnnemy. initEnnemy borrows a shoot
 * pattern for the record, shootTarget starts it and update advances it; the soldier lends it his
 * gun and skeleton through firePatternShot and playPatternAnimation. Hits end in bleed, deaths in
 * a fall or in explodeBody. The borrowed pattern and the type it was borrowed under belong
 * together, so reset must hand the pattern back before the next initEnnemy replaces them.
 */
#include "enemies/HumanEnnemy.h"

#include <algorithm>
#include <cstdlib>

#include "SkeletonNode.h"
#include "app/RunStats.h"
#include "audio/AudioEngine.h"
#include "data/Gamedata.h"
#include "data/ObjectData.h"
#include "data/ObjectsData.h"
#include "effects/Blood.h"
#include "effects/SkeletonExplosion.h"
#include "enemies/ShootPattern.h"
#include "enemies/ShootPatternFactory.h"
#include "events/FrameFreezeEvent.h"
#include "physics/PhysicNode.h"
#include "weapons/Bullet.h"
#include "weapons/Gun.h"

const std::string HumanEnnemy::DEAD_ANIME = "die";
const std::string HumanEnnemy::DEAD_ANIME_2 = "die_02";

namespace {
constexpr float SKELETON_SCALE = 0.1f;
constexpr float DENSITY = 10.f;
constexpr const char* DIE_SOUNDS[] = {"die1.wav", "die2.wav", "die3.wav"};
// Must equal the number of names in DIE_SOUNDS, since playDieSound uses it to pick the index.
constexpr int DIE_SOUND_COUNT = 3;
// Blood: a spurt of 30 + (0..9) drops from a 40-pixel square; a knife cut bleeds
// at 45 + (0..89) degrees.
constexpr int BLOOD_DROPS = 30;
constexpr int BLOOD_DROPS_RANDOM = 10;
constexpr float BLOOD_SIZE = 40.f;
constexpr int KNIFE_BLOOD_ANGLE = 45;
constexpr int KNIFE_BLOOD_RANGE = 90;
// A shot soldier bursts once in five deaths; otherwise he is thrown right and up
// by (1500 + 0..499, 300 + 0..99) and falls.
constexpr long BURST_CHANCE = 5;
constexpr float THROW_X = 1500.f;
constexpr long THROW_X_RANDOM = 500;
constexpr float THROW_Y = 300.f;
constexpr long THROW_Y_RANDOM = 100;
constexpr float DEAD_TIME_SCALE = 0.8f;
// A body burst: five pieces from a 40-pixel square, and a short hit stop.
constexpr int BURST_PIECES = 5;
constexpr int BURST_FREEZE_FRAMES = 5;
constexpr int BURST_FREEZE_DELAY = 5;
}  // namespace

HumanEnnemy::HumanEnnemy(const std::string& skeletonName, eng::Node* layer, b2World* world, BulletsPool* bullets,
                         Blood* blood, ShootPatternFactory* factory, SkeletonExplosion* skeletonExplosion, int kind)
    : MovingEnnemy(skeletonName, layer, world, bullets, kind, COLLISION_ENEMY, SKELETON_SCALE, DENSITY),
      blood_(blood),
      factory_(factory),
      skeletonExplosion_(skeletonExplosion) {
    // Placements assign into these buffers again, so names that fit cost no allocation: a weapon
    // of 32 characters plus the six of "shoot_" makes 38, within the 48 below.
    weaponName_.reserve(32);
    shootAnimeName_.reserve(48);
    bookOneShot(1, DEAD_ANIME);
    bookOneShot(1, DEAD_ANIME_2);
    // Every shooting animation a soldier's record may name: a pattern plays it once per burst.
    if (const EnnemisData* records = Gamedata::getInstance()->getEnnemisData(); records && factory)
        for (const auto& entry : *records)
            if (auto* record = dynamic_cast<const EnnemiData*>(entry.second);
                record && record->getType() == kind && !record->getWeapon().empty())
                bookOneShot(1, SHOOT_PREFIX + record->getWeapon());
}

HumanEnnemy::~HumanEnnemy() {
    // The pattern is only on loan, so the factory has to outlive the soldier.
    if (factory_ && shootPattern_) factory_->setPatternAvaialble(shootPatternType_, shootPattern_);
}

void HumanEnnemy::initEnnemy(float x, float y, const EnnemiData* data) {
    MovingEnnemy::initEnnemy(x, y, data);
    // A null record keeps the weapon and pattern type of the previous placement, and a pattern is
    // still borrowed for them.
    if (data) {
        weaponName_.assign(data->getWeapon());
        shootPatternType_ = data->getShootPatternType();
    }
    if (factory_) {
        shootAnimeName_.assign(SHOOT_PREFIX).append(weaponName_);
        // The pattern is given the target held at this moment, so setTarget has to come before the
        // placement.
        shootPattern_ = factory_->getPattern(shootPatternType_, target_, this, shootAnimeName_);
    }
}

void HumanEnnemy::reset() {
    MovingEnnemy::reset();
    if (factory_ && shootPattern_) {
        factory_->setPatternAvaialble(shootPatternType_, shootPattern_);
        // Cleared so that the destructor or a second reset does not hand the same pattern back
        // twice.
        shootPattern_ = nullptr;
    }
}

void HumanEnnemy::update(float dt) {
    // A dead soldier's pattern is no longer advanced, even though the pool keeps updating him
    // until he is parked.
    if (shootPattern_ && alive_) shootPattern_->update(dt);
    MovingEnnemy::update(dt);
}

void HumanEnnemy::shootTarget() {
    // A burst under way is left to finish rather than started again.
    if (!shootPattern_ || shootPattern_->isShooting() || !target_) return;
    const eng::Vec2& body = physic_->getPosition();
    // A soldier at (300, 100) facing left has his gun at (250, 120); a target at x = 80 is then
    // aimed at as (80, 120), whatever its height.
    gunPosition_ = eng::Vec2(body.x + getGunOffsetX(), body.y + getGunOffsetY());
    targetPoint_ = eng::Vec2(target_->getPositionX(), gunPosition_.y);  // aimed level
    shootPattern_->shoot(gunPosition_, targetPoint_, bulletForce_);
}

void HumanEnnemy::bleed(float angle) {
    if (!blood_) return;
    blood_->shootAngle(angle);
    blood_->start(getPositionX(), getPositionY(), BLOOD_SIZE, BLOOD_SIZE,
                  BLOOD_DROPS + static_cast<int>(lrand48() % BLOOD_DROPS_RANDOM));
}

void HumanEnnemy::hitByBullet(Bullet* bullet) {
    const float angle = toDegrees(bullet ? bullet->getShootAngle() : 0.f);
    // A bullet at 90 degrees bleeds at 40 and one at -60 bleeds at -40; a null bullet counts as 0,
    // straight up.
    bleed(std::clamp(angle, -BLOOD_ANGLE_LIMIT, BLOOD_ANGLE_LIMIT));
}

void HumanEnnemy::hitByKnife() {
    // This range, 45 to 134 degrees, is not held to BLOOD_ANGLE_LIMIT.
    bleed(static_cast<float>(KNIFE_BLOOD_ANGLE + lrand48() % KNIFE_BLOOD_RANGE));
}

void HumanEnnemy::deadByKnife() {
    MovingEnnemy::deadByKnife();
    clearBodyTrack();
    displayAnimation(1, DEAD_ANIME_2, false);
    playDieSound();
}

void HumanEnnemy::deadByBullet(Bullet* bullet) {
    MovingEnnemy::deadByBullet(bullet);
    skeleton_->setTimeScale(DEAD_TIME_SCALE);
    direction_ = -1.f;
    doChangeDirection();  // falls facing left
    // The remainder runs from 0 to 4 and one value of the five bursts. explodeBody brings its own
    // fall if the burst fails, so the throw below is skipped either way.
    if (lrand48() % BURST_CHANCE == 1) {
        explodeBody(toDegrees(bullet ? bullet->getShootAngle() : 0.f));
        return;
    }
    const float r1 = static_cast<float>(lrand48() % THROW_X_RANDOM);
    const float r2 = static_cast<float>(lrand48() % THROW_Y_RANDOM);
    // The push is between 1500 and 1999 to the right and 300 and 399 up; as he was just turned
    // left, he flies backwards.
    physic_->applyLinearImpulse(r1 + THROW_X, r2 + THROW_Y);
    clearBodyTrack();
    displayAnimation(1, DEAD_ANIME, false);
    playDieSound();
}

void HumanEnnemy::deadByExplosion(ExplosiveSensor* sensor) {
    MovingEnnemy::deadByExplosion(sensor);
    // The angle is read after the base class has handled the explosion, and unlike blood it is not
    // clamped.
    explodeBody(lastExplosionAngle_);
}

void HumanEnnemy::explodeBody(float angle) {
    clearBodyTrack();
    skeleton_->setVisible(false);
    if (skeletonExplosion_) {
        skeletonExplosion_->shootAngle(angle);
        // The burst takes its pieces from this skeleton, so the angle and the skeleton must both
        // be set before start launches them.
        skeletonExplosion_->setSkeleton(skeleton_->getSkeleton(), skeleton_, true);
        // The hit stop is sent only when start succeeds; otherwise the skeleton hidden above has
        // to be shown again for the fall.
        if (skeletonExplosion_->start(getPositionX(), getPositionY(), BLOOD_SIZE, BLOOD_SIZE, BURST_PIECES)) {
            FrameFreezeEvent freeze(BURST_FREEZE_FRAMES, BURST_FREEZE_DELAY);
            freeze.dispatch();
            return;
        }
    }
    // The pieces could not fly: the soldier falls whole.
    skeleton_->setVisible(true);
    displayAnimation(1, DEAD_ANIME, false);
    playDieSound();
}

void HumanEnnemy::playDieSound() {
    eng::AudioEngine::getInstance().playEffect(DIE_SOUNDS[lrand48() % DIE_SOUND_COUNT], false, 1.f, 0.f, 1.f);
}

float HumanEnnemy::getGunRate() const { return gun_->getGunRate(); }

bool HumanEnnemy::firePatternShot(const eng::Vec2& position, float angle, float force, int projectileType) {
    // A shot the gun refuses is not counted, and the false result tells the caller that nothing
    // was fired.
    if (!gun_->shoot(position.x, position.y, angle, 0, force, projectileType, 1, true)) return false;
    ++RunStats::get().enemyShots;
    return true;
}

// Shares track 1 with the two falls.
void HumanEnnemy::playPatternAnimation(const std::string& name) { displayAnimation(1, name, false); }
