#pragma once
// One piece of debris: a square chip cut at random from a sprite frame (a
// block's tile, a prop's skin), on a small box body that bounces on the ground,
// trailing a puff of engine smoke. Made once by the debris system and reused.
//
// Units: positions and sizes in world pixels, times in seconds, the launch
// direction in radians counter-clockwise from +x (the smoke's angle in degrees).
#include "base/Types.h"
#include "effects/PhysicParticleSystem.h"

#include <string>

namespace eng {
class Node;
class ParticleSystem;
class Sprite;
class SpriteFrame;
class Texture2D;
}  // namespace eng

class ExplosionParticle : public PhysicParticle {
public:
    /// How long a piece flies before it is put away, seconds.
    static constexpr float LIFE_TIME = 4.f;
    /// A chip's side: MIN_CHIP + a random 0 .. CHIP_RANGE - 1, pixels.
    static constexpr int MIN_CHIP = 10;
    static constexpr int CHIP_RANGE = 20;
    /// The body is a box of this share of the first frame's width on each side.
    static constexpr float BODY_SHARE = 0.2f;
    static constexpr int CHIP_Z = 2;  ///< in front of the ground blocks (0)

    /// A piece on `layer` in `world` showing `frame` (null: nothing until setTexture gives
    /// one). `smoke` (may be null: no smoke) is a stopped emitter already on its parent; the
    /// piece takes over the caller's reference to it.
    ExplosionParticle(eng::Node* layer, b2World* world, eng::SpriteFrame* frame, eng::ParticleSystem* smoke);
    ~ExplosionParticle() override;

    /// Ages and flies; the smoke follows the body.
    void update(float dt) override;
    /// Thrown from a random point of the rectangle centred on (x, y) (width × height),
    /// upwards in a random direction, as a random chip of its frame; the smoke restarts.
    void activate(float x, float y, int width, int height) override;
    /// Put away; the smoke stops emitting (its puffs fade out where they are).
    void deactivate() override;

    /// Shows the frame `frameName` from now on (unknown names change nothing).
    void setTexture(const std::string& frameName);
    void setTexture(eng::SpriteFrame* frame);
    /// The frame chips are cut from now is `frame`.
    bool isCutFrom(const eng::SpriteFrame* frame) const;

    /// The square, in texture pixels, of a chip of `side` pixels cut at a random place of
    /// the frame `frame` (stored turned when `rotated`). A frame smaller than the side gives
    /// a chip of what there is (the whole frame's smaller side, at offset 0); an empty frame
    /// an empty chip.
    static eng::Rect cutChip(const eng::Rect& frame, bool rotated, int side);

    /// The texture rectangle of the current frame, pixels.
    const eng::Rect& getFrameRect() const { return frameRect_; }
    eng::Sprite* getSprite() const { return sprite_; }
    eng::ParticleSystem* getSmoke() const { return smoke_; }
    /// Direction of the last throw, radians counter-clockwise from +x.
    float getLaunchAngle() const { return angle_; }

private:
    eng::Sprite* sprite_ = nullptr;         ///< retained; also on the layer
    eng::ParticleSystem* smoke_ = nullptr;  ///< retained; on the system's smoke parent
    eng::Rect frameRect_;
    bool frameRotated_ = false;
    eng::Texture2D* frameTexture_ = nullptr;  ///< the sprite's (the sprite keeps it alive)
    float angle_ = 0.f;
};
