#pragma once
// Blood drops that spurt from hits and stick to the ground as splats. One
// system of drops made up front is shared by the hero and the soldiers; a
// spurt takes the free drops (idle ones and old splats alike, in creation
// order), so an old splat vanishes when its drop is needed again. Splats stay
// until then, until the block under them is destroyed, or until the next run.
//
// Units: positions in world pixels, angles in degrees from straight up towards
// the right (0 up, 90 right, -90 left), times in seconds.
#include <box2d/box2d.h>

#include "effects/PhysicParticleSystem.h"

namespace eng {
class Node;
}

class Blood : public PhysicParticleSystem {
public:
    /// Seconds a drop flies before it is put away when it touches no ground.
    static constexpr float DROP_LIFE_TIME = 2.f;

    /// `count` drops on `layer` in `world`; without a world there are no drops (logged).
    Blood(eng::Node* layer, b2World* world, int count);

    /// The direction of the next spurts, degrees.
    void shootAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    /// A spurt of up to `count` free drops from the rectangle (x, y, width, height), pixels:
    /// false when the frame rate is too low for blood (then no drop moves).
    bool start(float x, float y, float width, float height, int count) override;
    /// Hides the splats (and idle drops) strictly inside the square of side `size` pixels
    /// centred on (x, y): the chunk layer calls it with a destroyed block.
    virtual void eraseBloodFromTile(float x, float y, int size);

    /// Spurts asked for since construction (refused ones too).
    int getSpurts() const { return spurts_; }
    /// Drops shown as splats now.
    int splatCount() const;

protected:
    PhysicParticle* createParticle() override;
    void beforeSpawn(PhysicParticle* particle) override;

private:
    float angle_ = 0.f;
    int spurts_ = 0;
    bool warnedNoWorld_ = false;
};
