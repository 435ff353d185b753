#pragma once
// Every projectile and shell of the game, built once when the gameplay scene
// is set up and recycled for ever: 15 of each projectile kind and 15 shells.
// Guns take what they need (nothing is free: they fire less); the game updates
// what is in flight once a frame, right after the world step, and whatever
// has disabled itself goes back to the free list there.
//
// Order of reuse: a free list is searched front to back and a projectile that
// comes back joins its end, so the one handed out is always the one that has
// been free the longest (in a pool that has never fired, the first built).
// Nothing allocates after construction: the lists have their full capacity.
#include <box2d/box2d.h>

#include <vector>

namespace eng {
class Node;
class ParticleBatchNode;
}  // namespace eng
class Bullet;
class BulletShell;

class BulletsPool {
public:
    /// Projectiles of each kind.
    static constexpr int BULLETS_PER_TYPE = 15;
    static constexpr int SHELLS = 15;
    /// Particles the shared spark and smoke batches hold (a hint for the renderer).
    static constexpr int PARTICLES_PER_BATCH = 500;
    static constexpr int SPARKS_Z = 500;
    static constexpr int SMOKE_Z = 5;

    /// Every projectile and shell on `layer` (the world layer) in `world`, in kind order
    /// 0, 1, 2, 3, all free.
    BulletsPool(eng::Node* layer, b2World* world);
    ~BulletsPool();
    BulletsPool(const BulletsPool&) = delete;
    BulletsPool& operator=(const BulletsPool&) = delete;

    /// The free projectile of `type` that has waited longest, now in flight (at the end of
    /// the in-flight list); null when none of that kind is free or the kind is unknown.
    Bullet* getBulletByType(int type);
    /// The free shell that has waited longest, now in flight; null when none is free.
    BulletShell* getBulletShell();
    /// Once per frame: from last to first, what is still in flight is updated, what has
    /// disabled itself goes back to the end of its free list.
    void update(float dt);
    /// Everything back to the free lists: projectiles disabled, shells put away.
    void reset();

    int getFreeCount(int type) const;
    int getInFlightCount() const { return static_cast<int>(inFlight_.size()); }
    int getFreeShellCount() const { return static_cast<int>(freeShells_.size()); }
    int getShellsInFlightCount() const { return static_cast<int>(shellsInFlight_.size()); }
    const std::vector<Bullet*>& getFreeBullets() const { return free_; }
    const std::vector<Bullet*>& getBulletsInFlight() const { return inFlight_; }
    const std::vector<BulletShell*>& getShellsInFlight() const { return shellsInFlight_; }

private:
    std::vector<Bullet*> all_;  ///< owned, in construction order
    std::vector<Bullet*> free_;
    std::vector<Bullet*> inFlight_;
    std::vector<BulletShell*> allShells_;  ///< owned
    std::vector<BulletShell*> freeShells_;
    std::vector<BulletShell*> shellsInFlight_;
    eng::ParticleBatchNode* sparks_ = nullptr;  ///< retained; a child of the layer
    eng::ParticleBatchNode* smoke_ = nullptr;   ///< retained; a child of the layer
};
