#pragma once
// One flying piece of a body blown apart (an arm, a helmet, a robot's plate):
// a small physics body whose sprite shows the atlas picture the skeleton was
// showing for that piece.
//
// The sprite is made once, with the particle, and stays on the layer for the
// particle's whole life; a burst only changes its texture, its rectangle and
// its pose, so nothing is allocated in play.
//
// Units: positions in layer pixels, angles in degrees from straight up towards
// the right (0 up, 90 right) unless named radians.
#include <box2d/box2d.h>

#include "base/Types.h"
#include "effects/PhysicParticleSystem.h"
#include "physics/Collider.h"
#include "renderer/Renderer.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng
namespace skel {
struct AtlasRegion;
}

class SkeletonParticle : public PhysicParticle, public Collider {
public:
    /// Seconds a piece flies before it vanishes.
    static constexpr float LIFE_TIME = 2.f;
    /// Draw order of the pieces on their layer: over the characters.
    static constexpr int Z_ORDER = 100;
    /// Side of every piece's body, pixels (whatever the size of its picture).
    static constexpr int BODY_SIZE = 10;
    static constexpr float DENSITY = 5.f;
    static constexpr float FRICTION = 10.f;
    static constexpr float RESTITUTION = 0.1f;
    /// Width of the launch cone, degrees, and where it starts before the shoot angle
    /// (the cone covers shoot angle - 20 .. shoot angle + 19).
    static constexpr int CONE_RANDOM = 40;
    static constexpr float CONE_START = 110.f;
    /// Launch impulse: (IMPULSE_BASE + random 0..IMPULSE_RANDOM-1) / IMPULSE_DIVISOR, kg·m/s
    /// (7.5 .. 15 on a body of about half a kilogram: 15 .. 30 m/s).
    static constexpr int IMPULSE_BASE = 300;
    static constexpr int IMPULSE_RANDOM = 300;
    static constexpr float IMPULSE_DIVISOR = 40.f;
    /// Spin: (random 0..SPIN_RANDOM-1 - SPIN_RANDOM/2) / SPIN_DIVISOR, kg·m²/s.
    static constexpr int SPIN_RANDOM = 20;
    static constexpr float SPIN_DIVISOR = 20.f;

    /// A piece without picture yet, its sprite on `layer`, its body (disabled) in `world`.
    SkeletonParticle(float lifeTime, eng::Node* layer, b2World* world);
    ~SkeletonParticle() override;

    void update(float dt) override;
    /// Placed where its piece was shown (or, without a pose, anywhere in the rectangle),
    /// shown when it has a picture, and launched in a 40° cone around its shoot angle, spinning.
    void activate(float x, float y, int width, int height) override;
    void deactivate() override;

    // --- Collider: pieces only bounce
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    int getCollisionType() override { return COLLISION_PARTICLE; }
    bool isCollisionActive() override { return true; }

    void setShootAngle(float degrees) { shootAngle_ = degrees; }
    float getShootAngle() const { return shootAngle_; }
    /// With the flag the piece bounces on the ground, without it it touches nothing.
    void setCollideWithGround(bool flag);

    /// Shows the region's picture (its page's texture and rectangle, turned as the atlas
    /// stores it) with `blend` and the tint `color` (alpha included).
    void setPicture(const skel::AtlasRegion& region, const eng::BlendFunc& blend, const eng::Color4F& color);
    /// No picture: the piece stays hidden when launched.
    void clearPicture();
    bool hasPicture() const { return hasPicture_; }
    /// Where the next launch starts: the picture's centre on the layer, its angle (radians,
    /// counter-clockwise) and the scale it was shown at (a negative y scale mirrors it).
    /// Used once, by the next `activate`.
    void setPose(const eng::Vec2& centre, float radians, float scaleX, float scaleY);

    eng::Sprite* getSprite() const { return sprite_; }

private:
    eng::Sprite* sprite_ = nullptr;  ///< retained; on the layer for the particle's life
    float shootAngle_ = 0.f;
    bool hasPicture_ = false;
    bool hasPose_ = false;
    eng::Vec2 poseCentre_;
    float poseRadians_ = 0.f;
};
