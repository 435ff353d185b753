#pragma once
// The pool of every enemy the game shows. The enemies themselves (soldiers,
// kamikazes, robots) are not built yet, so for now the pool stays empty: a
// request for an enemy places nothing and returns null, as a request for a
// kind with no free enemy left does. What the streamer and the chunk layers
// call is here with its final meaning.
#include <box2d/box2d.h>

#include <vector>

#include "base/Types.h"

namespace eng {
class Node;
}
class Ennemy;
class EnnemiData;
class Blood;
class BulletsPool;

class EnnemisPool {
public:
    EnnemisPool() = default;
    virtual ~EnnemisPool() = default;
    EnnemisPool(const EnnemisPool&) = delete;
    EnnemisPool& operator=(const EnnemisPool&) = delete;

    /// Keeps what the enemies will be built with. `target` is the node they aim at (the hero).
    void init(eng::Node* target, eng::Node* layer, b2World* world, Blood* blood, BulletsPool* bullets);
    /// Places one enemy of that record at a world position (pixels); null when none is free.
    virtual Ennemy* spawnEnnemy(const EnnemiData* data, const eng::Vec2& position);
    /// Once per frame: placed enemies move and the ones left behind go back.
    virtual void update(float dt);
    /// Start of a run: every placed enemy goes back; `target` is aimed at from now on.
    virtual void reset(eng::Node* target);
    /// Game over: nobody aims at the hero any more.
    virtual void clearTarget();
    /// Enemies in the world, in order of placement.
    const std::vector<Ennemy*>& getEnnemis() const { return placed_; }
    eng::Node* getTarget() const { return target_; }

private:
    eng::Node* target_ = nullptr;
    eng::Node* layer_ = nullptr;
    b2World* world_ = nullptr;
    Blood* blood_ = nullptr;
    BulletsPool* bullets_ = nullptr;
    std::vector<Ennemy*> placed_;
};
