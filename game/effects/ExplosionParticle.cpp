#include "effects/ExplosionParticle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "2d/Node.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "physics/Collider.h"
#include "physics/PhysicNode.h"

namespace {
constexpr float PI = 3.14159f;

/// A random integer 0 .. n - 1; 0 when there is no such integer (n <= 0), drawing nothing.
int randomBelow(int n) { return n > 0 ? static_cast<int>(lrand48() % n) : 0; }

/// Whole pixels of a frame's side (a frame of a broken sheet may have any float).
int wholePixels(float side) { return side >= 1.f ? static_cast<int>(side) : 0; }
}  // namespace

ExplosionParticle::ExplosionParticle(eng::Node* layer, b2World* world, eng::SpriteFrame* frame,
                                     eng::ParticleSystem* smoke)
    : PhysicParticle(LIFE_TIME), smoke_(smoke) {
    sprite_ = frame ? eng::Sprite::createWithSpriteFrame(frame) : eng::Sprite::create();
    if (!sprite_) sprite_ = eng::Sprite::create();
    sprite_->retain();
    if (frame) {
        frameRect_ = frame->getRect();
        frameRotated_ = frame->isRotated();
        frameTexture_ = frame->getTexture();
    }
    sprite_->setVisible(false);
    if (layer) layer->addChild(sprite_, CHIP_Z);

    // At least a pixel a side: a chip of a tiny frame still needs a body to bounce on.
    const int side = std::max(1, static_cast<int>(sprite_->getContentSize().width * BODY_SHARE));
    body_ = PhysicNode::createBox(sprite_, world, 10.f, 0.3f, 0.2f, true, nullptr, side, side,
                                  Collider::COLLISION_DEBRIS, Collider::COLLISION_GROUND, 0, true, false);
    if (body_) body_->setEnabled(false);
}

ExplosionParticle::~ExplosionParticle() {
    if (smoke_) {
        smoke_->removeFromParent();
        smoke_->release();
    }
    sprite_->removeFromParent();
    sprite_->release();
}

void ExplosionParticle::setTexture(const std::string& frameName) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    if (cache->hasSpriteFrame(frameName)) setTexture(cache->getSpriteFrameByName(frameName));
}

void ExplosionParticle::setTexture(eng::SpriteFrame* frame) {
    if (!frame || isCutFrom(frame)) return;
    sprite_->setSpriteFrame(frame);
    frameRect_ = frame->getRect();
    frameRotated_ = frame->isRotated();
    frameTexture_ = frame->getTexture();
}

bool ExplosionParticle::isCutFrom(const eng::SpriteFrame* frame) const {
    return frame && frame->getTexture() == frameTexture_ && frame->getRect() == frameRect_ &&
           frame->isRotated() == frameRotated_;
}

eng::Rect ExplosionParticle::cutChip(const eng::Rect& frame, bool rotated, int side) {
    const int width = wholePixels(frame.size.width), height = wholePixels(frame.size.height);
    const int chip = std::max(0, std::min(side, std::min(width, height)));
    if (chip == 0) return eng::Rect(frame.origin.x, frame.origin.y, 0.f, 0.f);  // nothing to cut
    // A turned frame lies across the texture with its sides swapped: the offsets are drawn
    // in the texture's own directions, inside what the frame covers there.
    const int across = rotated ? height : width, down = rotated ? width : height;
    const int dx = across > chip ? randomBelow(across - chip) : 0;
    const int dy = down > chip ? randomBelow(down - chip) : 0;
    return eng::Rect(frame.origin.x + (float)dx, frame.origin.y + (float)dy, (float)chip, (float)chip);
}

void ExplosionParticle::activate(float x, float y, int width, int height) {
    if (!body_) return;
    // A random point of the rectangle; an empty rectangle is its centre.
    const int r1 = randomBelow(width), r2 = randomBelow(height);
    body_->setPosition(x - (float)(width / 2) + (float)r1, y - (float)(height / 2) + (float)r2);
    body_->setEnabled(true);
    sprite_->setVisible(true);

    // Any direction of the upper half plane.
    angle_ = (float)randomBelow(180) / 180.f * PI;
    const int r3 = randomBelow(10), r4 = randomBelow(10);
    body_->applyLinearImpulse((float)(r3 + 10) * std::cos(angle_), (float)(r4 + 10) * std::sin(angle_));

    const int side = MIN_CHIP + randomBelow(CHIP_RANGE);
    const eng::Rect chip = cutChip(frameRect_, frameRotated_, side);
    sprite_->setTextureRect(chip, frameRotated_, chip.size);

    PhysicParticle::activate(x, y, width, height);

    if (smoke_) {
        smoke_->setPosition(body_->getPosition());
        smoke_->setAngle(angle_ / PI * 180.f);
        smoke_->resetSystem();
    }
}

void ExplosionParticle::update(float dt) {
    PhysicParticle::update(dt);
    if (smoke_ && body_ && body_->isEnabled()) smoke_->setPosition(body_->getPosition());
}

void ExplosionParticle::deactivate() {
    PhysicParticle::deactivate();
    if (smoke_) smoke_->stopSystem();
}
