#include "effects/BloodParticle.h"

#include <cmath>
#include <cstdlib>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "physics/PhysicNode.h"
#include "world/GroundTile.h"

namespace {
/// Side of the plain square shown when a drop's picture is missing, pixels.
constexpr float FALLBACK_SIZE = 4.f;
constexpr float PI = 3.14159f;

/// A random integer 0 .. n - 1, or 0 when there is no room to draw in.
int randomBelow(int n) { return n > 0 ? static_cast<int>(lrand48() % n) : 0; }

/// Where the body itself is, pixels (its sprite may lag a frame behind, or have stuck).
eng::Vec2 bodyPosition(const PhysicNode* node) {
    const b2Vec2& p = node->getBody()->GetPosition();
    return eng::Vec2(p.x * PhysicNode::PTM_RATIO, p.y * PhysicNode::PTM_RATIO);
}
}  // namespace

const char* const BloodParticle::FRAMES[FRAME_COUNT] = {
    "blood/BloodSplat1.png", "blood/BloodSplat2.png", "blood/BloodSplat3.png",
    "blood/blood_01.png",    "blood/blood_02.png",    "blood/blood_03.png",
    "blood/blood_04.png",    "blood/blood_05.png",    "blood/blood_06.png",
};

BloodParticle::BloodParticle(float lifeTime, eng::Node* layer, b2World* world) : PhysicParticle(lifeTime) {
    frameName_ = FRAMES[randomBelow(FRAME_COUNT)];
    if (eng::SpriteFrameCache::getInstance()->hasSpriteFrame(frameName_))
        sprite_ = eng::Sprite::createWithSpriteFrameName(frameName_);
    else
        ENG_LOG_REPEATED_WARNING("blood frame %s is missing", frameName_.c_str());
    if (!sprite_) {
        sprite_ = eng::Sprite::create();
        sprite_->setContentSize(eng::Size(FALLBACK_SIZE, FALLBACK_SIZE));
    }
    sprite_->retain();
    sprite_->setVisible(false);
    if (layer) layer->addChild(sprite_, Z_ORDER);

    // The body only finds the ground: a pixel-sized box that does not turn.
    body_ = PhysicNode::createBox(sprite_, world, 5.f, 0.1f, 0.1f, true, this, 1, 1, COLLISION_DEBRIS,
                                  MASK_DEBRIS, MAIN_FIXTURE, false, false);
    if (body_) {
        body_->setEnabled(false);
        body_->setPosition(PARKED_AT, PARKED_AT);
    }
}

BloodParticle::~BloodParticle() {
    sprite_->removeFromParent();
    sprite_->release();
}

bool BloodParticle::isSplat() const { return sprite_->isVisible() && available(); }

void BloodParticle::update(float dt) {
    if (body_ && body_->isEnabled()) lastPosition_ = bodyPosition(body_);
    PhysicParticle::update(dt);
}

void BloodParticle::activate(float x, float y, int width, int height) {
    if (!body_) return;
    // Across first, then down: two draws in one call's arguments would come in the
    // order each compiler picks, and a run would not be the same on every platform.
    const int across = randomBelow(width);
    const int down = randomBelow(height);
    body_->setPosition(x - static_cast<float>(width / 2) + static_cast<float>(across),
                       y - static_cast<float>(height / 2) + static_cast<float>(down));
    lastPosition_ = bodyPosition(body_);
    body_->setEnabled(true);
    sprite_->setVisible(true);

    // One speed along a direction of the cone, so every drop flies inside it.
    const int spread = randomBelow(2 * CONE_HALF_ANGLE);
    const float theta = (shootAngle_ - 90.f - static_cast<float>(CONE_HALF_ANGLE) + static_cast<float>(spread)) /
                        180.f * PI;
    const float impulse = static_cast<float>(SPEED_MIN + randomBelow(SPEED_RANGE)) / IMPULSE_DIVISOR;
    body_->applyLinearImpulse(impulse * std::cos(theta), -std::sin(theta) * impulse);

    sprite_->setScale(1.f + static_cast<float>(randomBelow(SCALE_STEPS)) / static_cast<float>(SCALE_STEPS));
    PhysicParticle::activate(x, y, width, height);
}

void BloodParticle::collided(int /*ownFixtureId*/, Collider* other, int /*otherFixtureId*/) {
    if (!other || other->getCollisionType() != COLLISION_GROUND) return;
    // A drop touching two blocks in one step sticks to the first only; a splat moves no more.
    if (!body_ || !body_->isEnabled()) return;
    lastPosition_ = bodyPosition(body_);

    // Towards the block's centre; a ground without a position of its own lies below.
    eng::Vec2 towards(0.f, -1.f);
    if (auto* tile = dynamic_cast<GroundTile*>(other)) {
        const eng::Vec2 d = tile->getPosition() - lastPosition_;
        if (d.lengthSquared() > 0.f) towards = d.getNormalized();
    }
    const float g = std::atan2(towards.x, towards.y);
    const float push = sprite_->getContentSize().width * sprite_->getScale();
    sprite_->setPosition(eng::Vec2(lastPosition_.x + std::sin(g) * push, lastPosition_.y + std::cos(g) * push));

    // Off and still, but shown: the splat neither ages nor moves, and is free for new blood.
    body_->setEnabled(false);
}
