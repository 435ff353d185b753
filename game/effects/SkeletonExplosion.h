#pragma once
// A body blown apart: the pieces a skeleton shows (an arm, a helmet, a robot's
// plate) fly off as separate bodies, each drawn with the very picture the
// skeleton was showing for it, starting where and as it was shown. One system
// is shared by every enemy.
//
// Per burst: shootAngle, setSkeleton, start. setSkeleton lists the pieces
// worth throwing (region attachments shown now, wider and taller than
// MIN_PIECE_SIZE, in draw order); start throws up to that many, each piece at
// most once. Pieces fly LIFE_TIME seconds and vanish; a later setSkeleton
// does not touch the pieces already flying.
//
// Nothing allocates per burst: the pieces' sprites and bodies are made with
// the system and the list of pieces is a fixed array.
#include <box2d/box2d.h>

#include <array>

#include "effects/PhysicParticleSystem.h"

namespace eng {
class Node;
}
namespace skel {
class Skeleton;
class SkeletonNode;
class Slot;
}  // namespace skel
class SkeletonParticle;

class SkeletonExplosion : public PhysicParticleSystem {
public:
    /// A piece flies only when its attachment is wider and taller than this, skeleton units.
    static constexpr float MIN_PIECE_SIZE = 10.f;
    /// Most pieces one skeleton can give; the game's largest skeleton has 13 slots.
    static constexpr int MAX_CANDIDATES = 32;

    /// `count` pieces on `layer` in `world`.
    SkeletonExplosion(eng::Node* layer, b2World* world, int count);
    ~SkeletonExplosion() override;

    /// Direction of the next burst, degrees from straight up towards the right.
    void shootAngle(float degrees) { angle_ = degrees; }
    /// The skeleton the next burst takes its pieces from and the node that shows it (for
    /// where the pieces were on screen; may be null); with `collideWithGround` the pieces
    /// bounce on the ground, else they fall through it.
    void setSkeleton(skel::Skeleton* skeleton, skel::SkeletonNode* renderer, bool collideWithGround);
    /// Throws up to `n` of the listed pieces (never one twice, never more than are listed)
    /// from the rectangle (x, y, width, height), pixels. False when nothing flew: too low a
    /// frame rate, a skeleton that shows no piece big enough (logged), or every piece of the
    /// system in flight; the caller then shows its death animation instead.
    /// (Takes the place of the base system's start, which it calls with the count capped.)
    bool start(float x, float y, float width, float height, int n) override;

    float getAngle() const { return angle_; }
    skel::Skeleton* getSkeleton() const { return skeleton_; }
    skel::SkeletonNode* getRenderer() const { return renderer_; }
    bool collidesWithGround() const { return collideWithGround_; }
    /// Bursts asked for since construction (refused ones included).
    int getBursts() const { return bursts_; }
    /// Pieces the next start may still throw, in draw order.
    int getCandidateCount() const { return candidateCount_; }
    const skel::Slot* getCandidate(int i) const;
    SkeletonParticle* getPiece(int i) const;

protected:
    PhysicParticle* createParticle() override;
    /// Gives the particle the system's shoot angle, a listed piece's picture and pose
    /// (picked at random and struck off the list) and the ground setting.
    void beforeSpawn(PhysicParticle* particle) override;

private:
    float angle_ = 0.f;
    skel::Skeleton* skeleton_ = nullptr;      ///< not owned
    skel::SkeletonNode* renderer_ = nullptr;  ///< not owned
    bool collideWithGround_ = false;
    std::array<const skel::Slot*, MAX_CANDIDATES> candidates_{};
    int candidateCount_ = 0;
    int listed_ = 0;  ///< pieces setSkeleton found
    int launched_ = 0;  ///< pieces given out by the start under way
    int bursts_ = 0;
};
