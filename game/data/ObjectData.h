#pragma once
// Records of the object sections ("boxes", "elements", "ennemis", "vehicles").
//
// Every record starts zeroed; a reader fills the keys present with their
// stated JSON type. The id is read from the member name.
#include <string>

#include "base/Types.h"

/// Base of every placed-object record; used as is for "boxes".
class ObjectData {
public:
    virtual ~ObjectData() = default;
    /// Skeleton skin or sprite name of the object.
    const std::string& getSkin() const { return skin_; }
    /// Record id: the member name's leading decimal number.
    int getId() const { return id_; }

    std::string skin_;
    int id_ = 0;
};

/// An "elements" record. Element kinds 0 see-through, 1 solid, 2 explosive, 3 mine.
class ElementData : public ObjectData {
public:
    int getType() const { return type_; }
    int getLife() const { return life_; }
    /// Density of the element's body.
    float getWeight() const { return weight_; }
    int getScore() const { return score_; }
    /// Explosion radius (points) and power; 0 for kinds without an explosion.
    virtual float getRadius() const { return 0.f; }
    virtual int getPower() const { return 0; }

    int type_ = 0;
    int life_ = 0;
    float weight_ = 0.f;
    int score_ = 0;
};

/// The larger record of kinds 2 (explosive) and 3 (mine).
class ExplosiveElementData : public ElementData {
public:
    float getRadius() const override { return radius_; }
    int getPower() const override { return power_; }

    float radius_ = 0.f;
    int power_ = 0;
};

/// An "ennemis" record.
class EnnemiData : public ObjectData {
public:
    int getLife() const { return life_; }
    /// Enemy kind, Ennemy::ENNEMY_TYPE (1 human, 2 robot, 3 flying robot, 4 kamikaze).
    int getType() const { return type_; }
    /// Gun name; a soldier's shooting animation is "shoot_" followed by it.
    const std::string& getWeapon() const { return weapon_; }
    /// Least time between shots (seconds).
    float getGunRate() const { return gunRate_; }
    /// Speed caps (m/s) and movement impulse.
    const eng::Vec2& getMaxSpeed() const { return maxSpeed_; }
    const eng::Vec2& getMoveForce() const { return moveForce_; }
    int getBulletForce() const { return bulletForce_; }
    /// Id of a "shootPatterns" entry.
    int getShootPatternType() const { return shootPatternType_; }
    /// Points for a kill by bullet, knife and explosion.
    int getScore() const { return score_; }
    int getScoreKnife() const { return scoreKnife_; }
    int getScoreExplosion() const { return scoreExplosion_; }
    /// Copies per placement: n <= 0 gives n + 1, else 1 to n.
    int getMaxRandSpawnCount() const { return maxRandSpawnCount_; }
    /// Delay between spotting the hero and reacting (seconds).
    float getSpottedTime() const { return spottedTime_; }

    int life_ = 0;
    int type_ = 0;
    std::string weapon_;
    float gunRate_ = 0.f;
    eng::Vec2 maxSpeed_;
    eng::Vec2 moveForce_;
    int bulletForce_ = 0;
    int shootPatternType_ = 0;
    int score_ = 0;
    int scoreKnife_ = 0;
    int scoreExplosion_ = 0;
    int maxRandSpawnCount_ = 0;
    float spottedTime_ = 0.f;
};

/// A "vehicles" record; the id is the vehicle kind (1 jetpack, 2 bike, 3 car).
class VehicleData : public ObjectData {
public:
    int getLife() const { return life_; }
    /// Body density.
    float getWeight() const { return weight_; }
    /// Horizontal speed cap (m/s) and driving impulse.
    float getMaxSpeedX() const { return maxSpeedX_; }
    float getForceX() const { return forceX_; }

    int life_ = 0;
    float weight_ = 0.f;
    float maxSpeedX_ = 0.f;
    float forceX_ = 0.f;
};

/// Jetpack (kind 1).
class FlyVehicleData : public VehicleData {
public:
    float getUpForce() const { return upForce_; }
    float getUpMaxSpeed() const { return upMaxSpeed_; }

    float upForce_ = 0.f;
    float upMaxSpeed_ = 0.f;
};

/// Motorbike (kind 2).
class BikeData : public VehicleData {
public:
    float getJumpSpeed() const { return jumpSpeed_; }
    float getJumpForce() const { return jumpForce_; }

    float jumpSpeed_ = 0.f;
    float jumpForce_ = 0.f;
};

/// Jeep (kind 3).
class CarData : public VehicleData {
public:
    float getBoostSpeed() const { return boostSpeed_; }
    float getBoostForce() const { return boostForce_; }
    /// Seconds a boost lasts.
    float getBoostTime() const { return boostTime_; }

    float boostSpeed_ = 0.f;
    float boostForce_ = 0.f;
    float boostTime_ = 0.f;
};

/// One burst of a shoot pattern.
struct ShootDescriptor {
    /// Shots fired in this burst.
    int count = 0;
    /// Aim variant: 0 aimed at the target, 1 aimed 100 pixels above it,
    /// 2 a hand grenade aimed 100 pixels above it (enemies/MultipleShootPattern.h).
    int type = 0;

    int getCount() const { return count; }
    int getType() const { return type; }
};
