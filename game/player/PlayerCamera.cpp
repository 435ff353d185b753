/*
 * Steers the world layer with a damped spring and derives the visible range from where the layer
 * stands. Creation registers the camera as the instance and loads the spring values; step then
 * needs both a layer and a followed node, or it returns at once. Shakes and spring meet in
 * velocity_: shakeScreen adds one kick and queues another, while step fires the due kicks, adds
 * the spring force, moves the layer and only then damps the velocity.
 */
#include "player/PlayerCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "2d/Node.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "effects/ReducedFlash.h"
#include "world/WorldHero.h"

namespace {
PlayerCamera* g_instance = nullptr;
}

PlayerCamera* PlayerCamera::create(eng::Node* followed, const eng::Rect& rect) {
    PlayerCamera* c = new PlayerCamera();
    if (c->initCamera(followed, dynamic_cast<WorldHero*>(followed), rect)) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

PlayerCamera* PlayerCamera::create(WorldHero* hero, const eng::Rect& rect) {
    PlayerCamera* c = new PlayerCamera();
    if (hero && c->initCamera(hero->getHeroNode(), hero, rect)) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

PlayerCamera* PlayerCamera::getInstance() { return g_instance; }

bool PlayerCamera::initCamera(eng::Node* followed, WorldHero* hero, const eng::Rect& rect) {
    if (!initWithTarget(followed, rect)) return false;
    hero_ = hero;
    g_instance = this;
    setOffset();
    return true;
}

PlayerCamera::~PlayerCamera() {
    // A newer camera may already hold the pointer, and it must stay registered when an older one
    // is freed.
    if (g_instance == this) g_instance = nullptr;
}

// The clone becomes the instance. The values create loads are overwritten with this camera's, and
// hero_ is copied because create's cast yields null when the followed node is not itself a
// WorldHero. Velocity and waiting kicks are not carried over.
PlayerCamera* PlayerCamera::clone() const {
    PlayerCamera* c = create(followedNode_, worldRect_);
    if (c) {
        c->hero_ = hero_;
        c->offset_ = offset_;
        c->setParameters(friction_, forceCoef_, shakeMultiplier_, fallingFactor_);
    }
    return c;
}

void PlayerCamera::setOffset() {
    const GameplayData* g = Gamedata::getInstance()->getGameplayData();
    if (!g) {
        eng::logWarning("camera: no gameplay data, default spring");
        return;
    }
    offset_ = g->getOffset();
    setParameters(g->getFriction(), g->getDistanceForceCoef(), g->getScreenshakeForce(), g->getFallingFactorY());
}

void PlayerCamera::setParameters(float friction, float forceCoef, float shakeForce, float fallingFactor) {
    friction_ = friction;
    forceCoef_ = forceCoef;
    shakeMultiplier_ = shakeForce;
    fallingFactor_ = fallingFactor;
}

void PlayerCamera::startWithTarget(eng::Node* target) { Follow::startWithTarget(target); }

float PlayerCamera::heroY() const { return followedNode_ ? followedNode_->getPositionY() : 0.f; }

eng::Vec2 PlayerCamera::forceToDistance(const eng::Vec2& from, const eng::Vec2& to) const {
    float dx = to.x - from.x;
    float dy = to.y - from.y;
    float distance = std::sqrt(dx * dx + dy * dy);
    // Direction as an angle from straight up (x = sin, y = cos), the game's convention.
    float angle = std::atan2(dx, dy);
    return eng::Vec2(std::sin(angle), std::cos(angle)) * (distance * forceCoef_);
}

void PlayerCamera::step(float dt) {
    if (!target_ || !followedNode_) return;

    // Second kicks of earlier shakes that are due now.
    for (int i = 0; i < pendingCount_;) {
        pending_[i] -= dt;
        if (pending_[i] <= 0.f) {
            // The last timer fills the freed slot and i stays put, so the moved timer is still
            // counted down in this step.
            pending_[i] = pending_[--pendingCount_];
            doShakeScreen();
        } else {
            ++i;
        }
    }

    stepTarget_ = target_->getPosition();
    float vy = hero_ ? hero_->getHeroSpeedY() : 0.f;
    // Falling at -10 m/s with factor 2 raises the layer by 20 pixels, showing more of what lies
    // below. The spring starts from the shifted position, so the shift acts in this same step.
    if (vy < FALLING_SPEED) stepTarget_.y -= vy * fallingFactor_;

    // The layer position that brings the hero to the screen centre plus the offset: half width
    // 400, no offset and hero x 1000 give -600. From a layer at -500 the force is +100 ×
    // stiffness, and subtracting the velocity moves the layer towards -600.
    eng::Vec2 desired = halfScreenSize_ + offset_ - followedNode_->getPosition();
    force_ = forceToDistance(desired, stepTarget_);
    velocity_ += force_;
    eng::Vec2 next = stepTarget_ - velocity_ * dt;
    target_->setPosition(eng::Vec2(next.x, std::min(next.y, 0.f)));
    velocity_ *= friction_;
}

void PlayerCamera::reset() {
    if (target_ && followedNode_) target_->setPosition(followedNode_->getPosition());
}

void PlayerCamera::shakeScreen(float force) {
    // Both kicks at half strength for players who asked for fewer flashes and shakes.
    shakeForce_ = ReducedFlash::shakeForce(force);
    doShakeScreen();
    if (pendingCount_ < MAX_PENDING_SHAKES) pending_[pendingCount_++] = SHAKE_INTERVAL;
}

void PlayerCamera::doShakeScreen() {
    float degrees = (float)(lrand48() % 360);
    float a = degrees * 3.14159f / 180.f;
    force_ = eng::Vec2(std::sin(a), std::cos(a)) * (shakeMultiplier_ * shakeForce_);
    velocity_ += force_;
}

// --- visibility ---------------------------------------------------------------

CameraView PlayerCamera::getView() const {
    const eng::Vec2 L = target_ ? target_->getPosition() : eng::Vec2();
    const float hero = heroY();
    CameraView v;
    v.left = -halfScreenSize_.x - offset_.x - L.x;
    v.right = 1.2f * halfScreenSize_.x - offset_.x - L.x;
    // The farther of the layer's edge and the hero's wins, so the hero's surroundings count while
    // the layer lags. Half height 300, no offset, layer y -500 and hero y 1000 give top max(860,
    // 1300) = 1300 and bottom min(200, 700) = 200.
    v.top = std::max(1.2f * halfScreenSize_.y - offset_.y - L.y, halfScreenSize_.y - offset_.y + hero);
    v.bottom = std::min(-halfScreenSize_.y - offset_.y - L.y, -halfScreenSize_.y - offset_.y + hero);
    return v;
}

// Every test below adds its margin to the edge of the same view, as CameraView does.
float PlayerCamera::getLeft(float x) const { return getView().left + x; }

float PlayerCamera::getRight(float x) const { return getView().right + x; }

float PlayerCamera::getTop(float y) const { return getView().top + y; }

float PlayerCamera::getBottom(float y) const { return getView().bottom + y; }

bool PlayerCamera::isVisible(const eng::Vec2& p, const eng::Vec2& size) const { return getView().isVisible(p, size); }

bool PlayerCamera::isVisibleWithRect(const eng::Vec2& p, const eng::Rect& r) const {
    return p.x >= getLeft(r.getMinX()) && p.x <= getRight(r.getMaxX()) && p.y >= getBottom(r.getMinY()) &&
           p.y <= getTop(r.getMaxY());
}

bool PlayerCamera::isOnLeft(const eng::Vec2& p, const eng::Vec2& size) const { return p.x < getLeft(-size.x); }

bool PlayerCamera::isOnRight(const eng::Vec2& p, const eng::Vec2& size) const { return p.x > getRight(size.x); }

bool PlayerCamera::isOnRightWithInterval(const eng::Vec2& p, float interval) const {
    return getRight(0.f) < p.x && p.x < getRight(interval);
}
