/*
 * Sets a short fuse on contact, after the plain element's hit handling; the inherited update burns
 * it down.
 */
#include "mapobjects/Mine.h"

Mine::Mine(eng::Node* layer, b2World* world, const ElementData* data, Explosion* explosion)
    : Explosive(layer, world, data, explosion, true) {}

Mine::~Mine() = default;

void Mine::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    // Not the explosive's: a mine does not care how it landed.
    Element::collided(ownFixtureId, other, otherFixtureId);
    if (!other) return;
    switch (other->getCollisionType()) {
        case COLLISION_PLAYER_BULLET:
        case COLLISION_PLAYER:
        case COLLISION_ENEMY:
        case COLLISION_ENEMY_BULLET:
            // If the hit above already destroyed the mine, makeExplode ignores this call.
            makeExplode(FUSE);
            return;
        default:
            return;
    }
}
