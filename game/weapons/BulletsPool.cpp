/*
 * Builds a fixed stock of projectiles and shells and moves their pointers between free and
 * in-flight lists. A getter moves an object to the in-flight list, still disabled, and the caller
 * has to enable or spawn it. Update then runs it each frame until it reports itself disabled, and
 * moves it back on a later pass. Two particle batches are shared by the standard bullets and the
 * rockets.
 */
#include "weapons/BulletsPool.h"

#include "2d/Node.h"
#include "2d/ParticleBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "weapons/BulletShell.h"
#include "weapons/GrenadeLaunched.h"
#include "weapons/HandGrenade.h"
#include "weapons/Rocket.h"
#include "weapons/StandardBullet.h"

namespace {
/// A batch for the emitters that show `frame`, on `layer` at `zOrder`; null without the frame.
eng::ParticleBatchNode* makeBatch(eng::Node* layer, const char* frame, int zOrder) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    if (!layer || !cache->hasSpriteFrame(frame)) return nullptr;
    eng::SpriteFrame* f = cache->getSpriteFrameByName(frame);
    if (!f || !f->getTexture()) return nullptr;
    eng::ParticleBatchNode* batch =
        eng::ParticleBatchNode::createWithTexture(f->getTexture(), BulletsPool::PARTICLES_PER_BATCH);
    if (!batch) return nullptr;
    // This reference belongs to the pool and is given back by dropBatch.
    batch->retain();
    layer->addChild(batch, zOrder);
    return batch;
}

void dropBatch(eng::ParticleBatchNode*& batch) {
    if (!batch) return;
    batch->removeFromParent();
    batch->release();
    batch = nullptr;
}
}  // namespace

BulletsPool::BulletsPool(eng::Node* layer, b2World* world) {
    sparks_ = makeBatch(layer, StandardBullet::SPARKS_FRAME, SPARKS_Z);
    smoke_ = makeBatch(layer, Rocket::SMOKE_FRAME, SMOKE_Z);
    // Each projectile sits in one of free_ and inFlight_ at a time, so neither can outgrow this
    // total: 15 x 4 = 60 with kinds 0 to 3.
    const int total = BULLETS_PER_TYPE * Bullet::BULLET_TYPE_COUNT;
    all_.reserve(total);
    free_.reserve(total);
    inFlight_.reserve(total);
    for (int type = 0; type < Bullet::BULLET_TYPE_COUNT; ++type) {
        for (int i = 0; i < BULLETS_PER_TYPE; ++i) {
            Bullet* b = nullptr;
            switch (type) {
                case Bullet::BULLET_STANDARD: b = new StandardBullet(layer, world, sparks_); break;
                case Bullet::BULLET_HAND_GRENADE: b = new HandGrenade(layer, world); break;
                case Bullet::BULLET_GRENADE_LAUNCHED: b = new GrenadeLaunched(layer, world); break;
                default: b = new Rocket(layer, world, smoke_); break;
            }
            b->setEnabled(false);
            all_.push_back(b);
            free_.push_back(b);
        }
    }
    allShells_.reserve(SHELLS);
    freeShells_.reserve(SHELLS);
    shellsInFlight_.reserve(SHELLS);
    for (int i = 0; i < SHELLS; ++i) {
        auto* shell = new BulletShell(layer, world);
        allShells_.push_back(shell);
        freeShells_.push_back(shell);
    }
}

BulletsPool::~BulletsPool() {
    // The all_ lists own the objects and the other lists only point at them, so deleting here
    // frees each one once. The batches go last because projectiles were handed pointers to them.
    for (Bullet* b : all_) delete b;
    for (BulletShell* s : allShells_) delete s;
    dropBatch(sparks_);
    dropBatch(smoke_);
}

Bullet* BulletsPool::getBulletByType(int type) {
    if (!Bullet::isBulletType(type)) return nullptr;
    // In a fresh pool the kinds lie in blocks of 15, so the first request for kind 2 walks to
    // index 30. The erase keeps the order of the rest, on which longest-waiting-first depends.
    for (size_t i = 0; i < free_.size(); ++i) {
        Bullet* b = free_[i];
        if (b->getBulletType() != type) continue;
        free_.erase(free_.begin() + static_cast<long>(i));
        inFlight_.push_back(b);
        return b;
    }
    return nullptr;
}

BulletShell* BulletsPool::getBulletShell() {
    if (freeShells_.empty()) return nullptr;
    BulletShell* shell = freeShells_.front();
    freeShells_.erase(freeShells_.begin());
    shellsInFlight_.push_back(shell);
    return shell;
}

void BulletsPool::update(float dt) {
    // Last to first, so that what goes back may leave the list inside the walk.
    for (size_t i = inFlight_.size(); i-- > 0;) {
        Bullet* b = inFlight_[i];
        // Asking can itself switch a projectile off: Grenade::isEnabled disables a grenade that is
        // out of sight. One that ends during its own update stays in this list until the next
        // call.
        if (b->isEnabled()) {
            b->update(dt);
        } else {
            // The erase shifts down entries that were already visited: with three in flight,
            // removing index 1 moves the old index 2 there, and the walk goes on at 0.
            inFlight_.erase(inFlight_.begin() + static_cast<long>(i));
            free_.push_back(b);
        }
    }
    for (size_t i = shellsInFlight_.size(); i-- > 0;) {
        BulletShell* s = shellsInFlight_[i];
        if (s->isEnabled()) {
            s->update(dt);
        } else {
            shellsInFlight_.erase(shellsInFlight_.begin() + static_cast<long>(i));
            freeShells_.push_back(s);
        }
    }
}

void BulletsPool::reset() {
    // Walking backwards puts A, B, C on the free list as C, B, A, so after a reset the reuse order
    // need not be the construction order.
    for (size_t i = inFlight_.size(); i-- > 0;) {
        inFlight_[i]->setEnabled(false);
        free_.push_back(inFlight_[i]);
    }
    inFlight_.clear();
    for (size_t i = shellsInFlight_.size(); i-- > 0;) {
        shellsInFlight_[i]->reset();
        freeShells_.push_back(shellsInFlight_[i]);
    }
    shellsInFlight_.clear();
}

int BulletsPool::getFreeCount(int type) const {
    int n = 0;
    for (const Bullet* b : free_)
        if (b->getBulletType() == type) ++n;
    return n;
}
