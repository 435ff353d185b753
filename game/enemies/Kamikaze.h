#pragma once
// A soldier without a gun who runs at the hero and blows up: touching him,
// a bullet or a blast sets off his own explosion, which hurts everything in
// its radius (the hero included). He never stands and never looks: he turns
// to face a hero within half a screen ahead or behind him.
#include "enemies/HumanEnnemy.h"
#include "world/ExplosiveCarrier.h"

class MovieClip;

class Kamikaze : public HumanEnnemy, public ExplosiveCarrier {
public:
    static constexpr const char* EXPLOSION_CLIP = "anims/explosion/boum_%d.png";
    static constexpr int EXPLOSION_FRAMES = 18;
    static constexpr float EXPLOSION_RATE = 30.f;  ///< frames per second
    static constexpr float EXPLOSION_SCALE = 2.f;
    static constexpr float EXPLOSION_RADIUS = 200.f;  ///< pixels
    static constexpr float EXPLOSION_POWER_FACTOR = 1.f;

    Kamikaze(const std::string& skeletonName, eng::Node* layer, b2World* world, BulletsPool* bullets, Blood* blood,
             SkeletonExplosion* skeletonExplosion);
    ~Kamikaze() override;

    /// Contacts reach him while he lives and, dead, while his blast goes off: the blast
    /// hurts through his body's contacts.
    bool isCollisionActive() override;
    void reset() override;
    void update(float dt) override;
    void outsideScreen() override;
    void deadByBullet(Bullet* bullet) override;
    void deadByExplosion(ExplosiveSensor* sensor) override;
    void shootTarget() override {}
    void collisionWithPlayer() override;

    /// Goes off once: the blast, the body's burst and the explosion's points.
    void explode();
    // --- ExplosiveCarrier -----------------------------------------------------------
    ExplosiveSensor* getSensor() override { return sensor_; }
    MovieClip* getExplosionClip() const { return clip_; }

private:
    ExplosiveSensor* sensor_ = nullptr;  ///< owned
    MovieClip* clip_ = nullptr;          ///< retained; a child of the layer
};
