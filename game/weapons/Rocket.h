#pragma once
// A self-propelled rocket: no gravity, launched at its top speed (the
// weapon's "bulletForce" in metres per second) and pushed on every frame
// while it flies, trailing smoke. It goes off on the first ground, hero,
// enemy, prop or vehicle it touches; one that hits nothing flies until it
// leaves the camera (its 100 s fuse never matters). It shows the muzzle flash
// but ejects no shell.
#include "weapons/Grenade.h"

namespace eng {
class ParticleSystem;
}

class Rocket : public Grenade {
public:
    static constexpr const char* FRAME = "bullets/rocket_ammo.png";
    static constexpr float SCALE = 2.2f;
    static constexpr int Z_ORDER = 10;
    static constexpr int WIDTH = 28;          ///< body, pixels
    static constexpr int HEIGHT = 14;
    static constexpr float FUSE = 100.f;      ///< seconds
    static constexpr float RADIUS = 300.f;    ///< explosion, pixels
    static constexpr const char* SMOKE_FILE = "rocket_smoke.plist";
    static constexpr const char* SMOKE_FRAME = "particles/smoke/smoke_01.png";
    static constexpr int SMOKE_Z = 5;         ///< behind the rocket

    /// A parked rocket on `layer`; its smoke goes to `smokeParent` (a particle batch)
    /// when it takes it, else to the layer.
    Rocket(eng::Node* layer, b2World* world, eng::Node* smokeParent = nullptr);
    ~Rocket() override;

    /// Launched at top speed; the smoke starts at the rocket.
    void fire(float angle, float speed, int gunType) override;
    /// Thrust while flying, the grenade's update, the smoke following.
    void update(float dt) override;
    /// Explodes at once on the first ground, hero, enemy, prop or vehicle while flying.
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    /// Off also stops the smoke.
    void setEnabled(bool on) override;
    bool showShell() const override { return false; }
    bool showMuzzle() const override { return true; }

    /// The smoke emitter (null when its file could not be used).
    eng::ParticleSystem* getSmoke() const { return smoke_; }

protected:
    /// The blast also ends the trail.
    void explode() override;

private:
    static BulletDef definition();

    eng::ParticleSystem* smoke_ = nullptr;  ///< retained
};
