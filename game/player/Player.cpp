#include "player/Player.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "SkeletonNode.h"
#include "actions/ActionInterval.h"
#include "app/Director.h"
#include "app/GameSounds.h"
#include "app/RunStats.h"
#include "audio/AudioEngine.h"
#include "backgrounds/AmbiantManager.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/ObjectsData.h"
#include "data/PlayerData.h"
#include "data/WeaponDescriptor.h"
#include "effects/Blood.h"
#include "effects/MovieClip.h"
#include "effects/SkeletonExplosion.h"
#include "events/FrameFreezeEvent.h"
#include "mapobjects/Box.h"
#include "physics/ExplosiveSensor.h"
#include "physics/PhysicNode.h"
#include "player/AutoAim.h"
#include "player/PlayerCamera.h"
#include "progression/ScoreInfo.h"
#include "vehicles/Bike.h"
#include "vehicles/Car.h"
#include "vehicles/Jetpack.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehiclesPool.h"
#include "vehicles/WheeledVehicle.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "weapons/Bullet.h"
#include "weapons/Grenade.h"
#include "weapons/Gun.h"
#include "world/ExplosiveCarrier.h"

static_assert(Jetpack::RIDER_FRONT_FIXTURE == Player::FRONT_FIXTURE, "the jetpack feels walls with his front circle");

const std::string Player::ANIME_SLICE = "slice";
const std::string Player::ANIME_DEMO = "on_ladder_loop";
const std::string Player::ANIME_JUMP = "jump_up";
const std::string Player::ANIME_JUMP_DOWN = "jump_down";
const std::string Player::ANIME_JUMP_END = "jump_end";
const std::string Player::ANIME_DEAD_BULLETS = "death_bullets";
const std::string Player::ANIME_CLIMB = "climb";
const std::string Player::ANIME_RUN = "run";
const std::string Player::ANIME_RUN_PREFIX = "run_";
const std::string Player::ANIME_SHOOT_PREFIX = "shoot_";
const std::string Player::ANIME_SHOOT_SUFFIX = "_front";

namespace {
// The hero's skeleton and body.
constexpr const char* SKELETON = "sprinta";
constexpr float SKELETON_SCALE = 0.1f;
constexpr int BODY_DIAMETER = 45;
constexpr float BODY_DENSITY = 10.f;
constexpr float SKELETON_OFFSET_Y = -25.f;
constexpr int Z_ORDER = 100;
// The two extra circles: diameter (pixels), centres (pixels from the body's), densities.
constexpr int EXTRA_CIRCLE_DIAMETER = 35;
constexpr float FRONT_OFFSET_X = 20.f;
constexpr float FRONT_DENSITY = 10.f;
constexpr float HEAD_OFFSET_Y = 35.f;
constexpr float HEAD_DENSITY = 1.f;
// The landing clip sits above everything of the world layer.
constexpr int LANDING_CLIP_Z = 1000;
// Demo bob: acceleration (pixels per frame, per second), half the swing (pixels),
// and the direction values it flips between.
constexpr float BOB_ACCELERATION = 5.f;
constexpr float BOB_AMPLITUDE = 10.f;
constexpr float BOB_START_DIRECTION = 10.f;
constexpr float BOB_FLIP_DIRECTION = 20.f;
// The push that throws the hero off the ladder when the run starts.
constexpr float DROP_IMPULSE_X = 1000.f;
constexpr float DROP_IMPULSE_Y = -100.f;
// Gun muzzle relative to the body without a weapon's own offsets, pixels.
constexpr float GUN_OFFSET_X = 20.f;
constexpr float GUN_OFFSET_Y = 30.f;
// The hit stop of a death: frames frozen, frames before the freeze.
constexpr int DEATH_FREEZE_FRAMES = 10;
constexpr int DEATH_FREEZE_DELAY = 20;
// Radians to degrees as the game has always turned them.
constexpr float DEGREES_PER_RADIAN = 180.f / 3.14159f;
// The arms at rest point straight ahead: an aim at angle a (radians from straight up)
// turns them by 90 - a in degrees.
constexpr float ARMS_AHEAD_DEGREES = 90.f;
// A hit's blood: the spurt's rectangle (pixels) and its drops, BLOOD_DROPS + 0..BLOOD_EXTRA - 1.
constexpr float BLOOD_SIZE = 40.f;
constexpr int BLOOD_DROPS = 10;
constexpr int BLOOD_EXTRA = 10;
// The unused argument every gun of the game is built with.
constexpr int GUN_UNUSED = 20;

// The bone the aim turns. The skeleton's lookup takes a std::string: one built once, for a
// name longer than the library's short-string room would go to the heap at every lookup.
const std::string& orientationBone() {
    static const std::string name = "orientation";
    return name;
}

std::string& weaponOverride() {
    static std::string name;
    return name;
}

const PlayerData& playerData() {
    static const PlayerData kEmpty;
    const PlayerData* data = Gamedata::getInstance()->getPlayerData();
    return data ? *data : kEmpty;
}

PlayerInfo* playerInfo() {
    GameInfo* info = GameInfo::getInstance();
    return info ? info->getPlayerInfo() : nullptr;
}
}  // namespace

Player::Player(eng::Node* layer, b2World* world, Blood* blood, VehiclesPool* vehicles, EnnemisPool* enemies,
               BulletsPool* bullets)
    : SpineEntity(SKELETON, layer, world, SKELETON_SCALE, BODY_DIAMETER, BODY_DENSITY, 0.f, 0.f, 0.f,
                  SKELETON_OFFSET_Y, true, 0.f, 0.f, nullptr, Z_ORDER),
      Listener(BaseEvent::SKIN_CHANGED),
      layer_(layer),
      blood_(blood),
      vehiclesPool_(vehicles),
      enemiesPool_(enemies),
      bulletsPool_(bullets) {
    const PlayerData& data = playerData();
    gun_ = new Gun(0.f, GUN_UNUSED, COLLISION_PLAYER_BULLET, MASK_PLAYER_BULLET, layer, world, bullets);
    runAnimeName_.reserve(32);
    shootAnimeName_.reserve(48);
    weaponShootName_.reserve(48);
    setWeapon(data.getWeaponsCount() > 0 ? &data.weaponAt(0) : nullptr);

    physic_->setCollisionFilter(COLLISION_PLAYER, MASK_PLAYER_BUILT);
    physic_->setMaxSpeed(data.getMaxRunningSpeed(), -1.f);
    physic_->addCircle(FRONT_DENSITY, 0.f, 0.f, false, EXTRA_CIRCLE_DIAMETER, FRONT_OFFSET_X, 0.f, this,
                       FRONT_FIXTURE, COLLISION_PLAYER, MASK_PLAYER_FRONT, false);
    physic_->addCircle(HEAD_DENSITY, 0.f, 0.f, false, EXTRA_CIRCLE_DIAMETER, 0.f, HEAD_OFFSET_Y, this, HEAD_FIXTURE,
                       COLLISION_PLAYER, MASK_PLAYER_HEAD, false);

    landingClip_ = MovieClip::create(LANDING_CLIP, LANDING_CLIP_FRAMES, LANDING_CLIP_RATE, false, 1);
    landingClip_->retain();
    landingClip_->setScale(LANDING_CLIP_SCALE);
    if (layer) layer->addChild(landingClip_, LANDING_CLIP_Z);
    fallSensor_ = new ExplosiveSensor(physic_, this, ExplosiveSensor::DEFAULT_LIFETIME, landingClip_, LANDING_RADIUS,
                                      LANDING_POWER, false);

    explosion_ = new SkeletonExplosion(layer, world, EXPLOSION_PIECES);

    static_assert(AIM_KINDS == Bullet::BULLET_TYPE_COUNT, "one aim slot per projectile kind");
    defaultAim_ = new AutoAim(layer, world, true);
    aimsByType_[Bullet::BULLET_GRENADE_LAUNCHED] = new GrenadeLauncherAutoAim(layer, world);
    aimsByType_[Bullet::BULLET_ROCKET] = new AutoAim(layer, world, false);

    // One blink for the life of the hero: every hit runs it again from its start.
    blink_ = eng::RepeatForever::create(
        eng::Sequence::create({eng::FadeOut::create(BLINK_FADE_TIME), eng::FadeIn::create(BLINK_FADE_TIME)}));
    blink_->retain();

    // The entity books each one-shot name the first time it plays; book them
    // all now so that a run never allocates for its first jump, fall or shot.
    std::vector<std::string> bodyShots = {ANIME_JUMP,         ANIME_JUMP_DOWN,     ANIME_DEAD_BULLETS,
                                          Bike::RIDER_SHOOT,  Jetpack::RIDER_BEGIN, Jetpack::RIDER_DOWN};
    std::vector<std::string> armShots = {ANIME_SLICE};
    for (const WeaponDescriptor& weapon : data.getWeapons())
        armShots.push_back(ANIME_SHOOT_PREFIX + weapon.getName() + ANIME_SHOOT_SUFFIX);
    for (const std::string& name : bodyShots) displayAnimation(0, name, false);
    // The weapons' runs too: the track keeps room for the longest name it ever shows.
    for (const WeaponDescriptor& weapon : data.getWeapons())
        displayAnimation(0, ANIME_RUN_PREFIX + weapon.getName(), true);
    // And the rides: the jetpack's run with a weapon is the longest name of all.
    for (const std::string* ride : {&Bike::RIDER_DRIVE, &Car::RIDER_DRIVE, &Jetpack::RIDER_UP, &Jetpack::RIDER_RUN})
        displayAnimation(0, *ride, true);
    for (const WeaponDescriptor& weapon : data.getWeapons())
        displayAnimation(0, Jetpack::RIDER_RUN + "_" + weapon.getName(), true);
    for (const std::string& name : armShots) displayAnimation(1, name, false);
    skeleton_->clearTracks();
    for (const std::string& name : bodyShots) hasAnimeEnded(name);  // forget these ends
    for (const std::string& name : armShots) hasAnimeEnded(name);
    resetDisplayedAnime(0);
    resetDisplayedAnime(1);
    skeleton_->update(0.f);
    reset();
}

Player::~Player() {
    // A vehicle he still rides is left to its pool, which its owner frees apart from him.
    currentVehicle_ = nullptr;
    if (skeleton_) skeleton_->stopAllActions();
    if (blink_) blink_->release();
    delete defaultAim_;
    for (AutoAim*& aim : aimsByType_) {
        delete aim;
        aim = nullptr;
    }
    delete fallSensor_;
    delete gun_;
    delete explosion_;
    if (landingClip_) {
        landingClip_->removeFromParent();
        landingClip_->release();
    }
}

std::string Player::currentSkinName() const {
    PlayerInfo* info = playerInfo();
    if (info && !info->getCurrentSkin().empty()) return info->getCurrentSkin();
    return playerData().getSkin();
}

void Player::setWeaponOverride(const std::string& name) { weaponOverride() = name; }

const std::string& Player::getWeaponOverride() { return weaponOverride(); }

void Player::checkWeapon(const WeaponDescriptor& weapon) {
    const char* name = weapon.getName().c_str();
    if (!Bullet::isBulletType(weapon.getBulletType()))
        eng::logWarning("weapon \"%s\": bulletType %d is no projectile kind (0 to %d): it fires nothing", name,
                        weapon.getBulletType(), Bullet::BULLET_TYPE_COUNT - 1);
    if (weapon.getBulletsPerShot() <= 0)
        eng::logWarning("weapon \"%s\": bulletsPerShot %d, firing 1 per shot", name, weapon.getBulletsPerShot());
    if (!(weapon.getGunRate() >= 0.f))
        eng::logWarning("weapon \"%s\": gunRate %g, firing at every frame (rate 0)", name,
                        (double)weapon.getGunRate());
}

int Player::bulletsPerShot() const {
    const int count = currentWeapon_ ? currentWeapon_->getBulletsPerShot() : 1;
    return count > 0 ? count : 1;
}

void Player::setWeapon(const WeaponDescriptor* weapon) {
    if (weapon && weapon != currentWeapon_) checkWeapon(*weapon);
    currentWeapon_ = weapon;
    if (weapon) {
        // Into the booked strings: a crate changing the weapon in play allocates nothing.
        runAnimeName_.assign(ANIME_RUN_PREFIX).append(weapon->getName());
        weaponShootName_.assign(ANIME_SHOOT_PREFIX).append(weapon->getName()).append(ANIME_SHOOT_SUFFIX);
    } else {
        runAnimeName_ = ANIME_RUN;
        weaponShootName_.clear();
    }
}

void Player::reset() {
    const PlayerData& data = playerData();
    const std::string skin = currentSkinName();
    if (!skin.empty()) skeleton_->setSkin(skin);

    life_ = data.getLife();

    dyingFrames_ = 0;
    state_ = PLAYER_IDLE;
    baseHeight_ = BASE_HEIGHT;
    physic_->reset();
    physic_->setPosition(eng::Director::getInstance()->getVisibleSize().width / 2.f, BASE_HEIGHT);
    // The title resets the hero after putting him in demo mode: he keeps
    // touching nothing until the run starts.
    physic_->setCollisionFilter(COLLISION_PLAYER, demoMode_ ? MASK_PLAYER_DEMO : MASK_PLAYER);
    if (blood_) blood_->reset();

    // A weapon won for this run, else the first one; the host may pick one for every run.
    const WeaponDescriptor* forced = nullptr;
    if (!weaponOverride().empty()) {
        forced = data.weaponFromName(weaponOverride());
        if (!forced) eng::logWarning("weapon \"%s\" is not in the player data, ignored", weaponOverride().c_str());
    }
    int index = 0;
    if (PlayerInfo* info = playerInfo(); info && !forced) {
        index = info->getNextWeaponIndex();
        info->clearNextWeaponIndex();
    }
    if (index < 0 || index >= data.getWeaponsCount()) {
        if (index != 0) eng::logWarning("next weapon %d is not in the player data, using the first", index);
        index = 0;
    }
    setWeapon(forced ? forced : data.getWeaponsCount() > 0 ? &data.weaponAt(index) : nullptr);
    if (currentWeapon_) {
        displayAnimation(1, weaponShootName_, false);
        gun_->updateWeapon(currentWeapon_->getGunRate(), currentWeapon_->getAmmoCount());
    }

    // Clearing the timer skips the update that would end a hit's blink: a run
    // that ended while the hero blinked must not hand the blink to the next.
    invincibilityTimer_ = 0.f;
    skeleton_->stopAllActions();
    skeleton_->setOpacity(255);
    knifeTimer_ = 0.f;
    setShootOrientation(0.f);
    shootAnimeName_.clear();
    blastsThisFrameCount_ = 0;

    // The ambiance colours the hero and may give every aim a crosshair of its own.
    const Ambiant* ambiance = AmbiantManager::getInstance()->getCurrentAmbiant();
    skeleton_->setColor(ambiance->getPlayerColor());
    const std::string& crosshair = ambiance->getCrosshair();
    defaultAim_->setCrosshair(crosshair.empty() ? AutoAim::DEFAULT_CROSSHAIR : crosshair);
    defaultAim_->reset();
    for (AutoAim* aim : aimsByType_) {
        if (!aim) continue;
        aim->setCrosshair(crosshair.empty() ? AutoAim::DEFAULT_CROSSHAIR : crosshair);
        aim->reset();
    }
    lastAim_ = nullptr;

    // On foot from the start.
    if (currentVehicle_) leaveVehicle();
    if (explosion_) explosion_->reset();
}

void Player::setDemoMode(bool demo) {
    if (demo) {
        displayAnimation(0, ANIME_DEMO, true);
        demoBobSpeed_ = 0.f;
        demoBobDirection_ = BOB_START_DIRECTION;
        physic_->enableGravity(false);
        physic_->setCollisionFilter(COLLISION_PLAYER, MASK_PLAYER_DEMO);
        fallSensor_->reset();
        firstLanding_ = true;
        demoMode_ = true;
    } else {
        physic_->setCollisionFilter(COLLISION_PLAYER, MASK_PLAYER);
        physic_->enableGravity(true);
        physic_->applyLinearImpulse(DROP_IMPULSE_X, DROP_IMPULSE_Y);
        demoMode_ = false;
    }
}

void Player::update(float dt) {
    blastsThisFrameCount_ = 0;  // contacts of this frame come after this update
    SpineEntity::update(dt);
    applyShootOrientation();

    if (demoMode_) {
        // The world scrolls under a hanging, gently bobbing hero.
        demoBobSpeed_ += (demoBobDirection_ > 0.f ? 1.f : -1.f) * dt * BOB_ACCELERATION;
        const eng::Vec2 at = getPosition();
        float x = at.x + dt * DEMO_SPEED;
        float y = at.y + demoBobSpeed_;
        if (y < baseHeight_ - BOB_AMPLITUDE || y > baseHeight_ + BOB_AMPLITUDE) {
            demoBobDirection_ = demoBobDirection_ > 0.f ? -BOB_FLIP_DIRECTION : BOB_FLIP_DIRECTION;
            y = demoBobDirection_ > 0.f ? baseHeight_ - BOB_AMPLITUDE : baseHeight_ + BOB_AMPLITUDE;
            demoBobSpeed_ = 0.f;
        }
        physic_->setPosition(x, y);
        return;
    }

    fallSensor_->update(dt);

    if (invincibilityTimer_ > 0.f) {
        invincibilityTimer_ -= dt;
        if (invincibilityTimer_ <= 0.f) {
            skeleton_->stopAllActions();
            skeleton_->setOpacity(255);
        }
    }
    if (knifeTimer_ > 0.f) knifeTimer_ -= dt;

    aimEnnemy(dt);
    explosion_->update(dt);

    timeSinceJump_ += dt;

    if (!shootAnimeName_.empty() && hasAnimeEnded(shootAnimeName_)) setShootOrientation(0.f);

    if (getPositionY() < FALL_DEATH_Y) lowerLife(0);  // fell into a hole

    if (currentVehicle_) {
        // The vehicle moves him; a wreck puts him back on his feet, his weapon refilled.
        currentVehicle_->update(dt);
        if (!currentVehicle_->isAlive()) {
            leaveVehicle();
            if (currentWeapon_)
                reload();
            else
                displayAnimation(0, ANIME_RUN, true);
        }
        gun_->update(dt, physic_->getPosition(), getGunXOffset(), getGunYOffset(),
                     currentWeapon_ ? currentWeapon_->getMuzzleOffset() : 0.f);
        return;
    }

    const PlayerData& data = playerData();
    if (physic_->isFalling() && state_ != PLAYER_FALLING && state_ != PLAYER_CLIMBING && state_ != PLAYER_DYING) {
        displayAnimation(0, ANIME_JUMP_DOWN, false);
        state_ = PLAYER_FALLING;
        physic_->setMaxSpeed(data.getMaxRunningSpeed(), -1.f);
    }

    switch (state_) {
        case PLAYER_RUNNING:
            physic_->setMaxSpeed(data.getMaxRunningSpeed(), -1.f);
            currentPush_ = data.getRunningForce();
            physic_->applyLinearImpulse(data.getRunningForce(), 0.f);
            break;
        case PLAYER_JUMPING:
            physic_->setMaxSpeed(data.getMaxRunningSpeed(), data.getMaxJumpingSpeed());
            currentPush_ = data.getJumpForce().x;
            physic_->applyLinearImpulse(data.getJumpForce().x, 0.f);
            break;
        case PLAYER_CLIMBING:
            currentPush_ = data.getClimbForce().x;
            physic_->applyLinearImpulse(data.getClimbForce().x, data.getClimbForce().y);
            physic_->setMaxSpeed(data.getMaxClimbingSpeed(), data.getMaxClimbingSpeed());
            state_ = PLAYER_IDLE;
            break;
        case PLAYER_DYING:
            ++dyingFrames_;
            physic_->setMaxSpeed(data.getMaxRunningSpeed(), -1.f);
            physic_->applyLinearImpulse(dyingPush_, 0.f);
            dyingPush_ *= 0.5f;
            break;
        default:
            break;
    }

    // The muzzle flash stays at the gun's mouth.
    gun_->update(dt, physic_->getPosition(), getGunXOffset(), getGunYOffset(),
                 currentWeapon_ ? currentWeapon_->getMuzzleOffset() : 0.f);
}

void Player::run() {
    const bool armed = currentWeapon_ && gun_->getAmmoCount() != 0;
    if (armed)
        displayAnimation(0, runAnimeName_, true);
    else
        displayAnimation(0, ANIME_RUN, true);
    state_ = PLAYER_RUNNING;
}

void Player::startJump() {
    if (state_ == PLAYER_DYING) return;
    if (currentVehicle_) {
        currentVehicle_->up();
        return;
    }
    if (state_ != PLAYER_RUNNING && state_ != PLAYER_CLIMBING) return;
    const PlayerData& data = playerData();
    state_ = PLAYER_JUMPING;
    timeSinceJump_ = 0.f;
    physic_->setMaxSpeed(data.getMaxRunningSpeed(), data.getMaxJumpingSpeed());
    physic_->applyLinearImpulse(0.f, data.getJumpForce().y);
    setShootOrientation(0.f);
    displayAnimation(0, ANIME_JUMP, false);
}

void Player::endJump() {
    if (currentVehicle_ && state_ != PLAYER_DYING) currentVehicle_->upReleased();
}

AutoAim* Player::getAutoAim() {
    if (!currentWeapon_) return nullptr;
    const int type = currentWeapon_->getBulletType();
    if (Bullet::isBulletType(type) && aimsByType_[type]) return aimsByType_[type];
    return defaultAim_;
}

const AutoAim* Player::getAutoAim() const { return const_cast<Player*>(this)->getAutoAim(); }

void Player::aimEnnemy(float dt) {
    AutoAim* aim = getAutoAim();
    if (aim != lastAim_ && lastAim_) lastAim_->reset();
    lastAim_ = aim;
    if (!aim) return;
    if (state_ == PLAYER_DYING || life_ <= 0) {
        aim->reset();
        return;
    }
    // While riding, the vehicle's guns read this same aim.
    aim->update(dt, currentWeapon_ != nullptr, getGunYOffset(), physic_, enemiesPool_);
    if (currentWeapon_) setShootOrientation(ARMS_AHEAD_DEGREES - aim->getShootAngle() * DEGREES_PER_RADIAN);
}

void Player::fireGun(const eng::Vec2& target) {
    if (state_ == PLAYER_DYING) return;
    // A vehicle's gun takes the shot first.
    if (currentVehicle_ && currentVehicle_->shoot(target)) return;
    AutoAim* aim = getAutoAim();
    if (!aim || !currentWeapon_) return;
    const WeaponDescriptor& weapon = *currentWeapon_;
    const float angle = aim->getShootAngle();
    gun_->setGunSound(weapon.getSoundName());

    if (gun_->getAmmoCount() == 0) {
        // Out of ammunition: the knife.
        if (getCurrentAnime(1) != ANIME_SLICE) {
            displayAnimation(1, ANIME_SLICE, false);
            ++RunStats::get().knifeStrikes;
        }
        knifeTimer_ = KNIFE_TIME;
        return;
    }

    const eng::Vec2 body = physic_->getPosition();
    if (!gun_->shoot(body.x + getGunXOffset(), body.y + getGunYOffset(), angle, weapon.getId(),
                     static_cast<float>(weapon.getBulletForce()), weapon.getBulletType(), bulletsPerShot(), false))
        return;
    RunStats::get().shots += gun_->getLastShotCount();
    if (aim->hasTarget()) RunStats::get().aimedShots += gun_->getLastShotCount();

    // The arms show the weapon's shot only for a target ahead (a shot already showing goes on).
    if (target.x > body.x) {
        if (weaponShootName_ != getCurrentAnime(1)) displayAnimation(1, weaponShootName_, false);
        shootAnimeName_.assign(weaponShootName_);
    } else {
        shootAnimeName_.clear();
    }
    PlayerCamera* camera = PlayerCamera::getInstance();
    if (camera && weapon.getScreenShakeForce() > 0.f) camera->shakeScreen(weapon.getScreenShakeForce());
}

float Player::getGunXOffset() const {
    return currentWeapon_ ? currentWeapon_->getBulletOffset().x + GUN_OFFSET_X : GUN_OFFSET_X;
}

float Player::getGunYOffset() const {
    return currentWeapon_ ? currentWeapon_->getBulletOffset().y + GUN_OFFSET_Y : GUN_OFFSET_Y;
}

void Player::lowerLife(int life) {
    if (life < 0) life = 0;
    if (life >= life_) return;
    RunStats::get().livesLost += life_ - life;
    life_ = life;
}

void Player::bleed(float degrees) {
    if (!blood_) return;
    const eng::Vec2 at = physic_->getPosition();
    blood_->shootAngle(degrees);
    blood_->start(at.x, at.y, BLOOD_SIZE, BLOOD_SIZE, BLOOD_DROPS + static_cast<int>(lrand48() % BLOOD_EXTRA));
}

void Player::decLife(Bullet* bullet) {
    if (invincibilityTimer_ > 0.f) return;
    invincibilityTimer_ = INVINCIBILITY_TIME;
    skeleton_->stopAllActions();
    skeleton_->setOpacity(255);
    BaseEvent flash(BaseEvent::WHITE_FLASH);
    flash.dispatch();

    lowerLife(life_ - 1);
    // Blinks until the invincibility runs out (update stops it).
    if (life_ > 0) skeleton_->runAction(blink_);

    if (GameInfo* info = GameInfo::getInstance())
        if (ScoreInfo* score = info->getScoreInfo()) score->resetCombo();

    bleed(bullet ? bullet->getShootAngle() * DEGREES_PER_RADIAN : 0.f);
    die();
}

bool Player::blastCountedThisFrame(const ExplosiveSensor* sensor) {
    for (int i = 0; i < blastsThisFrameCount_; ++i)
        if (blastsThisFrame_[i] == sensor) return true;
    if (blastsThisFrameCount_ < MAX_BLASTS_PER_FRAME) blastsThisFrame_[blastsThisFrameCount_++] = sensor;
    return false;
}

void Player::checkExplosion(ExplosiveSensor* sensor) {
    if (!sensor || sensor->getState() != ExplosiveSensor::STATE_EXPLODING) return;
    // His main and front circles both touch a blast: it hurts once a frame.
    if (blastCountedThisFrame(sensor)) return;
    const eng::Vec2 at = physic_->getPosition();
    const float power = sensor->getPower(at);
    // The whole part of what is left (towards 0), and never below 0 however strong the blast.
    const float left = static_cast<float>(life_) - power;
    lowerLife(left > 0.f ? static_cast<int>(left) : 0);
    BaseEvent flash(BaseEvent::WHITE_FLASH);
    flash.dispatch();
    const eng::Vec2 from = sensor->getPosition();
    bleed(std::atan2(at.x - from.x, at.y - from.y) * DEGREES_PER_RADIAN);
    die();
}

void Player::kill() {
    lowerLife(0);
    die();
}

void Player::die() {
    if (life_ > 0 || state_ == PLAYER_DYING) return;
    // A dead hero rides nothing: his death plays on foot (riding, it would never run its course).
    if (currentVehicle_) leaveVehicle();
    displayAnimation(0, ANIME_DEAD_BULLETS, false);
    eng::AudioEngine::getInstance().playEffect(GameSounds::HERO_DEATH);
    physic_->setCollisionFilter(COLLISION_PLAYER, MASK_PLAYER_DYING);
    dyingPush_ = currentPush_;
    state_ = PLAYER_DYING;
    FrameFreezeEvent freeze(DEATH_FREEZE_FRAMES, DEATH_FREEZE_DELAY);
    freeze.dispatch();
}

bool Player::isDying() const { return state_ == PLAYER_DYING && dyingFrames_ < DYING_FRAMES; }

bool Player::isDead() {
    return life_ <= 0 && (getPositionY() < FALL_DEATH_Y || dyingFrames_ > DYING_FRAMES - 1);
}

bool Player::isClimbing() { return getCurrentAnime(0) == ANIME_CLIMB; }

bool Player::isKnifing() { return getCurrentAnime(1) == ANIME_SLICE && knifeTimer_ > 0.f; }

bool Player::explodeFirstLanding() {
    if (!firstLanding_) return false;
    firstLanding_ = false;
    fallSensor_->createSensor();
    return true;
}

float Player::getSpeedX() const { return physic_->getSpeedX(); }

float Player::getSpeedY() const { return physic_->getSpeedY(); }

float Player::getRideSpeedX() const {
    if (auto* wheeled = dynamic_cast<const WheeledVehicle*>(currentVehicle_))
        return wheeled->getEntity()->getPhysic()->getSpeedX();
    return physic_->getSpeedX();
}

int Player::vehicleIdFromRandom(long r) {
    const int id = static_cast<int>(r % 4);
    return id == 0 ? 1 : id;
}

int Player::getLife() const { return currentVehicle_ ? currentVehicle_->getLife() : life_; }

int Player::getHeroVehicleKind() { return currentVehicle_ ? currentVehicle_->getType() : 0; }

void Player::switchVehicle() {
    if (currentVehicle_) return;
    const long drawn = lrand48();  // drawn in any case: a chosen kind leaves the game's draws as they were
    const int id = vehicleOverride_ != 0 ? vehicleOverride_ : vehicleIdFromRandom(drawn);
    const VehiclesData* vehicles = Gamedata::getInstance()->getVehiclesData();
    const VehicleData* data = vehicles ? vehicles->getVehicleData(id) : nullptr;
    if (!data) {
        ENG_LOG_REPEATED_WARNING("vehicle crate: the game data has no vehicle %d, the hero stays on foot", id);
        return;
    }
    Vehicle* vehicle = vehiclesPool_ ? vehiclesPool_->spawnVehicle(data, 0.f, 0.f) : nullptr;
    if (!vehicle) return;
    currentVehicle_ = vehicle;
    vehicle->setDriver(this);
    if (id >= 0 && id < RunStats::VEHICLE_KINDS) ++RunStats::get().vehiclesRidden[id];
}

void Player::leaveVehicle() {
    Vehicle* vehicle = currentVehicle_;
    currentVehicle_ = nullptr;
    if (vehiclesPool_)
        vehiclesPool_->resetVehicle(vehicle);
    else
        vehicle->reset();
}

void Player::setShootOrientation(float degrees) {
    shootOrientation_ = degrees;
    applyShootOrientation();
}

void Player::applyShootOrientation() {
    // The animation poses the bone on every skeleton update; the aim is laid on top.
    if (skel::Bone* bone = skeleton_->findBone(orientationBone())) bone->setRotation(shootOrientation_);
}

void Player::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    if (demoMode_ || !other) return;
    // Riding, the vehicle takes every contact as it comes.
    if (currentVehicle_) {
        currentVehicle_->collided(ownFixtureId, other, otherFixtureId);
        return;
    }
    switch (other->getCollisionType()) {
        case COLLISION_GROUND:
        case COLLISION_ELEMENT:
            groundContact(ownFixtureId, other, otherFixtureId);
            break;
        case COLLISION_ENEMY:
            enemyContact(ownFixtureId, other, otherFixtureId);
            break;
        case COLLISION_ENEMY_BULLET:
            enemyBulletContact(other, otherFixtureId);
            break;
        case COLLISION_BOX:
            boxContact(other);
            break;
        default:
            break;
    }
}

void Player::groundContact(int ownFixtureId, Collider* other, int otherFixtureId) {
    if (state_ == PLAYER_DYING) return;
    // The hero's own blast reaching the ground is not the hero touching it.
    if (ownFixtureId == EXPLOSION_SENSOR_FIXTURE) return;
    if (explodeFirstLanding() && vehicleOverride_ != 0) {
        switchVehicle();
        if (currentVehicle_) return;  // the vehicle has him now
    }
    if (otherFixtureId == EXPLOSION_SENSOR_FIXTURE) {
        // A barrel's or a mine's blast: no ground to land on.
        if (auto* explosive = dynamic_cast<ExplosiveCarrier*>(other)) checkExplosion(explosive->getSensor());
        return;
    }

    if (ownFixtureId == FRONT_FIXTURE) {
        if (playerData().getAutoClimb() && state_ != PLAYER_JUMPING && timeSinceJump_ > JUMP_GUARD_TIME) {
            if (state_ == PLAYER_FALLING) physic_->reset();
            setShootOrientation(0.f);
            displayAnimation(0, ANIME_CLIMB, true);
            state_ = PLAYER_CLIMBING;
        }
        return;
    }
    if (state_ != PLAYER_CLIMBING && state_ != PLAYER_RUNNING && timeSinceJump_ > JUMP_GUARD_TIME) run();
}

void Player::enemyContact(int ownFixtureId, Collider* other, int otherFixtureId) {
    // The hero's own landing blast reaching an enemy is the enemy's business.
    if (ownFixtureId == EXPLOSION_SENSOR_FIXTURE) return;
    const bool dying = state_ == PLAYER_DYING;
    // A kamikaze's blast hurts; touching any other part of an enemy is a knife's slice
    // (the enemy decides by itself what the touch does to it).
    ExplosiveCarrier* blast =
        otherFixtureId == EXPLOSION_SENSOR_FIXTURE ? dynamic_cast<ExplosiveCarrier*>(other) : nullptr;
    if (!dying && !firstLanding_ && blast)
        checkExplosion(blast->getSensor());
    else
        knife();
    // Landing on an enemy after the demo also sets off the landing explosion.
    if (!dying) explodeFirstLanding();
}

void Player::knife() {
    setShootOrientation(0.f);
    if (getCurrentAnime(1) == ANIME_SLICE) return;
    displayAnimation(1, ANIME_SLICE, false);
    ++RunStats::get().knifeStrikes;
    eng::AudioEngine::getInstance().playEffect((lrand48() % 2) ? KNIFE_SOUND_B : KNIFE_SOUND_A);
}

void Player::enemyBulletContact(Collider* other, int otherFixtureId) {
    if (state_ == PLAYER_DYING) return;
    // A grenade or a rocket hurts by its blast alone, while it goes off.
    if (auto* grenade = dynamic_cast<Grenade*>(other)) {
        ExplosiveSensor* sensor = grenade->getSensor();
        if (otherFixtureId == EXPLOSION_SENSOR_FIXTURE && sensor &&
            sensor->getState() == ExplosiveSensor::STATE_EXPLODING)
            decLife(grenade);
        return;
    }
    decLife(dynamic_cast<Bullet*>(other));
    eng::logDebug("collision with bullet life : %d", life_);
}

void Player::boxContact(Collider* other) {
    auto* box = dynamic_cast<Box*>(other);
    // Once the death has run its course the run is over: nothing more to take.
    if (!box || isDead()) return;
    const PlayerData& data = playerData();
    const bool dying = state_ == PLAYER_DYING;
    const int kind = box->getType();
    switch (kind) {
        case Box::BOX_LIFE:
            // Up to the maximum, and never down to it from a life above it.
            if (life_ < data.getMaxLives()) ++life_;
            if (dying && life_ > 0) revive();
            break;
        case Box::BOX_AMMO:
            if (currentWeapon_ && !dying) reload();
            break;
        case Box::BOX_VEHICLE:
            switchVehicle();
            break;
        default:
            if (const std::string* name = Box::weaponName(kind)) {
                // A weapon the host chose for every run stays: the crate only refills it.
                const WeaponDescriptor* pinned =
                    weaponOverride().empty() ? nullptr : data.weaponFromName(weaponOverride());
                // A name the player data lacks leaves him unarmed until the next weapon crate or run.
                setWeapon(pinned ? pinned : data.weaponFromName(*name));
                if (currentWeapon_) {
                    if (!dying) reload();
                } else {
                    ENG_LOG_REPEATED_WARNING("weapon crate %d: weapon \"%s\" is not in the player data, no weapon",
                                             kind, name->c_str());
                    disarm();
                }
            }
            break;
    }
}

void Player::reload() {
    gun_->updateWeapon(currentWeapon_->getGunRate(), currentWeapon_->getAmmoCount());
    displayAnimation(0, runAnimeName_, true);
}

void Player::disarm() {
    setShootOrientation(0.f);
    shootAnimeName_.clear();
    if (state_ == PLAYER_RUNNING) displayAnimation(0, ANIME_RUN, true);
}

void Player::revive() {
    // A new death counts its frames from the start, and the run goes on.
    dyingFrames_ = 0;
    physic_->setCollisionFilter(COLLISION_PLAYER, MASK_PLAYER);
    run();
}

void Player::notify(BaseEvent& event) {
    if (event.getType() != BaseEvent::SKIN_CHANGED) return;
    const std::string skin = currentSkinName();
    if (!skin.empty()) skeleton_->setSkin(skin);
}
