#include "mapobjects/CollectableCoin.h"

#include <cstdlib>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "actions/ActionInterval.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "physics/PhysicNode.h"
#include "player/PlayerCamera.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"

CollectableCoin::CollectableCoin(eng::Node* layer, b2World* world) {
    if (eng::SpriteFrameCache::getInstance()->hasSpriteFrame(FRAME))
        sprite_ = eng::Sprite::createWithSpriteFrameName(FRAME);
    else
        eng::logWarning("coin frame %s is missing", FRAME);
    if (!sprite_) {
        sprite_ = eng::Sprite::create();
        sprite_->setContentSize(eng::Size(FALLBACK_SIZE, FALLBACK_SIZE));
    }
    sprite_->retain();
    if (layer) layer->addChild(sprite_, Z_ORDER);

    // Built as every body: touching everything; spawn gives it the coin's filter.
    physic_ = PhysicNode::createCircle(sprite_, world, 10.f, 0.1f, 0.1f, true, this, -1, MASK_ALL, MASK_ALL,
                                       MAIN_FIXTURE, true, false);

    // Built once: a launch runs it again instead of making a new one.
    pulse_ = eng::RepeatForever::create(eng::Sequence::createWithTwoActions(
        eng::ScaleTo::create(PULSE_TIME, PULSE_SCALE), eng::ScaleTo::create(PULSE_TIME, 1.f)));
    pulse_->retain();
    reset();
}

CollectableCoin::~CollectableCoin() {
    if (sprite_) sprite_->stopAllActions();
    if (pulse_) pulse_->release();
    delete physic_;
    if (sprite_) {
        sprite_->removeFromParent();
        sprite_->release();
    }
}

void CollectableCoin::spawn(const eng::Vec2& position) {
    sprite_->setVisible(true);
    sprite_->setRotation(0.f);
    physic_->setEnabled(true);
    physic_->setCollisionFilter(CATEGORY, MASK);
    physic_->setPosition(position.x, position.y);

    sprite_->stopAllActions();
    sprite_->setScale(1.f);
    sprite_->runAction(pulse_);

    const long r1 = lrand48() % 200;
    const long r2 = lrand48() % 100;
    const long r3 = lrand48() % 20;
    physic_->applyLinearImpulse(static_cast<float>(r1 - 100), static_cast<float>(r2 + 100));
    physic_->applyAngularForce(static_cast<float>(r3 - 10) / 20.f);
}

void CollectableCoin::update(float dt) {
    PlayerCamera* camera = PlayerCamera::getInstance();
    if (camera && !camera->isVisibleWithRect(getBodyPosition(), visibility_)) {
        reset();  // lost: it fell into a hole or was left behind
        return;
    }
    physic_->update(dt);
}

void CollectableCoin::reset() {
    sprite_->setVisible(false);
    sprite_->stopAllActions();
    sprite_->setScale(1.f);
    physic_->setEnabled(false);
}

bool CollectableCoin::isActive() const { return sprite_->isVisible(); }

eng::Vec2 CollectableCoin::getBodyPosition() const {
    const b2Vec2& p = physic_->getBody()->GetPosition();
    return eng::Vec2(p.x * PhysicNode::PTM_RATIO, p.y * PhysicNode::PTM_RATIO);
}

void CollectableCoin::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    (void)ownFixtureId;
    (void)otherFixtureId;
    // Put away first: a second contact of the same frame finds the coin inactive and pays nothing.
    if (!other || !isActive() || other->getCollisionType() != COLLISION_PLAYER) return;
    reset();
    CoinsInfo* coins = GameInfo::getInstance()->getCoinsInfo();
    coins->addCoins(1);  // the HUD hears of it through COINS_BALANCE
    // Saved at once: a run may end with the process (a quit, a kill) instead of a game over,
    // and a coin is rare enough that one write each costs nothing that shows.
    coins->saveCoins();
    ++RunStats::get().coinsCollected;
}
