#pragma once
// A soldier: fires through a shoot pattern lent by the factory for each
// placement, bleeds when hit, and sometimes bursts into pieces when killed.
// The kamikaze is a soldier too, without a pattern.
#include <string>

#include "enemies/MovingEnnemy.h"
#include "enemies/ShootPatternShooter.h"

class Blood;
class ShootPattern;
class ShootPatternFactory;
class SkeletonExplosion;

class HumanEnnemy : public MovingEnnemy, public ShootPatternShooter {
public:
    static const std::string DEAD_ANIME;    ///< "die", the fall of a shot soldier
    static const std::string DEAD_ANIME_2;  ///< "die_02", the fall of a knifed one
    static constexpr const char* SHOOT_PREFIX = "shoot_";
    /// Blood of a bullet hit goes at the bullet's angle, within this many degrees of straight up.
    static constexpr float BLOOD_ANGLE_LIMIT = 40.f;

    /// A soldier of `kind` on the skeleton NAME.json; `factory` (may be null) lends its patterns.
    HumanEnnemy(const std::string& skeletonName, eng::Node* layer, b2World* world, BulletsPool* bullets, Blood* blood,
                ShootPatternFactory* factory, SkeletonExplosion* skeletonExplosion, int kind);
    ~HumanEnnemy() override;

    void initEnnemy(float x, float y, const EnnemiData* data) override;
    void reset() override;
    void update(float dt) override;
    void hitByBullet(Bullet* bullet) override;
    void hitByKnife() override;
    void deadByKnife() override;
    void deadByBullet(Bullet* bullet) override;
    void deadByExplosion(ExplosiveSensor* sensor) override;
    void shootTarget() override;
    float getGunOffsetY() override { return 20.f; }
    float getGunOffsetX() override { return 50.f * direction_; }

    /// Hides the skeleton and throws its pieces at `angle` degrees; falls back to the
    /// shot soldier's fall when the pieces cannot fly.
    void explodeBody(float angle);
    void playDieSound();

    // --- ShootPatternShooter ------------------------------------------------------------
    float getGunRate() const override;
    bool firePatternShot(const eng::Vec2& position, float angle, float force, int projectileType) override;
    void playPatternAnimation(const std::string& name) override;

    ShootPattern* getShootPattern() const { return shootPattern_; }
    const std::string& getWeaponName() const { return weaponName_; }

protected:
    Blood* blood_;
    std::string weaponName_;
    int shootPatternType_ = 0;
    ShootPattern* shootPattern_ = nullptr;
    eng::Vec2 targetPoint_;
    eng::Vec2 gunPosition_;
    ShootPatternFactory* factory_;
    SkeletonExplosion* skeletonExplosion_;
    std::string shootAnimeName_;  ///< "shoot_" + weapon, rebuilt in place at each placement

private:
    /// A spurt of 30 to 39 drops at `angle` degrees.
    void bleed(float angle);
};
