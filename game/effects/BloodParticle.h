#pragma once
// One drop of blood: a 1 × 1 pixel body with a drop or splat picture. It flies
// in a cone around its shoot angle; touching a ground block it becomes a splat:
// the picture is pushed one sprite width into the block and stays there, the
// body stops (so the drop no longer ages and counts as free for new blood).
// A drop that touches no ground is put away at the end of its life time.
//
// Units: positions in world pixels, angles in degrees from straight up
// towards the right (0 up, 90 right, -90 left), times in seconds.
#include <box2d/box2d.h>

#include <string>

#include "base/Types.h"
#include "effects/PhysicParticleSystem.h"
#include "physics/Collider.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class BloodParticle : public PhysicParticle, public Collider {
public:
    /// The pictures a drop may wear, one drawn at random when the drop is built.
    static constexpr int FRAME_COUNT = 9;
    static const char* const FRAMES[FRAME_COUNT];
    /// Drops are drawn above the ground and the bodies on the world layer.
    static constexpr int Z_ORDER = 100;
    /// Half the width of the cone a drop flies in, degrees on each side of the shoot angle.
    static constexpr int CONE_HALF_ANGLE = 20;
    /// Launch impulse of a drop: (SPEED_MIN + 0..SPEED_RANGE - 1) / IMPULSE_DIVISOR kg·m/s.
    static constexpr int SPEED_MIN = 10;
    static constexpr int SPEED_RANGE = 80;
    static constexpr float IMPULSE_DIVISOR = 500.f;
    /// A drop's picture is scaled by 1 + (0..SCALE_STEPS - 1) / SCALE_STEPS.
    static constexpr int SCALE_STEPS = 15;
    /// Where a drop waits before its first use, pixels.
    static constexpr float PARKED_AT = -1000.f;

    /// A hidden drop with its body off on `layer` (may be null: not shown) in `world`
    /// (must not be null). A missing picture gives a small plain square and a log line.
    BloodParticle(float lifeTime, eng::Node* layer, b2World* world);
    ~BloodParticle() override;

    // --- PhysicParticle ----------------------------------------------------------------
    /// Flying: follows its body and ages; a splat does nothing.
    void update(float dt) override;
    /// Launched from a random point of the rectangle of width × height pixels centred on
    /// (x, y), in a random direction of the cone around the shoot angle, picture resized.
    void activate(float x, float y, int width, int height) override;

    // --- Collider -------------------------------------------------------------------------
    /// A flying drop touching a ground block sticks to it as a splat.
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    int getCollisionType() override { return COLLISION_PARTICLE; }
    bool isCollisionActive() override { return true; }

    void setShootAngle(float degrees) { shootAngle_ = degrees; }
    float getShootAngle() const { return shootAngle_; }
    eng::Sprite* getSprite() const { return sprite_; }
    const std::string& getFrameName() const { return frameName_; }
    /// Where the body was when last seen (each frame, and when it stuck), pixels.
    const eng::Vec2& getLastPosition() const { return lastPosition_; }
    /// A splat: shown with its body off.
    bool isSplat() const;

private:
    eng::Sprite* sprite_ = nullptr;  ///< retained; a child of the layer
    std::string frameName_;
    eng::Vec2 lastPosition_;
    float shootAngle_ = 0.f;
};
