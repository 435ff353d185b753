#pragma once
// Every enemy the game will ever show, built once with the gameplay scene and
// recycled for as long as it lives: a chunk that needs an enemy of a record
// asks for one, the pool takes a parked enemy of the record's kind, places it,
// updates it every frame while placed and parks it again once it has fallen
// behind the camera. A request for a kind with no parked enemy left is dropped.
// The pool also owns what all enemies share: the body burst and the shoot
// pattern factory.
//
// Population (also the search order of the free list at start): 10 soldiers,
// 4 kamikazes, 2 walking robots, 2 flying robots. Nothing is built or freed
// during play.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "base/Types.h"

namespace eng {
class Node;
}
class Ennemy;
class EnnemiData;
class Blood;
class BulletsPool;
class ShootPatternFactory;
class SkeletonExplosion;

class EnnemisPool {
public:
    static constexpr int SOLDIERS = 10;
    static constexpr int KAMIKAZES = 4;
    static constexpr int ROBOTS = 2;
    static constexpr int FLYING_ROBOTS = 2;
    static constexpr int BURST_PIECES = 50;

    EnnemisPool();
    virtual ~EnnemisPool();
    EnnemisPool(const EnnemisPool&) = delete;
    EnnemisPool& operator=(const EnnemisPool&) = delete;

    /// Builds the population on `layer` in `world`; `target` is what they attack (the hero).
    void init(eng::Node* target, eng::Node* layer, b2World* world, Blood* blood, BulletsPool* bullets);
    /// Appends a parked enemy to the free list.
    void addAvailableEnnemy(Ennemy* ennemy);
    /// Places one enemy of that record at a world position (pixels); null when none of
    /// its kind is free (or the record is null).
    virtual Ennemy* spawnEnnemy(const EnnemiData* data, const eng::Vec2& position);
    /// Once per frame: placed enemies move and the ones left behind go back.
    virtual void update(float dt);
    /// Start of a run: every placed enemy goes back; `target` is attacked from now on.
    virtual void reset(eng::Node* target);
    /// Game over: nobody attacks the hero any more.
    virtual void clearTarget();
    /// Enemies in the world (alive or dead), in order of placement.
    const std::vector<Ennemy*>& getEnnemis() const { return placed_; }
    /// Parked enemies, in search order.
    const std::vector<Ennemy*>& getFreeEnnemis() const { return free_; }
    eng::Node* getTarget() const { return target_; }
    SkeletonExplosion* getSkeletonExplosion() const { return skeletonExplosion_.get(); }
    ShootPatternFactory* getShootPatternFactory() const { return factory_.get(); }

private:
    /// Parks `ennemy` and moves it from the placed list (at `index`) to the free list.
    void park(std::size_t index);

    eng::Node* target_ = nullptr;
    std::vector<Ennemy*> free_;
    std::vector<Ennemy*> placed_;
    std::unique_ptr<SkeletonExplosion> skeletonExplosion_;
    std::unique_ptr<ShootPatternFactory> factory_;
    /// Every enemy, owned (the two lists only point into it).
    std::vector<Ennemy*> all_;
};
