/*
 * Judges each hit afresh and clips the ray there, so a box reported after the ground turns a true
 * answer back to false.
 */
#include "physics/ObstableSensor.h"

#include "physics/Collider.h"

float ObstableSensor::rayCasted(Collider* collider, const b2Vec2& /*point*/, float fraction) {
    if (!collider) {
        condition_ = false;
        return fraction;
    }
    int type = collider->getCollisionType();
    condition_ = type == Collider::COLLISION_GROUND || type == Collider::COLLISION_ELEMENT ||
                 type == Collider::COLLISION_ENEMY;
    return fraction;
}
