#pragma once
// A coin that springs from a broken block: it pops up, spins a little, bounces
// on the ground and on the other coins, and pays one coin into the saved
// balance when the hero touches it. A coin that leaves the screen is lost.
//
// Units: positions in world pixels; the launch is a Box2D impulse (kg·m/s)
// and an angular impulse (kg·m²/s), see spawn.
#include <box2d/box2d.h>

#include "base/Types.h"
#include "physics/Collider.h"

namespace eng {
class Action;
class Node;
class Sprite;
}  // namespace eng
class PhysicNode;

class CollectableCoin : public Collider {
public:
    static constexpr const char* FRAME = "gui/coin.png";
    /// Above the ground and the objects of the chunks.
    static constexpr int Z_ORDER = 100;
    /// Side of the picture of a coin whose frame is missing, pixels.
    static constexpr float FALLBACK_SIZE = 40.f;
    /// The pulse: up to this scale and back to 1, each way in PULSE_TIME seconds.
    static constexpr float PULSE_SCALE = 1.2f;
    static constexpr float PULSE_TIME = 0.2f;
    /// Filter of a coin in the air: it meets the hero, the ground and the other coins.
    static constexpr unsigned short CATEGORY = COLLISION_COIN;
    static constexpr unsigned short MASK = MASK_COIN;

    /// A hidden coin with a disabled body, its sprite on `layer` (which may be
    /// null), its body in `world` (not null).
    CollectableCoin(eng::Node* layer, b2World* world);
    ~CollectableCoin() override;

    /// Launched from `position`: shown, body enabled there, pulsing, and kicked by
    /// an impulse of (r1 - 100, r2 + 100) with r1 in 0..199 and r2 in 0..99 (up, to
    /// either side) and an angular impulse of (r3 - 10) / 20 with r3 in 0..19.
    void spawn(const eng::Vec2& position);
    /// Once per frame while active: the sprite follows the body while the body is
    /// within the camera's sight (widened by the visibility rectangle); out of it
    /// the coin is lost (reset, nothing paid).
    void update(float dt);
    /// Put away: sprite hidden and no longer pulsing, body disabled.
    void reset();
    /// In the air: exactly while the sprite is visible.
    bool isActive() const;

    // --- Collider ---------------------------------------------------------------------
    /// The hero's touch pays one coin (and saves the balance) and puts the coin away;
    /// anything else only bounces it.
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    int getCollisionType() override { return COLLISION_COIN; }
    bool isCollisionActive() override { return isActive(); }

    PhysicNode* getPhysic() const { return physic_; }
    eng::Sprite* getSprite() const { return sprite_; }
    /// The body's position, pixels.
    eng::Vec2 getBodyPosition() const;

private:
    PhysicNode* physic_ = nullptr;   ///< owned
    eng::Sprite* sprite_ = nullptr;  ///< retained; a child of the layer
    eng::Action* pulse_ = nullptr;   ///< retained; built once, run again at every launch
    /// How far beyond the screen the coin is still in play, pixels: nothing on the
    /// left and below, 100 to the right and above (room for the launch's arc).
    eng::Rect visibility_{0.f, 0.f, 100.f, 100.f};
};
