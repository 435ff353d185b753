/*
 * Sorts the hits of a ray by collision type: an enemy bullet or element leaves the earlier answer
 * standing, while anything else overwrites it and clips the ray there.
 */
#include "physics/EnemyRaySensor.h"

#include "physics/Collider.h"

float EnemyRaySensor::rayCasted(Collider* collider, const b2Vec2& /*point*/, float fraction) {
    if (!collider) {
        condition_ = false;
        return fraction;
    }
    int type = collider->getCollisionType();
    if (type == Collider::COLLISION_ENEMY_BULLET || type == Collider::COLLISION_ELEMENT) return 1.f;
    condition_ = type == Collider::COLLISION_ENEMY;
    return fraction;
}
