#pragma once
// The debris of destroyed blocks and props: a fixed set of pieces, each a
// square chip cut from the sprite frame the caller names (the block's tile,
// the prop's skin) trailing engine smoke. One system of 80 serves the whole
// world (the streamer owns it); ground blocks and elements set its frame, then
// start a few pieces where they broke.
//
// Everything is made by the constructor: starting, flying and putting pieces
// away allocates nothing. Bad content never stops the debris: without a usable
// smoke file or smoke frame the pieces fly without smoke; a frame name that is
// no frame, or a frame without pixels, throws nothing; a frame smaller than a
// chip gives chips of what there is. Each is logged once.
#include "effects/PhysicParticleSystem.h"

#include <string>

#include "base/Value.h"

namespace eng {
class Node;
class ParticleBatchNode;
class ParticleSystem;
class SpriteFrame;
}  // namespace eng

class Explosion : public PhysicParticleSystem {
public:
    static constexpr const char* SMOKE_FILE = "smoke.plist";
    static constexpr const char* SMOKE_FRAME = "particles/smoke/smoke_01.png";
    static constexpr int SMOKE_Z = 1;  ///< behind the chips, in front of the ground
    /// Room for the puffs of all the smoke emitters together (a hint to their batch).
    static constexpr int SMOKE_BATCH_CAPACITY = 1000;

    /// `count` debris pieces on `layer` in `world`, cut from the frame `texture` until told
    /// otherwise; their smoke from `smokeFile` (a particle file) showing SMOKE_FRAME.
    /// Without a layer or a world there are no pieces.
    Explosion(eng::Node* layer, b2World* world, int count, const std::string& texture,
              const char* smokeFile = SMOKE_FILE);
    ~Explosion() override;

    /// The sprite frame that debris is cut from from now on. The pieces that are free now
    /// take it at once; those in flight keep theirs and take it when they are thrown again.
    virtual void setTexture(const std::string& frameName);
    const std::string& getTexture() const { return texture_; }
    /// Throws up to `n` free pieces from the rectangle (x, y, width, height), pixels. False
    /// only when the frame rate is too low (nothing moves then); a frame without pixels
    /// throws nothing and still answers true. Takes the place of the base's start for every
    /// caller holding an Explosion (virtual, so that tests can stand in for the debris).
    bool start(float x, float y, float width, float height, int n) override;
    /// Every piece flies and ages; the run's most pieces in flight at once is kept.
    void update(float dt) override;

    /// Whether the pieces trail smoke (a usable smoke file and frame).
    bool hasSmoke() const { return smokeParent_ != nullptr; }

protected:
    PhysicParticle* createParticle() override;
    /// A piece thrown again takes the current frame if it still shows an older one.
    void beforeSpawn(PhysicParticle* particle) override;

private:
    /// Reads the smoke file and finds its frame; false (logged) when either is unusable.
    bool prepareSmoke(const char* smokeFile);
    /// One stopped emitter on the smoke parent, or null when smoke cannot be made.
    eng::ParticleSystem* makeSmoke();
    /// The frame of `texture_` (null when it names none), with its problems logged.
    eng::SpriteFrame* findFrame() const;
    /// Cuts chips from `frame` (may be null) from now on.
    void adoptFrame(eng::SpriteFrame* frame);

    std::string texture_;
    eng::SpriteFrame* frame_ = nullptr;  ///< retained; the frame of texture_, null when none
    bool chipsPossible_ = false;         ///< frame_ has pixels to cut from

    // Smoke, made once for every piece: the file read once, its emitters batched on one node.
    const char* smokeFile_ = nullptr;
    eng::ValueMap smokeSettings_;  ///< only while the pieces are made
    std::string smokeDirectory_;
    eng::SpriteFrame* smokeFrame_ = nullptr;          ///< retained
    eng::ParticleBatchNode* smokeBatch_ = nullptr;    ///< retained; on the layer
    eng::Node* smokeParent_ = nullptr;  ///< the batch, or the layer without one; null: no smoke
};
