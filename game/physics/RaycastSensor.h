#pragma once
// A ray cast turned into one yes/no answer, the condition. The caller resets
// the sensor, casts a ray with PhysicNode::rayCast and reads meetCondition.
//
// Box2D reports the fixtures on a ray in no particular order; the value a
// report returns becomes the ray's new length. A deciding report clips the ray
// at itself (later reports can only be nearer), an ignored one returns 1 and
// gives the ray its full length back. The condition is the decision of the
// last deciding report.
#include "physics/RayCaster.h"

class RaycastSensor : public RayCaster {
public:
    virtual ~RaycastSensor() = default;
    float rayCasted(Collider* collider, const b2Vec2& point, float fraction) override = 0;
    /// Back to the start value of the sensor (false unless the sensor says otherwise).
    virtual void reset() { condition_ = false; }

    bool meetCondition() const { return condition_; }
    void setMeetCondition(bool condition) { condition_ = condition; }

protected:
    bool condition_ = false;
};
