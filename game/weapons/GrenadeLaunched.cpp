#include "weapons/GrenadeLaunched.h"

BulletDef GrenadeLaunched::definition() {
    BulletDef def;
    def.frame = FRAME;
    def.scale = SCALE;
    def.width = WIDTH;
    def.height = HEIGHT;
    def.density = 50.f;
    def.friction = 0.1f;
    def.restitution = 0.5f;
    def.gravity = true;
    return def;
}

GrenadeLaunched::GrenadeLaunched(eng::Node* layer, b2World* world)
    : Grenade(layer, world, BULLET_GRENADE_LAUNCHED, definition(), FUSE, RADIUS) {}

void GrenadeLaunched::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    (void)otherFixtureId;
    // Only the grenade's own body sets it off: its blast touching things is the blast.
    if (ownFixtureId != MAIN_FIXTURE || !other) return;
    if (state_ == STATE_FLYING && explodesOnContactWith(other->getCollisionType())) explode();
}
