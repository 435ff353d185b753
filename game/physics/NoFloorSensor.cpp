/*
 * A single reported hit makes the answer false until reset.
 */
#include "physics/NoFloorSensor.h"

float NoFloorSensor::rayCasted(Collider* /*collider*/, const b2Vec2& /*point*/, float fraction) {
    condition_ = false;
    return fraction;
}
