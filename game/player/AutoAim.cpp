/*
 * Each frame, update first makes the crosshair follow the last target and pulse, then counts
 * frames until search picks a new target. search sets an aim point, lets the virtual doAim shift
 * it, and only then turns it into the shoot angle, so a subclass bends the shot by moving the
 * point. The target stays a plain pointer between searches and hasTarget dereferences it, so an
 * enemy must not be freed while an aim still holds it.
 */
#include "player/AutoAim.h"

#include <cmath>
#include <cstdlib>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "base/Log.h"
#include "enemies/EnnemisPool.h"
#include "enemies/Ennemy.h"
#include "physics/PhysicNode.h"
#include "player/PlayerCamera.h"

namespace {
// Straight ahead, radians: where the gun points before any search (as atan2 gives it
// for the point ahead at muzzle height).
constexpr float STRAIGHT_AHEAD = 3.14159265f / 2.f;

const std::vector<Ennemy*>& noEnemies() {
    static const std::vector<Ennemy*> none;
    return none;
}
}  // namespace

AutoAim::AutoAim(eng::Node* layer, b2World* /*world*/, bool spread)
    : shootAngle_(STRAIGHT_AHEAD), spread_(spread), layer_(layer) {
    crosshairName_.reserve(48);
    setDefaultCrosshair();
    reset();
}

AutoAim::~AutoAim() {
    if (crosshair_) {
        crosshair_->removeFromParent();
        crosshair_->release();
    }
}

void AutoAim::setCrosshair(const std::string& frameName) {
    // After a missing frame the name is kept but the sprite is null, so asking for the same name
    // tries again.
    if (crosshair_ && frameName == crosshairName_) return;
    if (crosshair_) {
        crosshair_->removeFromParent();
        crosshair_->release();
        crosshair_ = nullptr;
    }
    crosshairName_ = frameName;
    crosshair_ = eng::Sprite::createWithSpriteFrameName(frameName);
    if (!crosshair_) {
        eng::logWarning("crosshair frame \"%s\" is not in the sprite sheets: the aim shows no crosshair",
                        frameName.c_str());
        return;
    }
    // The aim's own reference, paired with the release() calls above and in the destructor; it is
    // taken even when there is no layer to hold the sprite.
    crosshair_->retain();
    crosshair_->setVisible(false);
    crosshair_->setScale(crosshairScale_);
    if (layer_) layer_->addChild(crosshair_, CROSSHAIR_Z);
}

void AutoAim::setDefaultCrosshair() { setCrosshair(DEFAULT_CROSSHAIR); }

// The shoot angle and aim point are left as they were, so the gun keeps its last direction until
// the next search.
void AutoAim::reset() {
    crosshairScale_ = 1.f;
    pulseDirection_ = 1.f;
    if (crosshair_) {
        crosshair_->setVisible(false);
        crosshair_->setScale(crosshairScale_);
    }
    searchCounter_ = 0;
    target_ = nullptr;
}

bool AutoAim::hasTarget() const { return target_ && target_->isAlive(); }

void AutoAim::update(float dt, bool hasWeapon, float gunYOffset, PhysicNode* body, EnnemisPool* pool) {
    update(dt, hasWeapon, gunYOffset, body, pool ? pool->getEnnemis() : noEnemies());
}

void AutoAim::update(float dt, bool hasWeapon, float gunYOffset, PhysicNode* body,
                     const std::vector<Ennemy*>& enemies) {
    // The crosshair stays on a living target between searches.
    if (crosshair_) {
        if (hasTarget()) {
            crosshair_->setPosition(target_->getRealPosition());
            crosshair_->setVisible(true);
        } else {
            crosshair_->setVisible(false);
        }
    }

    // It pulses between about PULSE_MIN and PULSE_MAX.
    crosshairScale_ += (pulseDirection_ > 0.f ? 1.f : -1.f) * dt * PULSE_SPEED;
    if (crosshair_) crosshair_->setScale(crosshairScale_);
    // The direction is set, not flipped, so a long frame that overshoots a limit still turns back.
    if (crosshairScale_ <= PULSE_MIN)
        pulseDirection_ = 1.f;
    else if (crosshairScale_ >= PULSE_MAX)
        pulseDirection_ = -1.f;

    if (!hasWeapon || !body) return;
    // The counter climbs from 0 to 5 over five frames and the sixth searches; frames without a
    // weapon or body do not count.
    if (searchCounter_ <= SEARCH_WAIT) {
        ++searchCounter_;
        return;
    }
    searchCounter_ = 0;
    search(gunYOffset, body, enemies);
}

void AutoAim::search(float gunYOffset, PhysicNode* body, const std::vector<Ennemy*>& enemies) {
    const eng::Vec2 from = body->getPosition();  // a copy: the node's position is scratch
    const eng::Vec2 muzzle(from.x, from.y + gunYOffset);
    aimPoint_ = eng::Vec2(from.x + DEFAULT_AIM_DISTANCE, muzzle.y);
    float best = MAX_DISTANCE_SCREENS * eng::Director::getInstance()->getVisibleSize().width;
    target_ = nullptr;
    const PlayerCamera* camera = PlayerCamera::getInstance();
    const eng::Vec2 pointSize(0.f, 0.f);

    for (Ennemy* enemy : enemies) {
        if (!enemy || !enemy->isAlive()) continue;
        const eng::Vec2 at = enemy->getRealPosition();
        if (at.x <= from.x) continue;  // only enemies ahead
        const float distance = at.distance(from);
        // Strictly nearer: at equal distance the earlier enemy stays.
        if (!(distance < best)) continue;
        if (camera && !camera->isVisible(at, pointSize)) continue;
        // One sensor serves every ray, so it is reset before each. The ray comes last, after the
        // cheaper tests, and a blocked enemy leaves best untouched for those behind it.
        sight_.reset();
        body->rayCast(from, at, &sight_);
        if (!sight_.meetCondition()) continue;
        aimPoint_ = at;
        best = distance;
        target_ = enemy;
    }

    // Placed before doAim, so the crosshair sits on the enemy and not on a lifted aim point.
    if (target_ && crosshair_) {
        crosshair_->setPosition(aimPoint_);
        crosshair_->setVisible(true);
    }
    doAim(target_ != nullptr, target_ ? best : 0.f);

    // x comes first because the angle is measured from straight up: 300 right and 300 above the
    // muzzle gives pi/4.
    shootAngle_ = std::atan2(aimPoint_.x - muzzle.x, aimPoint_.y - muzzle.y);
    if (spread_) {
        // Drawn once per search, so shots fired before the next one share the same deviation.
        const long k = lrand48() % SPREAD_STEPS;
        shootAngle_ += static_cast<float>(k) / 180.f * PI - SPREAD_OFFSET;
    }
}

void AutoAim::doAim(bool /*hasTarget*/, float /*distance*/) {}

GrenadeLauncherAutoAim::GrenadeLauncherAutoAim(eng::Node* layer, b2World* world) : AutoAim(layer, world, false) {}

void GrenadeLauncherAutoAim::doAim(bool hasTarget, float distance) {
    // Only a target far away is lobbed at; with none the launcher fires at the point ahead.
    if (hasTarget && distance > FAR_DISTANCE) aimPoint_.y += LOB_RISE;
}
