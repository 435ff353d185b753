/*
 * Drives a walking enemy from parking to death, one frame at a time. Each frame moves the gun and
 * skeleton first, then parks or wakes the body by camera sight, then pushes it along; every few
 * frames a sensor pass casts rays that may turn it, make it spot the hero or call the shooting
 * hook. Contacts arrive separately through collided(), which lowers the shared life_ and, at zero,
 * marks the enemy dead before calling the death hook and narrowing the body's filter. direction_,
 * timeSinceTurning_ and spotted_ link the turning and sight code. A record must be applied with
 * initEnnemy() to replace the construction defaults.
 */
#include "enemies/MovingEnnemy.h"

#include <cmath>
#include <cstdlib>

#include "SkeletonNode.h"
#include "2d/Sprite.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "data/ObjectData.h"
#include "physics/ExplosiveSensor.h"
#include "physics/FixtureUserData.h"
#include "physics/PhysicNode.h"
#include "player/PlayerCamera.h"
#include "progression/ScoreInfo.h"
#include "progression/Stat.h"
#include "progression/StatsManager.h"
#include "state/GameInfo.h"
#include "weapons/Bullet.h"
#include "weapons/Gun.h"
#include "world/ExplosiveCarrier.h"
#include "world/WorldHero.h"

const std::string MovingEnnemy::ANIME_HIT = "hit";

namespace {
constexpr int BODY_DIAMETER = 45;
constexpr float SKELETON_OFFSET_Y = -25.f;
constexpr int Z_ORDER = 100;
// Speed caps until the first placement: 5 m/s across, nothing up and down.
constexpr float BUILT_MAX_SPEED_X = 5.f;
// The gun every enemy is built with (its rate becomes the record's "gunRate").
constexpr float BUILT_GUN_RATE = 0.3f;
// Only fills the constructor's argument: initEnnemy() switches the gun to Gun::UNLIMITED.
constexpr int GUN_UNUSED = 20;
// The upright hit box: a 10 x 60 pixel box 20 pixels above the centre.
constexpr int HITBOX_WIDTH = 10;
constexpr int HITBOX_HEIGHT = 60;
// Being 60 high and centred 20 up, the box reaches from 10 below the body's centre to 50 above it,
// while the 45-pixel circle covers 22.5 either way and carries the enemy on the ground.
constexpr float HITBOX_OFFSET_Y = 20.f;
constexpr float HITBOX_DENSITY = 10.f;
// Rays, pixels: the floor ray goes 100 ahead and 100 down, the obstacle ray 50 ahead.
constexpr float FLOOR_RAY_X = 100.f;
constexpr float FLOOR_RAY_Y = -100.f;
constexpr float OBSTACLE_RAY_X = 50.f;
// The exclamation sits this far above the body, and pops in or out over this time.
constexpr float EXCLAMATION_HEIGHT = 100.f;
constexpr float EXCLAMATION_POP_TIME = 0.1f;
// Random turns and restarts per sensor pass: one chance in 50 to turn, else one in 10 to run.
constexpr long TURN_CHANCE = 50;
constexpr long RUN_CHANCE = 10;
// Parked and dead bodies: animation speed and the friction of a dead body.
constexpr float PARKED_TIME_SCALE = 2.f;
constexpr float DEAD_FRICTION = 0.1f;
// A blast's push on a survivor: power times this.
constexpr float BLAST_PUSH = 10.f;

/// The hero's weapon statistics count shots of the hero and his vehicles only:
/// a kill by another enemy's bullet belongs to no weapon of his.
bool isHeroShot(Collider* projectile) {
    return projectile && projectile->getCollisionType() == Collider::COLLISION_PLAYER_BULLET;
}
}  // namespace

MovingEnnemy::MovingEnnemy(const std::string& skeletonName, eng::Node* layer, b2World* world, BulletsPool* bullets,
                           int kind, int collisionType, float skeletonScale, float density)
    : Ennemy(kind),
      SpineEntity(skeletonName, layer, world, skeletonScale, BODY_DIAMETER, density, 0.f, 0.f, 0.f, SKELETON_OFFSET_Y,
                  true, 0.f, 0.f, static_cast<Ennemy*>(this), Z_ORDER),
      collisionType_(collisionType),
      layer_(layer) {
    // Remainders 0 to 5 give left and 6 to 9 give right, so six starts in ten face left.
    direction_ = lrand48() % 10 <= 5 ? -1.f : 1.f;
    baseScaleX_ = skeleton_->getScaleX();
    skeleton_->setScaleX(-direction_ * baseScaleX_);

    physic_->setMaxSpeed(BUILT_MAX_SPEED_X, -1.f);
    physic_->setCollisionFilter(static_cast<unsigned short>(collisionType_), MASK_ENEMY_BUILT);
    gun_ = new Gun(BUILT_GUN_RATE, GUN_UNUSED, COLLISION_ENEMY_BULLET,
                   static_cast<unsigned short>(collisionType_ + 0x306), layer, world, bullets);
    physic_->addBox(HITBOX_DENSITY, 0.f, 0.f, false, HITBOX_WIDTH, HITBOX_HEIGHT, 0.f, HITBOX_OFFSET_Y,
                    static_cast<Ennemy*>(this), MAIN_FIXTURE, static_cast<unsigned short>(collisionType_),
                    MASK_ENEMY_HITBOX);
    // A robot's muzzle lies inside its own body: each enemy and its shots share a group of
    // their own, so nobody is hit by his own bullets (other enemies' still hit him).
    static short groupsGiven = 0;
    // The counter stays within 1 to 30000, so its negative always fits a short: the first enemy
    // gets -1, and after 30000 the next gets 1 again. In Box2D, fixtures sharing a negative group
    // never collide, whatever their masks say; the body and the gun must therefore get the same
    // number.
    groupsGiven = static_cast<short>(groupsGiven % 30000 + 1);
    physic_->setGroupIndex(static_cast<short>(-groupsGiven));
    gun_->setGroupIndex(static_cast<short>(-groupsGiven));

    exclamation_ = eng::Sprite::createWithSpriteFrameName(EXCLAMATION_FRAME);
    // An empty sprite stands in when the frame is not loaded, so the rest of the class can use
    // exclamation_ without a null test.
    if (!exclamation_) exclamation_ = eng::Sprite::create();
    exclamation_->retain();
    exclamation_->setVisible(false);
    exclamation_->setScale(0.f);
    if (layer) layer->addChild(exclamation_);

    bookOneShot(1, ANIME_HIT);
    bookOneShot(0, standAnimeName_);  // parking shows it once
    // Parked until placed.
    physic_->setEnabled(false);
    skeleton_->setVisible(false);
}

MovingEnnemy::~MovingEnnemy() {
    delete gun_;
    if (exclamation_) {
        // Our own reference keeps the sprite alive while the layer lets go of it; release() then
        // balances the constructor's retain().
        exclamation_->removeFromParent();
        exclamation_->release();
    }
}

void MovingEnnemy::bookOneShot(int track, const std::string& name) {
    if (!skeleton_->hasAnimation(name)) return;  // never shown: nothing to book
    // Taken as a copy, because the next call changes what the track shows and the old name is
    // needed to restore it, looping, at the end.
    const std::string shown = getCurrentAnime(track);
    displayAnimation(track, name, false);
    skeleton_->clearTrack(track);
    hasAnimeEnded(name);  // forget this end
    resetDisplayedAnime(track);
    if (!shown.empty()) displayAnimation(track, shown, true);
}

void MovingEnnemy::addScore(int points) {
    GameInfo* info = GameInfo::getInstance();
    if (ScoreInfo* score = info ? info->getScoreInfo() : nullptr) score->addScore(points, true);
}

// --- placement and parking ---------------------------------------------------------

void MovingEnnemy::setTarget(eng::Node* target) {
    target_ = target;
    // A null target leaves hero_ as it was, which is why update() tests both pointers before
    // looking. A target that is not the hero makes hero_ null and switches sight off.
    if (target) hero_ = dynamic_cast<WorldHero*>(target);
}

void MovingEnnemy::initEnnemy(float x, float y, const EnnemiData* data) {
    Ennemy::initEnnemy(x, y, data);
    if (data) {
        life_ = data->getLife();
        bulletForce_ = static_cast<float>(data->getBulletForce());
        // A record naming a skin the skeleton lacks keeps the one shown (said once per run of the game).
        skel::Skeleton* skeleton = skeleton_->getSkeleton();
        // The order of the tests matters: setSkin() is tried only when the skin differs from the
        // one shown, and the warning follows only when that attempt fails.
        if (skeleton && skeleton_->getSkinName() != data->getSkin() && !skeleton->setSkin(data->getSkin()))
            ENG_LOG_REPEATED_WARNING("enemy record %d: skin \"%s\" is not in its skeleton, the last skin is kept",
                                     data->getId(), data->getSkin().c_str());
    }
    // Replaces the mask given at construction, or the narrower one left by a death, with the one
    // used in play.
    physic_->setCollisionFilter(static_cast<unsigned short>(collisionType_), MASK_ENEMY);
    // Remembered because reset() returns here and appendToPosition() measures from here.
    spawnPosition_ = eng::Vec2(x, y);
    physic_->setPosition(x, y);
    if (data) {
        updateMaxSpeed(data->getMaxSpeed().x, data->getMaxSpeed().y);
        moveForce_ = data->getMoveForce();
    }
    physic_->setEnabled(false);  // enabled once the camera sees it
    skeleton_->setPosition(getSkeletonOffset());
    gun_->updateWeapon(data ? data->getGunRate() : BUILT_GUN_RATE, Gun::UNLIMITED);
    spottedTime_ = data ? data->getSpottedTime() : 0.f;
}

void MovingEnnemy::reset() {
    Ennemy::reset();
    // initEnnemy() takes life from the record instead, so whichever of the two runs last decides
    // how much the enemy has.
    life_ = 100;
    physic_->reset();
    physic_->setEnabled(true);
    frameCounter_ = 0;
    timeSinceTurning_ = 0.f;
    physic_->setPosition(spawnPosition_.x, spawnPosition_.y);
    resetDisplayedAnime(0);
    gun_->reset();
    if (!skeleton_->isVisible()) skeleton_->setVisible(true);
    run();
}

void MovingEnnemy::respawn() {
    Ennemy::respawn();
    skeleton_->setPosition(getSkeletonOffset());
    physic_->setEnabled(false);
    skeleton_->setVisible(false);
    gun_->reset();
    // Undoes the friction that a death by bullet puts on the body.
    setBodyFriction(0.f);
    skeleton_->setTimeScale(PARKED_TIME_SCALE);
    displayAnimation(0, standAnimeName_, false);
    resetPlayerSpotted();
    // Parked enemies are not updated: the mark goes at once instead of shrinking.
    exclamationScale_ = 0.f;
    // resetPlayerSpotted() has already set the goal to 0; with the scale at 0 too,
    // updateExclamation() finds nothing left to animate.
    exclamation_->setScale(0.f);
    exclamation_->setVisible(false);
}

void MovingEnnemy::setDead() {
    Ennemy::setDead();
    // The mark still shrinks away on a dead enemy, since update() animates it before testing
    // alive_.
    resetPlayerSpotted();
}

void MovingEnnemy::appendToPosition(float dx, float dy) {
    // Offsets count from the spawn point, not from the current place, so repeated calls do not add
    // up: with a spawn at x 500, passing 20 twice leaves the body at 520.
    physic_->setPosition(spawnPosition_.x + dx, spawnPosition_.y + dy);
}

const eng::Vec2& MovingEnnemy::getRealPosition() {
    const eng::Vec2& body = physic_->getPosition();
    // Taking the offset away mirrors it to the other side of the centre: with an offset of (0,
    // -25), a body at y 200 gives an aim point at y 225. The result lives in a member, so the next
    // call overwrites what an earlier reference points to.
    aimPoint_ = eng::Vec2(body.x - getSkeletonOffset().x, body.y - getSkeletonOffset().y);
    return aimPoint_;
}

bool MovingEnnemy::canRespawn() {
    PlayerCamera* camera = PlayerCamera::getInstance();
    return camera && camera->isOnLeft(physic_->getPosition(), respawnInterval_);
}

void MovingEnnemy::updateMaxSpeed(float x, float y) { physic_->setMaxSpeed(x, y); }

// --- the brain -----------------------------------------------------------------------

bool MovingEnnemy::updateBodyOnScreen(float dt) {
    // Comes before the camera test, so the gun keeps being updated while the enemy is off screen
    // or dead.
    gun_->update(dt, physic_->getPosition(), getGunOffsetX(), getGunOffsetY(), MUZZLE_OFFSET);
    SpineEntity::update(dt);
    PlayerCamera* camera = PlayerCamera::getInstance();
    // Without a camera the enemy counts as visible.
    if (camera && !camera->isVisibleWithRect(getPosition(), visibilityRect_)) {
        outsideScreen();
        skeleton_->setVisible(false);
        return false;
    }
    // Only the living wake up. A dead enemy that has left the screen stays parked and hidden even
    // if the camera sees its place again.
    if (!physic_->isEnabled() && alive_) {
        physic_->setEnabled(true);
        if (!skeleton_->isVisible()) skeleton_->setVisible(true);
    }
    return true;
}

void MovingEnnemy::update(float dt) {
    updateExclamation(dt);
    if (!updateBodyOnScreen(dt)) return;
    const eng::Vec2 at = physic_->getPosition();
    exclamation_->setPosition(at.x, at.y + EXCLAMATION_HEIGHT);

    ++frameCounter_;
    timeSinceTurning_ += dt;
    if (spottedCountdown_ > 0.f) spottedCountdown_ -= dt;

    // The counter above has already moved on, so it keeps growing during a fall. An enemy landing
    // with it at 12 passes the test against 5 and looks around at once, before it can walk off an
    // edge.
    if (!physic_->isEnabled() || checkInAir() || !alive_) return;

    // The animation doubles as the walking state: showing the stand animation is what stops the
    // pushes, and run() is what resumes them.
    if (getCurrentAnime(0) == runAnimeName_)
        moveImpulse();
    else
        waitImpulse();

    if (frameCounter_ < SENSOR_PERIOD) return;
    frameCounter_ = 0;

    bool turned = false;
    floorSensor_.reset();
    // From (400, 300) facing left, this ray ends at (300, 200). When its condition is met the
    // enemy turns and the obstacle ray is skipped.
    physic_->rayCast(at, eng::Vec2(at.x + direction_ * FLOOR_RAY_X, at.y + FLOOR_RAY_Y), &floorSensor_);
    if (floorSensor_.meetCondition()) {
        changeDirection();
        // Set even if the cooldown held the turn back, so that the random choice below cannot
        // restart the enemy towards the hole in the same pass.
        turned = true;
    } else {
        obstacleSensor_.reset();
        physic_->rayCast(at, eng::Vec2(at.x + direction_ * OBSTACLE_RAY_X, at.y), &obstacleSensor_);
        if (obstacleSensor_.meetCondition()) {
            changeDirection();
            turned = true;
        }
    }

    if (spotted_) {
        displayAnimation(0, standAnimeName_, true);
        changeDirectionImpulse();
    } else if (!turned) {
        // The second draw happens only when the first fails, so a restart comes in 49/50 x 1/10,
        // or 9.8%, of these passes. It is what gets an enemy walking again after a turn refused by
        // the cooldown left it standing.
        if (lrand48() % TURN_CHANCE == 1)
            changeDirection();
        else if (lrand48() % RUN_CHANCE == 1)
            run();
    }

    // Sight: only an enemy facing left looks, at a hero who is not falling and not
    // more than SIGHT_HEIGHT above it (there is no limit below).
    if (hero_ && target_ && !hero_->isHeroDemoMode() && hero_->getHeroSpeedY() >= PlayerCamera::FALLING_SPEED) {
        const eng::Vec2 target = target_->getPosition();
        // Failing this test does not clear spotted_: the enemy stays on guard until a sight ray
        // fails, it turns round, dies or is parked by respawn().
        if (target.x - at.x < 0.f && direction_ == -1.f && target.y - at.y < SIGHT_HEIGHT) {
            sightSensor_.reset();
            physic_->rayCast(at, target, &sightSensor_);
            if (sightSensor_.meetCondition()) {
                // Only the first sighting starts the countdown; restarting it on every pass would
                // keep the enemy from ever shooting.
                if (!spotted_) {
                    spottedCountdown_ = spottedTime_;
                    spotted_ = true;
                    exclamation_->setVisible(true);
                    exclamationScale_ = 0.f;
                    exclamation_->setScale(0.f);
                    exclamationGoal_ = 1.f;
                }
                // With a spotted time of 0 the hook is called in the very pass that spots the
                // hero. After that it is called on each pass that still sees him, not just once.
                if (spotted_ && spottedCountdown_ <= 0.f) shootTarget();
            } else {
                resetPlayerSpotted();
            }
        }
    }

    sensorUpdate();
}

void MovingEnnemy::updateExclamation(float dt) {
    // Exact comparison works because fmin and fmax below land exactly on the goal. With dt 0.016
    // the step is 0.16: six frames reach 0.96, and the seventh would give 1.12 but is held at 1.
    if (exclamationScale_ == exclamationGoal_) return;
    const float step = dt / EXCLAMATION_POP_TIME;
    if (exclamationScale_ < exclamationGoal_)
        exclamationScale_ = std::fmin(exclamationGoal_, exclamationScale_ + step);
    else
        exclamationScale_ = std::fmax(exclamationGoal_, exclamationScale_ - step);
    exclamation_->setScale(exclamationScale_);
    if (exclamationScale_ <= 0.f) exclamation_->setVisible(false);
}

float MovingEnnemy::rayCasted(Collider* collider, const b2Vec2& /*point*/, float fraction) {
    lastRayHit_ = collider;
    rayHit_ = true;
    // Handed back to Box2D, the fraction cuts the ray at this hit, so later reports can only be
    // nearer and the last collider kept is the nearest.
    return fraction;
}

void MovingEnnemy::run() { displayAnimation(0, runAnimeName_, true); }

void MovingEnnemy::changeDirection() {
    displayAnimation(0, standAnimeName_, true);
    // Runs before direction_ flips, so the hook still sees the old direction.
    changeDirectionImpulse();
    // Turned 0.8 s ago, the enemy just stays standing; turned 1.3 s ago, it flips, and
    // doChangeDirection() replaces the stand animation with the run.
    if (timeSinceTurning_ > DIRECTION_CHANGE_COOLDOWN) {
        timeSinceTurning_ = 0.f;
        direction_ = -direction_;
        doChangeDirection();
    }
}

void MovingEnnemy::doChangeDirection() {
    // Expects direction_ to be set already. With a base scale of 0.5, facing right gives -0.5, the
    // mirrored drawing.
    skeleton_->setScaleX(-direction_ * baseScaleX_);
    run();
    resetPlayerSpotted();
}

void MovingEnnemy::resetPlayerSpotted() {
    spotted_ = false;
    exclamationGoal_ = 0.f;
    // A mark still showing is left for updateExclamation() to shrink and hide.
    if (exclamationScale_ <= 0.f) exclamation_->setVisible(false);
    spottedCountdown_ = 0.f;
}

void MovingEnnemy::outsideScreen() { physic_->setEnabled(false); }

bool MovingEnnemy::checkInAir() { return physic_->isInTheAir(); }

void MovingEnnemy::moveImpulse() { physic_->applyLinearImpulse(moveForce_.x * direction_, 0.f); }

void MovingEnnemy::waitImpulse() {}

void MovingEnnemy::changeDirectionImpulse() {
    physic_->applyLinearImpulse(moveForce_.x * direction_, 0.f);
    physic_->reset();
}

// --- contacts and deaths ----------------------------------------------------------------

void MovingEnnemy::collided(int /*ownFixtureId*/, Collider* other, int otherFixtureId) {
    // Several contacts can arrive after the fatal one; ignoring them once dead keeps score and
    // statistics from being paid twice.
    if (!other || !alive_) return;
    switch (other->getCollisionType()) {
        case COLLISION_PLAYER_BULLET:
        case COLLISION_ENEMY_BULLET: {
            auto* bullet = dynamic_cast<Bullet*>(other);
            if (!bullet) return;
            if (auto* carrier = dynamic_cast<ExplosiveCarrier*>(other)) {
                // A grenade or rocket hurts through its blast only.
                if (otherFixtureId == EXPLOSION_SENSOR_FIXTURE) checkExplosion(carrier->getSensor());
                return;
            }
            hitByBullet(bullet);
            displayAnimation(1, ANIME_HIT, false);
            const float side = bullet->getPosition().x - getPositionX();
            // A shot at x 520 on an enemy at x 500 gives side 1, so one facing left turns. The
            // cooldown still applies, and then the hit only stops him.
            if ((side > 0.f ? 1.f : -1.f) != direction_) changeDirection();  // turns towards the shot
            // Every bullet costs one life, whatever its force; only blasts take more at once.
            life_ -= 1;
            if (life_ <= 0) {
                setDead();
                deadByBullet(bullet);
                setBodyFriction(DEAD_FRICTION);
                // Comes after the death hook because a kamikaze's hook sets off his own blast on
                // this body, and setBodyFilter() leaves that fixture alone.
                setBodyFilter(MASK_ENEMY_DEAD_BULLETS);
            }
            return;
        }
        case COLLISION_PLAYER: {
            auto* hero = dynamic_cast<WorldHero*>(other);
            if (!hero) return;
            // The blast is tested first, so it still hurts while the hero is dying, when his mere
            // touch no longer kills.
            if (otherFixtureId == EXPLOSION_SENSOR_FIXTURE)
                checkExplosion(hero->getHeroFallSensor());
            else if (!hero->isHeroDying())
                collisionWithPlayer();
            return;
        }
        case COLLISION_VEHICLE:
            collisionWithPlayer();
            return;
        case COLLISION_ENEMY:
        case COLLISION_ELEMENT:
            // A kamikaze's or an explosive prop's blast.
            if (otherFixtureId != EXPLOSION_SENSOR_FIXTURE) return;
            if (auto* carrier = dynamic_cast<ExplosiveCarrier*>(other)) checkExplosion(carrier->getSensor());
            return;
        default:
            return;
    }
}

void MovingEnnemy::collisionWithPlayer() {
    if (!alive_) return;
    hitByKnife();
    life_ = 0;
    setDead();
    // A kamikaze does not replace this hook, so touching him pays the knife points here and the
    // explosion points when his override then calls explode().
    deadByKnife();
    physic_->reset();
    setBodyFilter(MASK_ENEMY_DEAD);
}

void MovingEnnemy::checkExplosion(ExplosiveSensor* sensor) {
    if (!alive_ || !sensor || sensor->getState() != ExplosiveSensor::STATE_EXPLODING) return;
    const eng::Vec2 body = physic_->getPosition();
    const eng::Vec2 centre = sensor->getPosition();
    const float power = sensor->getPower(body);
    // The angle between the two positions taken as vectors from the world's origin.
    const float a = std::atan2(std::fabs(centre.x * body.y - centre.y * body.x), centre.x * body.x + centre.y * body.y);
    // Stored before the hooks run, so they can read the angle of the blast that killed.
    lastExplosionAngle_ = toDegrees(a);
    // The cast drops the fraction: life 100 less power 30.5 leaves 69, and life 1 less 0.5 leaves
    // 0, which kills.
    life_ = static_cast<int>(static_cast<float>(life_) - power);
    if (life_ > 0) {
        physic_->applyLinearImpulse(std::sin(a) * power * BLAST_PUSH, std::cos(a) * power * BLAST_PUSH);
        return;
    }
    hitByKnife();
    life_ = 0;
    setDead();
    // A kamikaze's override starts his own explosion here, which is how one blast can set off the
    // next.
    deadByExplosion(sensor);
    physic_->reset();
    setBodyFilter(MASK_ENEMY_DEAD);
}

void MovingEnnemy::deadByKnife() {
    if (data_) addScore(data_->getScoreKnife());
    incrementDeadStats();
    incrementGunStats(0);  // gun type 0 is the knife
}

void MovingEnnemy::deadByBullet(Bullet* bullet) {
    if (data_) addScore(data_->getScore());
    incrementDeadStats();
    // Another enemy's bullet still pays the score and counts as a kill; only the weapon statistic
    // is withheld.
    if (isHeroShot(bullet)) incrementGunStats(bullet->getGunType());
}

void MovingEnnemy::deadByExplosion(ExplosiveSensor* sensor) {
    if (data_) addScore(data_->getScoreExplosion());
    incrementDeadStats();
    Collider* source = sensor ? sensor->getCollider() : nullptr;
    // The cast gives null both for a blast without a source and for one from a prop or a kamikaze,
    // so neither counts for a weapon.
    if (auto* bullet = dynamic_cast<Bullet*>(source); bullet && isHeroShot(bullet))
        incrementGunStats(bullet->getGunType());
}

void MovingEnnemy::incrementDeadStats() {
    RunStats& stats = RunStats::get();
    ++stats.kills;
    // Kind 0 and kinds beyond the table count in the total only, which keeps the index within
    // bounds.
    if (kind_ > 0 && kind_ < RunStats::ENEMY_KINDS) ++stats.enemiesKilled[kind_];
    if (!data_) return;
    // Counted under the record's id, not under kind_. A statistic that is absent or of another
    // type is skipped.
    if (auto* stat = dynamic_cast<TypeStat*>(StatsManager::getInstance()->getStat(Stat::STAT_KILL_ENNEMIS)))
        stat->increment(data_->getId());
}

void MovingEnnemy::incrementGunStats(int gunType) {
    if (auto* stat = dynamic_cast<TypeStat*>(StatsManager::getInstance()->getStat(Stat::STAT_KILL_WITH_WEAPON)))
        stat->increment(gunType);
}

// --- body helpers -------------------------------------------------------------------------

void MovingEnnemy::setBodyFilter(unsigned short mask) {
    b2Body* body = physic_->getBody();
    if (!body) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const FixtureUserData* record = FixtureUserData::of(f);
        if (record && record->fixtureId == EXPLOSION_SENSOR_FIXTURE) continue;
        // Starting from the fixture's own filter keeps its group index, so the rule that an
        // enemy's own bullets pass through him survives the change of mask.
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = static_cast<uint16>(collisionType_);
        filter.maskBits = mask;
        f->SetFilterData(filter);
    }
}

void MovingEnnemy::setBodyFriction(float friction) {
    if (b2Body* body = physic_->getBody())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(friction);
}

void MovingEnnemy::clearBodyTrack() {
    skeleton_->clearTrack(0);
    // The two must be cleared together: with the name left behind, getCurrentAnime(0) could still
    // answer "run" for an empty track, and update() would go on pushing the body.
    resetDisplayedAnime(0);
}
