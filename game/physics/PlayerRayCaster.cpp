/*
 * Sorts each reported fixture by its collider's type and state: one that is looked through leaves
 * the condition untouched, a deciding one overwrites it.
 */
#include "physics/PlayerRayCaster.h"

#include "enemies/Ennemy.h"
#include "mapobjects/Element.h"
#include "physics/Collider.h"

float PlayerRayCaster::rayCasted(Collider* collider, const b2Vec2& /*point*/, float fraction) {
    // A fixture with a cleared collider still blocks the view.
    if (!collider) {
        condition_ = false;
        return fraction;
    }
    int type = collider->getCollisionType();
    switch (type) {
        case Collider::COLLISION_ENEMY_BULLET:
        case Collider::COLLISION_PLAYER_BULLET:
        case Collider::COLLISION_BOX:
            return 1.f;
        case Collider::COLLISION_ELEMENT: {
            auto* element = dynamic_cast<Element*>(collider);
            if (element && element->isTransparent()) return 1.f;
            break;
        }
        case Collider::COLLISION_ENEMY: {
            auto* ennemy = dynamic_cast<Ennemy*>(collider);
            if (ennemy && !ennemy->isAlive()) return 1.f;
            break;
        }
        default:
            break;
    }
    // A player reported at 0.7 sets true; a wall reported next at 0.4 overwrites it with false.
    condition_ = type == Collider::COLLISION_PLAYER;
    return fraction;
}
