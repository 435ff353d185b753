#pragma once
// The straight, fast bullet of the pistols, rifles, shotguns and gatling: no
// gravity, launched at once to its top speed (the weapon's "bulletForce" in
// metres per second) and kept there by a push every frame. It disappears on
// the first enemy, hero or vehicle it touches; on ground and props it also
// throws a few sparks, when the game runs fast enough to afford them. Boxes,
// coins, shells and other projectiles do not stop it.
#include "weapons/Bullet.h"

namespace eng {
class ParticleSystem;
}

class StandardBullet : public Bullet {
public:
    /// Multiplier of the launch impulse of bullets and rockets.
    static float BULLET_BURST;
    /// Sparks are thrown only above this frame rate (frames per second).
    static constexpr float SPARKS_MIN_FRAME_RATE = 45.f;
    static constexpr const char* FRAME = "bullets/new_bullet.png";
    static constexpr float SCALE = 2.5f;
    static constexpr const char* SPARKS_FILE = "shoot_particle.plist";
    static constexpr const char* SPARKS_FRAME = "particles/shoot_particle.png";
    static constexpr int SPARKS_Z = 500;

    /// A parked bullet on `layer`; its sparks go to `sparksParent` (a particle batch)
    /// when it takes them, else to the layer.
    StandardBullet(eng::Node* layer, b2World* world, eng::Node* sparksParent = nullptr);
    ~StandardBullet() override;

    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    void fire(float angle, float speed, int gunType) override;
    void update(float dt) override;
    bool showShell() const override { return true; }
    bool showMuzzle() const override { return true; }

    /// The spark emitter (null when its file could not be used).
    eng::ParticleSystem* getSparks() const { return sparks_; }

private:
    static BulletDef definition();

    eng::ParticleSystem* sparks_ = nullptr;  ///< retained
};
