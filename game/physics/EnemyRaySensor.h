#pragma once
// Line of sight to an enemy (auto-aim). Enemy bullets and every element are
// looked through; anything else blocks the view.
#include "physics/RaycastSensor.h"

class EnemyRaySensor : public RaycastSensor {
public:
    float rayCasted(Collider* collider, const b2Vec2& point, float fraction) override;
};
