#pragma once
// Blood drops that spurt from hits and stick to the ground as splats. The
// drops themselves are not built yet, so there is no blood to show or erase;
// what the world and the hero call is here with its final meaning.
#include <box2d/box2d.h>

namespace eng {
class Node;
}

class Blood {
public:
    /// `count` drops on `layer`.
    Blood(eng::Node* layer, b2World* world, int count) : layer_(layer), world_(world), count_(count) {}
    virtual ~Blood() = default;
    Blood(const Blood&) = delete;
    Blood& operator=(const Blood&) = delete;

    /// Once per frame: flying drops age and stick.
    virtual void update(float dt);
    /// Start of a run: every drop and splat is hidden.
    virtual void reset();
    /// Hides the splats strictly inside the square of side `size` pixels centred on (x, y).
    virtual void eraseBloodFromTile(float x, float y, int size);
    /// The direction of the next spurt, degrees from straight up towards the right.
    virtual void shootAngle(float degrees) { angle_ = degrees; }
    /// A spurt of `count` drops from the rectangle (x, y, width, height), pixels.
    /// False when no drop flew (none exists yet: the spurt is only counted).
    virtual bool start(float x, float y, float width, float height, int count);
    int getCount() const { return count_; }
    float getAngle() const { return angle_; }
    /// Spurts asked for since construction.
    int getSpurts() const { return spurts_; }

private:
    [[maybe_unused]] eng::Node* layer_;
    [[maybe_unused]] b2World* world_;
    int count_;
    float angle_ = 0.f;
    int spurts_ = 0;
};
