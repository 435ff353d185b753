#pragma once
// Is the nearest thing on the ray an obstacle (ground, an element or an enemy)?
#include "physics/RaycastSensor.h"

class ObstableSensor : public RaycastSensor {
public:
    float rayCasted(Collider* collider, const b2Vec2& point, float fraction) override;
};
