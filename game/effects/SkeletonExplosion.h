#pragma once
// A body blown apart: the pieces a skeleton shows (an arm, a helmet, a robot's
// plate) fly off as separate bodies. One system is shared by every enemy.
//
// The flying pieces are not built yet: `start` refuses, and every caller then
// plays its death animation instead (the same fallback as when the frame rate
// is too low for the pieces). What the enemies call is here with its final
// meaning, and the calls are counted.
#include <box2d/box2d.h>

namespace eng {
class Node;
}
namespace skel {
class Skeleton;
class SkeletonNode;
}  // namespace skel

class SkeletonExplosion {
public:
    /// `count` pieces on `layer`.
    SkeletonExplosion(eng::Node* layer, b2World* world, int count) : layer_(layer), world_(world), count_(count) {}
    virtual ~SkeletonExplosion() = default;
    SkeletonExplosion(const SkeletonExplosion&) = delete;
    SkeletonExplosion& operator=(const SkeletonExplosion&) = delete;

    /// Direction of the next burst, degrees from straight up towards the right.
    virtual void shootAngle(float degrees) { angle_ = degrees; }
    /// The skeleton the next burst cuts its pieces from; with `collideWithGround`
    /// the pieces bounce on the ground, else they fall through it.
    virtual void setSkeleton(skel::Skeleton* skeleton, skel::SkeletonNode* renderer, bool collideWithGround) {
        skeleton_ = skeleton;
        renderer_ = renderer;
        collideWithGround_ = collideWithGround;
    }
    /// Throws `n` pieces from the rectangle (x, y, width, height), pixels. False when
    /// nothing flew (the caller shows its death animation instead).
    virtual bool start(float x, float y, float width, float height, int n);
    /// Once per frame: pieces fly and fade.
    virtual void update(float dt) { (void)dt; }
    virtual void reset() {}

    int getCount() const { return count_; }
    float getAngle() const { return angle_; }
    skel::Skeleton* getSkeleton() const { return skeleton_; }
    bool collidesWithGround() const { return collideWithGround_; }
    /// Bursts asked for since construction.
    int getBursts() const { return bursts_; }

private:
    [[maybe_unused]] eng::Node* layer_;
    [[maybe_unused]] b2World* world_;
    int count_;
    float angle_ = 0.f;
    skel::Skeleton* skeleton_ = nullptr;
    [[maybe_unused]] skel::SkeletonNode* renderer_ = nullptr;
    bool collideWithGround_ = false;
    int bursts_ = 0;
};
