/*
 * Flies the title helicopter through states held in two places: player_ and whether the body is
 * enabled. While player_ is set, each update puts the body at the hero's position plus a fixed
 * offset. Once leaveScreen clears it, updates push the body away until the camera test fails;
 * after that they return early until reset enables the body again.
 */
#include "ui/TitleCopter.h"

#include "SkeletonNode.h"
#include "physics/PhysicNode.h"
#include "player/Player.h"
#include "player/PlayerCamera.h"

namespace {
const std::string kLoop = "loop";
const std::string kOut = "out";
}  // namespace

TitleCopter::TitleCopter(eng::Node* parent, b2World* world)
    : SpineEntity("rotorik", parent, world, 0.1f, 45, 10.f, 0.1f, 0.1f, 0.f, 0.f, true, 0.f, 0.f, nullptr, 0) {
    physic_->enableGravity(false);
    physic_->setCollisionFilter(COLLISION_NONE, MASK_TITLE_COPTER);
}

void TitleCopter::reset(Player* player) {
    physic_->reset();
    physic_->setEnabled(true);
    skeleton_->setVisible(true);
    player_ = player;
    if (player_) {
        const eng::Vec2& at = player_->getPosition();
        physic_->setPosition(at.x + PLAYER_OFFSET_X, at.y);
    }
    displayAnimation(0, kLoop, true);
}

void TitleCopter::leaveScreen() {
    player_ = nullptr;
    displayAnimation(0, kOut, true);
}

void TitleCopter::update(float dt) {
    if (!player_) {
        if (!physic_->isEnabled()) return;  // parked
        PlayerCamera* camera = PlayerCamera::getInstance();
        // Without a camera this test is skipped, so the helicopter flies on and is not parked.
        if (camera && !camera->isVisibleWithRect(getPosition(), visibilityRect_)) {
            physic_->setEnabled(false);
            skeleton_->setVisible(false);
            return;
        }
    }
    if (player_) {
        // The demo moves the hero; the helicopter moves with him and bobs with him.
        const eng::Vec2& at = player_->getPosition();
        // Set directly rather than by impulse, so it cannot lag behind him.
        physic_->setPosition(at.x + PLAYER_OFFSET_X, at.y);
    } else {
        physic_->applyLinearImpulse(LEAVE_IMPULSE_X, LEAVE_IMPULSE_Y);
        physic_->setMaxSpeed(MAX_LEAVE_SPEED, -1.f);
    }
    SpineEntity::update(dt);
}

void TitleCopter::collided(int, Collider*, int) {}
