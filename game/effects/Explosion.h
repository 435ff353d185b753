#pragma once
// The debris of destroyed blocks and props: chips cut from a sprite frame.
// The debris particles are not built yet, so `start` throws nothing and says
// so; the frame chosen for the next debris is kept.
#include <box2d/box2d.h>

#include <string>

namespace eng {
class Node;
}

class Explosion {
public:
    /// `count` debris pieces on `layer`, cut from the frame `texture` until told otherwise.
    Explosion(eng::Node* layer, b2World* world, int count, const std::string& texture)
        : layer_(layer), world_(world), count_(count), texture_(texture) {
        texture_.reserve(64);  // frame names change with every destroyed block
    }
    virtual ~Explosion() = default;
    Explosion(const Explosion&) = delete;
    Explosion& operator=(const Explosion&) = delete;

    /// The sprite frame that the next debris is cut from.
    virtual void setTexture(const std::string& frameName);
    const std::string& getTexture() const { return texture_; }
    /// Throws `n` pieces from the rectangle (x, y, width, height), pixels. False when
    /// nothing could be thrown (no piece exists yet).
    virtual bool start(float x, float y, float width, float height, int n);
    virtual void update(float dt);
    virtual void reset();
    int getCount() const { return count_; }

private:
    [[maybe_unused]] eng::Node* layer_;
    [[maybe_unused]] b2World* world_;
    int count_;
    std::string texture_;
};
