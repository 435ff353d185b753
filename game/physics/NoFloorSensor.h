#pragma once
// Is there no floor along the ray? True only when the ray touched nothing.
#include "physics/RaycastSensor.h"

class NoFloorSensor : public RaycastSensor {
public:
    NoFloorSensor() { condition_ = true; }
    /// Anything at all (a fixture whose collider was cleared included) is floor.
    float rayCasted(Collider* collider, const b2Vec2& point, float fraction) override;
    void reset() override { condition_ = true; }
};
