#include "effects/SkeletonParticle.h"

#include <cmath>
#include <cstdlib>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "Atlas.h"
#include "physics/PhysicNode.h"

namespace {
constexpr float kPi = 3.14159f;

/// A random integer 0 .. n-1 (0 when n is not positive).
int randomBelow(int n) { return n > 0 ? static_cast<int>(lrand48() % n) : 0; }

uint8_t toByte(float v) { return static_cast<uint8_t>(eng::clampf(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

SkeletonParticle::SkeletonParticle(float lifeTime, eng::Node* layer, b2World* world) : PhysicParticle(lifeTime) {
    // The one sprite of this piece: empty and hidden until a burst gives it a picture.
    sprite_ = eng::Sprite::create();
    if (sprite_) {
        sprite_->retain();
        sprite_->setVisible(false);
        if (layer) layer->addChild(sprite_, Z_ORDER);
    }
    body_ = PhysicNode::createBox(nullptr, world, DENSITY, FRICTION, RESTITUTION, true, this, BODY_SIZE, BODY_SIZE,
                                  COLLISION_DEBRIS, MASK_NONE, 0, true, false);
    if (body_) {
        body_->setSprite(sprite_);
        body_->setEnabled(false);
    }
}

SkeletonParticle::~SkeletonParticle() {
    if (sprite_) {
        sprite_->removeFromParent();
        sprite_->release();
        sprite_ = nullptr;
    }
    if (body_) body_->setSprite(nullptr);
}

void SkeletonParticle::update(float dt) { PhysicParticle::update(dt); }

void SkeletonParticle::collided(int /*ownFixtureId*/, Collider* /*other*/, int /*otherFixtureId*/) {}

void SkeletonParticle::setCollideWithGround(bool flag) {
    const unsigned short mask = flag ? static_cast<unsigned short>(COLLISION_GROUND) : MASK_NONE;
    if (body_) body_->setCollisionFilter(COLLISION_DEBRIS, mask);
}

void SkeletonParticle::setPicture(const skel::AtlasRegion& region, const eng::BlendFunc& blend,
                                  const eng::Color4F& color) {
    if (!sprite_) return;
    sprite_->setTexture(region.texture);
    // The rectangle as drawn; a region stored turned spans height × width in the page,
    // which the sprite reads the same way as the skeleton's renderer does.
    const eng::Size drawn(static_cast<float>(region.width), static_cast<float>(region.height));
    sprite_->setTextureRect(eng::Rect(static_cast<float>(region.x), static_cast<float>(region.y), drawn.width,
                                      drawn.height),
                            region.rotate, drawn);
    sprite_->setBlendFunc(blend);
    sprite_->setColor(eng::Color3B(toByte(color.r), toByte(color.g), toByte(color.b)));
    sprite_->setOpacity(toByte(color.a));
    sprite_->setScale(1.f, 1.f);
    hasPicture_ = region.texture != nullptr && region.width > 0 && region.height > 0;
}

void SkeletonParticle::clearPicture() {
    hasPicture_ = false;
    hasPose_ = false;
    if (sprite_) sprite_->setVisible(false);
}

void SkeletonParticle::setPose(const eng::Vec2& centre, float radians, float scaleX, float scaleY) {
    hasPose_ = true;
    poseCentre_ = centre;
    poseRadians_ = radians;
    if (sprite_) sprite_->setScale(scaleX, scaleY);
}

void SkeletonParticle::activate(float x, float y, int width, int height) {
    if (!body_) return;
    b2Body* body = body_->getBody();
    if (hasPose_) {
        // Where the skeleton showed the piece, turned as it was.
        body->SetTransform(b2Vec2(poseCentre_.x * PhysicNode::MTP_RATIO, poseCentre_.y * PhysicNode::MTP_RATIO),
                           poseRadians_);
        hasPose_ = false;
    } else {
        const float r1 = static_cast<float>(randomBelow(width));
        const float r2 = static_cast<float>(randomBelow(height));
        body_->setPosition(x - static_cast<float>(width / 2) + r1, y - static_cast<float>(height / 2) + r2);
    }
    body_->setEnabled(true);
    if (sprite_) sprite_->setVisible(hasPicture_);

    // theta in (shoot angle - 110) .. (shoot angle - 71) degrees, launched along
    // (cos theta, -sin theta): a 40° cone around the shoot angle. One strength for both
    // axes, so that the piece leaves inside the cone.
    const float theta =
        (shootAngle_ - CONE_START + static_cast<float>(randomBelow(CONE_RANDOM))) / 180.f * kPi;
    const float strength = (static_cast<float>(randomBelow(IMPULSE_RANDOM)) + IMPULSE_BASE) / IMPULSE_DIVISOR;
    body_->applyLinearImpulse(strength * std::cos(theta), -std::sin(theta) * strength);
    const float r6 = static_cast<float>(randomBelow(SPIN_RANDOM));
    body_->applyAngularForce((r6 - SPIN_RANDOM / 2) / SPIN_DIVISOR);

    PhysicParticle::activate(x, y, width, height);
    body_->update(0.f);  // the sprite is where the body is from the first frame
}

void SkeletonParticle::deactivate() { PhysicParticle::deactivate(); }
