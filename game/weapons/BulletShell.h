#pragma once
// The empty case a gun throws out with each shot: a small spinning body that
// pops up and falls back onto the ground, where it lies until the camera
// leaves it behind. It touches nothing but the ground.
//
// Units: positions in world pixels; the kick it gets is a change of speed in
// metres per second (see spawn).
#include <box2d/box2d.h>

#include "base/Types.h"
#include "physics/Collider.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng
class PhysicNode;

class BulletShell : public Collider {
public:
    static constexpr const char* FRAME = "bullets/socket_01.png";
    static constexpr float SCALE = 1.7f;
    /// The body is this many times the sprite's unscaled size.
    static constexpr float BODY_SIZE_FACTOR = 1.5f;
    /// How far outside the screen a shell is still kept, pixels on each side.
    static constexpr float VISIBILITY_MARGIN = 100.f;
    /// The random kick's draws (see spawn) are divided by this to give metres per second.
    static constexpr float KICK_UNITS_PER_MPS = 600.f;
    /// Spin of the kick: each unit of the draw is this many radians per second.
    static constexpr float SPIN_PER_UNIT = 1.f;

    /// A hidden shell with a disabled body on `layer` in `world`.
    BulletShell(eng::Node* layer, b2World* world);
    ~BulletShell() override;

    /// Thrown out at (x, y): shown, body enabled and at rest there, then kicked. Three
    /// draws a, b, c: a spin of (c mod 20) - 10 units and a kick of (a mod 3000 - 1000,
    /// b mod 8000 + 4000) units, up and a little forward or back.
    void spawn(float x, float y);
    /// Once per frame: the sprite follows the body; out of the camera's sight it is put away.
    void update(float dt);
    /// In play while its body is enabled.
    bool isEnabled() const;
    /// Put away: body disabled, sprite hidden.
    void reset();

    // --- Collider ---------------------------------------------------------------------
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    int getCollisionType() override { return COLLISION_BULLET_SHELL; }
    bool isCollisionActive() override { return true; }

    PhysicNode* getPhysic() const { return physic_; }
    eng::Sprite* getSprite() const { return sprite_; }
    const eng::Vec2& getPosition();

private:
    PhysicNode* physic_ = nullptr;   ///< owned
    eng::Sprite* sprite_ = nullptr;  ///< retained; a child of the layer
    eng::Vec2 margin_{VISIBILITY_MARGIN, VISIBILITY_MARGIN};
};
