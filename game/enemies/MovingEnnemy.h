#pragma once
// Every enemy of the game: a skeleton on a physics body with a gun, three ray
// sensors and a small patrol-and-ambush brain. It walks (or flies) left and
// right over its chunk, turns back at holes and obstacles, spots the hero with
// a sight ray (the exclamation mark pops up), waits its spotted time, then
// shoots. It dies by bullets, blasts and touching the hero (a knife kill), and
// each death pays score and statistics. The kinds fill in the hooks.
//
// Units: positions in world pixels, speeds in metres per second, forces are
// Box2D impulses applied once per frame, times in seconds.
//
// Ray casts run once every SENSOR_PERIOD frames; between passes only the
// impulse and the counters are updated.
//
// The skeleton is drawn facing left; facing right mirrors it (x scale).
#include <box2d/box2d.h>

#include <string>

#include "enemies/Ennemy.h"
#include "entity/SpineEntity.h"
#include "physics/NoFloorSensor.h"
#include "physics/ObstableSensor.h"
#include "physics/PlayerRayCaster.h"
#include "physics/RayCaster.h"

namespace eng {
class Sprite;
}
class Bullet;
class BulletsPool;
class ExplosiveSensor;
class Gun;
class WorldHero;

class MovingEnnemy : public Ennemy, public SpineEntity, public RayCaster {
public:
    /// Least time between two turns, seconds; a turn asked for sooner only stops the enemy.
    static constexpr float DIRECTION_CHANGE_COOLDOWN = 1.2f;
    /// Frames between two sensor passes.
    static constexpr int SENSOR_PERIOD = 5;
    /// Hero farther above the enemy than this (pixels) is never looked for.
    static constexpr float SIGHT_HEIGHT = 150.f;
    static constexpr const char* EXCLAMATION_FRAME = "enemis/exclamation.png";
    // One-shot animations every kind may show on the arms' track.
    static const std::string ANIME_HIT;

    /// The skeleton NAME.json at `skeletonScale` on a 45-pixel circle of `density`,
    /// on `layer` at z 100, firing from `bullets`. Parked until the pool places it.
    MovingEnnemy(const std::string& skeletonName, eng::Node* layer, b2World* world, BulletsPool* bullets, int kind,
                 int collisionType, float skeletonScale, float density);
    ~MovingEnnemy() override;

    // --- Collider (for both bases) ------------------------------------------------
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    int getCollisionType() override { return collisionType_; }
    bool isCollisionActive() override { return alive_; }

    // --- Ennemy -----------------------------------------------------------------------
    void setDead() override;
    void respawn() override;
    void setTarget(eng::Node* target) override;
    void initEnnemy(float x, float y, const EnnemiData* data) override;
    void reset() override;
    void appendToPosition(float dx, float dy) override;
    const eng::Vec2& getRealPosition() override;
    void update(float dt) override;
    bool canRespawn() override;

    // --- RayCaster: keeps the last collider reported ---------------------------------
    float rayCasted(Collider* collider, const b2Vec2& point, float fraction) override;

    // --- hooks of the kinds -------------------------------------------------------
    virtual void hitByBullet(Bullet* bullet) = 0;
    virtual void hitByKnife() = 0;
    /// Deaths: score, the kill statistic and (for the hero's weapons) the weapon statistic.
    virtual void deadByKnife();
    virtual void deadByBullet(Bullet* bullet);
    virtual void deadByExplosion(ExplosiveSensor* sensor);
    virtual void shootTarget() = 0;
    /// The muzzle relative to the body's centre, pixels.
    virtual float getGunOffsetY() = 0;
    virtual float getGunOffsetX() = 0;
    /// The camera lost sight of the enemy: the body is parked.
    virtual void outsideScreen();
    virtual void moveImpulse();
    virtual void waitImpulse();
    virtual void changeDirectionImpulse();
    /// Once per sensor pass, after the others (the flying robot looks down here).
    virtual void sensorUpdate() {}
    virtual bool checkInAir();
    /// Touched by the hero or run over: the knife kill.
    virtual void collisionWithPlayer();

    // --- behaviour ------------------------------------------------------------------
    /// The run animation on the body's track, looping.
    void run();
    /// Stands and stops; turns round too unless it turned less than the cooldown ago.
    void changeDirection();
    /// Faces the current direction and runs; forgets the hero.
    void doChangeDirection();
    /// Not spotted any more: the exclamation shrinks away.
    void resetPlayerSpotted();
    /// Every frame a blast touches the enemy: costs its power at the body, kills at 0.
    void checkExplosion(ExplosiveSensor* sensor);
    void incrementDeadStats();
    void incrementGunStats(int gunType);
    void updateMaxSpeed(float x, float y);

    // --- state ------------------------------------------------------------------------
    float getDirection() const { return direction_; }
    int getLife() const { return life_; }
    bool isSpotted() const { return spotted_; }
    float getSpottedCountdown() const { return spottedCountdown_; }
    float getTimeSinceTurning() const { return timeSinceTurning_; }
    int getFrameCounter() const { return frameCounter_; }
    const eng::Vec2& getSpawnPosition() const { return spawnPosition_; }
    const eng::Vec2& getMoveForce() const { return moveForce_; }
    float getBulletForce() const { return bulletForce_; }
    Gun* getGun() const { return gun_; }
    eng::Sprite* getExclamation() const { return exclamation_; }
    const std::string& getRunAnimeName() const { return runAnimeName_; }
    const std::string& getStandAnimeName() const { return standAnimeName_; }
    /// The hero as the enemy reads him (null when the target is not the hero).
    WorldHero* getHero() const { return hero_; }
    /// Angle from the last blast's centre to the body, degrees (0 up, 90 right).
    float getLastExplosionAngle() const { return lastExplosionAngle_; }

    /// Radians to the degrees that blood and bursts take.
    static float toDegrees(float radians) { return radians * 180.f / 3.14159f; }

protected:
    /// The muzzle flash sits this far along the shot from the gun's mouth, pixels.
    static constexpr float MUZZLE_OFFSET = 100.f;
    /// The first steps of every frame: the gun and the skeleton; off screen the body is
    /// parked and the skeleton hidden (false: nothing more this frame); back on screen a
    /// living enemy's body wakes up.
    bool updateBodyOnScreen(float dt);
    /// Sets the filter of every fixture but an explosion sensor's (a blast that
    /// has just gone off on the body keeps its own filter).
    void setBodyFilter(unsigned short mask);
    /// Friction of every fixture of the body.
    void setBodyFriction(float friction);
    /// Clears the body's track, in the skeleton and in the shown names.
    void clearBodyTrack();
    /// Books a one-shot name so that its first showing in play allocates nothing.
    void bookOneShot(int track, const std::string& name);
    /// Adds points to the run's score, counting for the combo.
    static void addScore(int points);

    Gun* gun_ = nullptr;  ///< owned
    float direction_ = -1.f;
    std::string runAnimeName_ = "run";
    std::string standAnimeName_ = "stand";
    eng::Vec2 moveForce_{5.f, 0.f};
    eng::Vec2 aimPoint_;
    Collider* lastRayHit_ = nullptr;
    bool rayHit_ = false;  ///< anything at all was reported since lastRayHit_ was cleared
    PlayerRayCaster sightSensor_;
    ObstableSensor obstacleSensor_;
    NoFloorSensor floorSensor_;
    float bulletForce_ = 0.f;
    eng::Vec2 spawnPosition_;
    int frameCounter_ = 0;
    eng::Rect visibilityRect_{0.f, 0.f, 100.f, 100.f};
    float timeSinceTurning_ = 0.f;
    float baseScaleX_ = 1.f;
    float spottedCountdown_ = 0.f;
    bool spotted_ = false;
    float spottedTime_ = 0.f;
    eng::Sprite* exclamation_ = nullptr;  ///< retained; a child of the layer
    int life_ = 100;
    eng::Vec2 respawnInterval_{100.f, 1000.f};
    int collisionType_;
    WorldHero* hero_ = nullptr;
    eng::Node* layer_;
    float lastExplosionAngle_ = 0.f;

private:
    /// The exclamation's pop: it scales towards 1 (shown) or 0 (then hides) over 0.1 s.
    void updateExclamation(float dt);
    float exclamationScale_ = 0.f;
    float exclamationGoal_ = 0.f;
};
