#include "mapobjects/Element.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "backgrounds/AmbiantManager.h"
#include "data/ObjectData.h"
#include "effects/Explosion.h"
#include "physics/ExplosiveSensor.h"
#include "physics/PhysicNode.h"
#include "player/PlayerCamera.h"
#include "progression/ScoreInfo.h"
#include "progression/Stat.h"
#include "progression/StatsManager.h"
#include "state/GameInfo.h"
#include "world/ExplosiveCarrier.h"

Element::Element(eng::Node* layer, b2World* world, const ElementData* data, Explosion* explosion)
    : data_(data), explosion_(explosion) {
    if (data_) {
        kind_ = data_->getType();
        id_ = data_->getId();
        life_ = data_->getLife();
    }
    sprite_ = data_ && !data_->getSkin().empty() ? eng::Sprite::createWithSpriteFrameName(data_->getSkin()) : nullptr;
    if (!sprite_) {
        sprite_ = eng::Sprite::create();
        sprite_->setContentSize(eng::Size(DEFAULT_SIZE, DEFAULT_SIZE));
    }
    sprite_->retain();
    if (layer) layer->addChild(sprite_, Z_ORDER);

    const eng::Size size = sprite_->getContentSize();
    // Whole pixels, and never a body too thin to collide.
    const int width = std::max(1, static_cast<int>(size.width));
    const int height = std::max(1, static_cast<int>(size.height));
    const bool transparent = isTransparent();
    body_ = PhysicNode::createBox(sprite_, world, data_ ? data_->getWeight() : 0.f, BODY_FRICTION, 0.f, true, this,
                                  width, height, COLLISION_ELEMENT,
                                  transparent ? MASK_ELEMENT_TRANSPARENT : MASK_ELEMENT, MAIN_FIXTURE,
                                  !transparent, false);
}

Element::~Element() {
    delete body_;
    if (sprite_) {
        sprite_->removeFromParent();
        sprite_->release();
    }
}

eng::Vec2 Element::bodyPosition() const { return body_ ? body_->getPosition() : eng::Vec2(); }

// --- pool ------------------------------------------------------------------------------------

void Element::init(float x, float y, const ObjectData* data) {
    if (auto* record = dynamic_cast<const ElementData*>(data)) data_ = record;
    if (sprite_) sprite_->setColor(AmbiantManager::getInstance()->getCurrentAmbiant()->getElementsColor());
    if (body_) {
        body_->setPosition(x, y);
        body_->setEnabled(false);  // on once the camera sees it
    }
    destroyed_ = false;
    recyclable_ = false;
    life_ = data_ ? data_->getLife() : 0;
}

void Element::update(float dt) {
    if (!body_) return;
    PlayerCamera* camera = PlayerCamera::getInstance();
    if (camera && !camera->isVisibleWithRect(bodyPosition(), visibilityRect_)) return;
    if (!body_->isEnabled() && !destroyed_) {
        body_->reset();
        body_->setEnabled(true);
        if (sprite_) sprite_->setVisible(true);
    } else {
        body_->update(dt);
    }
}

bool Element::canRespawn() {
    if (recyclable_) return true;
    PlayerCamera* camera = PlayerCamera::getInstance();
    return body_ && camera && camera->isOnLeft(bodyPosition(), respawnInterval_);
}

void Element::reset() {
    if (!body_) return;
    // Far out of the world, each at its own spot. Parked bodies are off: a parked element
    // must not stay an awake body falling for ever.
    const float x = -static_cast<float>(lrand48() % PARKING_SPREAD) - PARKING_OFFSET;
    const float y = -static_cast<float>(lrand48() % PARKING_SPREAD) - PARKING_OFFSET;
    body_->setPosition(x, y);
    body_->setEnabled(false);  // also stills it
    if (sprite_) sprite_->setVisible(false);  // shown again once on screen
}

void Element::setPosition(const eng::Vec2& position) {
    if (body_) body_->setPosition(position.x, position.y);
}

void Element::setActive(bool active) {
    if (body_) body_->setEnabled(active);
}

// --- contacts ----------------------------------------------------------------------------------

void Element::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    if (!other) return;
    const int type = other->getCollisionType();
    switch (type) {
        case COLLISION_PLAYER_BULLET:
        case COLLISION_ENEMY_BULLET:
            if (auto* carrier = dynamic_cast<ExplosiveCarrier*>(other)) {
                // A grenade's or rocket's body does nothing; its blast does.
                if (otherFixtureId == EXPLOSION_SENSOR_FIXTURE) checkExplosion(carrier->getSensor());
                return;
            }
            // One point per bullet, whatever the weapon; enemy bullets destroy without paying.
            if (handleBullet(ownFixtureId)) loseLifePoint(type == COLLISION_PLAYER_BULLET);
            return;
        case COLLISION_ENEMY:    // a kamikaze's blast
        case COLLISION_ELEMENT:  // an explosive's blast: how explosions chain
            if (otherFixtureId != EXPLOSION_SENSOR_FIXTURE) return;
            if (auto* carrier = dynamic_cast<ExplosiveCarrier*>(other)) checkExplosion(carrier->getSensor());
            return;
        case COLLISION_VEHICLE:
            // A point on every frame of contact.
            loseLifePoint(true);
            return;
        default:
            return;  // the hero only pushes it
    }
}

bool Element::handleBullet(int /*ownFixtureId*/) { return true; }

void Element::loseLifePoint(bool paysScore) {
    life_ -= 1;
    if (life_ > 0 || destroyed_) return;
    if (paysScore && data_) GameInfo::getInstance()->getScoreInfo()->addScore(data_->getScore(), false);
    destroy();
}

void Element::checkExplosion(ExplosiveSensor* sensor) {
    if (!sensor || sensor->getState() != ExplosiveSensor::STATE_EXPLODING || destroyed_ || !body_) return;
    const eng::Vec2 at = bodyPosition();
    const float power = sensor->getPower(at);
    if (!(power > 0.f)) return;  // out of reach (or a blast of no power)
    // Truncated towards 0; a blast can take any amount, and what is left never exceeds the life.
    const float left = static_cast<float>(life_) - power;
    if (left <= 0.f) {
        life_ = 0;
        destroy();
        return;
    }
    if (left < static_cast<float>(life_)) life_ = static_cast<int>(left);
    const eng::Vec2 centre = sensor->getPosition();
    // The angle between the two positions taken as vectors from the world's origin.
    const float a = std::atan2(std::fabs(centre.x * at.y - centre.y * at.x), centre.x * at.x + centre.y * at.y);
    body_->applyLinearImpulse(std::sin(a) * power * BLAST_PUSH, std::cos(a) * power * BLAST_PUSH);
}

void Element::throwDebris() {
    if (!explosion_ || !data_) return;
    const eng::Vec2 at = bodyPosition();
    explosion_->setTexture(data_->getSkin());
    explosion_->start(at.x, at.y, DEBRIS_AREA, DEBRIS_AREA, DEBRIS_PIECES);
}

void Element::destroy() {
    if (destroyed_) return;
    throwDebris();
    if (sprite_) sprite_->setVisible(false);
    if (body_) body_->setEnabled(false);
    destroyed_ = true;
    recyclable_ = true;
    incrementDestroyStat();
}

void Element::incrementDestroyStat() {
    if (auto* stat = dynamic_cast<DestroyElementStat*>(StatsManager::getInstance()->getStat(Stat::STAT_DESTROY_ELEMENT)))
        stat->increment(id_);
}
