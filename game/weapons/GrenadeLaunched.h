#pragma once
// A grenade lobbed by the grenade launcher: it flies under gravity and goes
// off as soon as it touches the ground, the hero, an enemy, a prop or a
// vehicle, or in the air when its 1.5 s fuse runs out. It ejects a shell and
// shows the muzzle flash.
#include "weapons/Grenade.h"

class GrenadeLaunched : public Grenade {
public:
    static constexpr const char* FRAME = "bullets/grenade_laucher_ammo_02.png";
    static constexpr float SCALE = 1.8f;
    static constexpr int WIDTH = 28;         ///< body, pixels
    static constexpr int HEIGHT = 14;
    static constexpr float FUSE = 1.5f;      ///< seconds
    static constexpr float RADIUS = 250.f;   ///< explosion, pixels

    GrenadeLaunched(eng::Node* layer, b2World* world);

    /// Explodes at once on the first ground, hero, enemy, prop or vehicle while flying.
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    bool showShell() const override { return true; }
    bool showMuzzle() const override { return true; }

private:
    static BulletDef definition();
};
