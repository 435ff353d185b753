#pragma once
// Receiver of a ray cast run by PhysicNode::rayCast.
#include <box2d/box2d.h>

class Collider;

class RayCaster {
public:
    /// One fixture on the ray: its collider (null when the fixture's collider
    /// was cleared), the hit point (metres) and the fraction along the ray.
    /// The result is Box2D's: -1 ignore this fixture, 0 stop the cast,
    /// `fraction` clip the ray here, 1 go on with the full length.
    virtual float rayCasted(Collider* collider, const b2Vec2& point, float fraction) = 0;

protected:
    ~RayCaster() = default;
};
