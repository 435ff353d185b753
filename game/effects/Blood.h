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
    int getCount() const { return count_; }

private:
    [[maybe_unused]] eng::Node* layer_;
    [[maybe_unused]] b2World* world_;
    int count_;
};
