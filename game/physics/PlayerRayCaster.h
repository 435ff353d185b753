#pragma once
// Line of sight from an enemy to the player. Bullets, boxes, transparent
// elements and dead enemies are looked through; anything else blocks the view.
#include "physics/RaycastSensor.h"

class PlayerRayCaster : public RaycastSensor {
public:
    float rayCasted(Collider* collider, const b2Vec2& point, float fraction) override;
};
