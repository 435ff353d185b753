/*
 * Folds the motion of each body into one running 64-bit hash and prints it beside the body count
 * and the hero's position. The hash depends on the order of the bodies in the world's list as well
 * as on their values.
 */
#include "WorldTrace.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/Game.h"
#include "player/Player.h"

namespace host {
namespace {

/// FNV-1a over the bits of one float: +0 and -0, or two NaNs, are told apart on purpose.
void mix(uint64_t& hash, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        // Shifting takes the low byte first whatever the machine's byte order: 1.0f is 0x3f800000
        // and goes in as 00, 00, 80, 3f.
        hash ^= (bits >> (8 * i)) & 0xffu;
        hash *= 1099511628211ull;
    }
}

}  // namespace

void printWorldTrace(int frame) {
    Game* game = Game::current();
    b2World* world = game ? game->getWorld() : nullptr;
    int bodies = 0;
    uint64_t hash = 14695981039346656037ull;
    float heroX = 0.f, heroY = 0.f;
    if (world) {
        for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            ++bodies;
            const b2Vec2& p = body->GetPosition();
            const b2Vec2& v = body->GetLinearVelocity();
            mix(hash, p.x);
            mix(hash, p.y);
            mix(hash, body->GetAngle());
            mix(hash, v.x);
            mix(hash, v.y);
            mix(hash, body->GetAngularVelocity());
        }
        // Without a player the printed position stays 0, 0; the hash is not affected.
        if (Player* player = game->getPlayer()) {
            heroX = player->getPositionX();
            heroY = player->getPositionY();
        }
    }
    std::printf("trace %d %d %016llx %.3f %.3f\n", frame, bodies, (unsigned long long)hash, heroX, heroY);
}

}  // namespace host
