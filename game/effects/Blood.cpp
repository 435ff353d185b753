/*
 * Supplies blood drops to a particle system and adds aiming, counting and splat removal. The
 * current angle is copied into a drop in beforeSpawn, so set it before calling start.
 */
#include "effects/Blood.h"

#include <cmath>

#include "2d/Sprite.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "effects/BloodParticle.h"

// Virtual calls made from init() here reach this class's createParticle; from the base constructor
// they would not.
Blood::Blood(eng::Node* layer, b2World* world, int count) : PhysicParticleSystem(layer, world, count) { init(); }

PhysicParticle* Blood::createParticle() {
    if (!world_) {
        if (!warnedNoWorld_) eng::logWarning("blood without a physics world: no drops");
        warnedNoWorld_ = true;
        return nullptr;
    }
    return new BloodParticle(DROP_LIFE_TIME, layer_, world_);
}

void Blood::beforeSpawn(PhysicParticle* particle) {
    // Every particle of this system is a drop (createParticle).
    static_cast<BloodParticle*>(particle)->setShootAngle(angle_);
    ++RunStats::get().bloodDrops;
}

bool Blood::start(float x, float y, float width, float height, int count) {
    ++spurts_;
    return PhysicParticleSystem::start(x, y, width, height, count);
}

void Blood::eraseBloodFromTile(float x, float y, int size) {
    // Integer halving: size 33 gives 16, and a splat exactly 16 pixels away stays.
    const float half = static_cast<float>(size / 2);
    for (PhysicParticle* p : getParticles()) {
        if (!p->available()) continue;  // still flying
        eng::Sprite* sprite = static_cast<BloodParticle*>(p)->getSprite();
        const eng::Vec2& at = sprite->getPosition();
        // Hiding also takes the drop out of splatCount(); activate() shows it again.
        if (std::fabs(at.x - x) < half && std::fabs(at.y - y) < half) sprite->setVisible(false);
    }
}

int Blood::splatCount() const {
    int n = 0;
    for (const PhysicParticle* p : getParticles()) n += static_cast<const BloodParticle*>(p)->isSplat() ? 1 : 0;
    return n;
}
