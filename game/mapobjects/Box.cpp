/*
 * Runs a crate through its cycle of placement, waiting, falling and parking. Placement sets
 * position, skin and kind and marks the crate active with its body off; the frame update then
 * switches the body by what the camera sees. A touch by the hero or his vehicle parks it again
 * through reset, and canRespawn tells when a crate that was not taken has been left behind.
 */
#include "mapobjects/Box.h"

#include "SkeletonNode.h"
#include "app/RunStats.h"
#include "backgrounds/AmbiantManager.h"
#include "base/Log.h"
#include "data/ObjectData.h"
#include "physics/PhysicNode.h"
#include "player/PlayerCamera.h"

namespace {
// The weapon each weapon crate gives, by kind from BOX_GUN on: names of the player data's weapons.
const std::string kWeaponNames[] = {"gun", "kalash", "pompe", "gatline", "grenadelauncher", "rocket"};
constexpr int kWeaponKinds = static_cast<int>(sizeof(kWeaponNames) / sizeof(kWeaponNames[0]));
// With six names, 305 + 6 - 1 = 310: adding a crate kind or a name without the other stops the
// build.
static_assert(Box::BOX_GUN + kWeaponKinds - 1 == Box::BOX_ROCKET, "one weapon name per weapon crate");
}  // namespace

Box::Box(const std::string& skeletonName, eng::Node* layer, b2World* world, int kind)
    : SpineEntity(skeletonName, layer, world, SKELETON_SCALE, BODY_DIAMETER, BODY_DENSITY, BODY_FRICTION, 0.f, 0.f,
                  0.f, true, 0.f, 0.f, nullptr, Z_ORDER),
      kind_(kind) {
    if (physic_) physic_->setCollisionFilter(COLLISION_BOX, MASK_BOX);
    if (kind_ == BOX_AMMO) skeleton_->setSkin(SKIN_AMMO);
    displayAnimation(0, ANIME_IDLE, true);
}

Box::~Box() = default;

const std::string* Box::weaponName(int kind) {
    if (kind < BOX_GUN || kind > BOX_ROCKET) return nullptr;
    // Kind 307 gives index 2, "pompe"; the range check above keeps the index within the array.
    return &kWeaponNames[kind - BOX_GUN];
}

void Box::wearSkin(const ObjectData& data) {
    skel::Skeleton* skeleton = skeleton_->getSkeleton();
    if (!skeleton) return;  // no skeleton file: nothing to dress
    // A skin already worn is not set again. An empty name is let through to the fallback below,
    // even when the worn name is empty too.
    if (skeleton_->getSkinName() == data.getSkin() && !data.getSkin().empty()) return;
    if (data.getSkin().empty() || !skeleton->setSkin(data.getSkin())) {
        ENG_LOG_REPEATED_WARNING("boxes record %d: skin \"%s\" is not in the crate's skeleton, the default skin shows",
                                 data.getId(), data.getSkin().c_str());
        skeleton->setSkin("");
    }
}

void Box::init(float x, float y, const ObjectData* data) {
    if (physic_) {
        physic_->setPosition(x, y);
        physic_->reset();
        physic_->setEnabled(false);  // on once the camera sees it
    }
    setPosition(eng::Vec2(x, y));
    // Without a record the crate keeps the kind and skin of its last placement.
    if (data) {
        wearSkin(*data);
        kind_ = data->getId();
    }
    skeleton_->setVisible(true);
    skeleton_->setColor(AmbiantManager::getInstance()->getCurrentAmbiant()->getBoxesColor());
    active_ = true;
}

void Box::update(float dt) {
    SpineEntity::update(dt);
    if (!physic_) return;
    PlayerCamera* camera = PlayerCamera::getInstance();
    // With no camera the test fails and the crate counts as seen, so its body is switched on.
    if (camera && !camera->isVisibleWithRect(getPosition(), visibilityRect_)) {
        physic_->setEnabled(false);
    } else if (!physic_->isEnabled() && active_) {
        // Reached only on the frame the body goes from off to on; a crate already taken stays off
        // because active_ is false.
        physic_->reset();
        physic_->setEnabled(true);
    }
}

bool Box::canRespawn() {
    // A parked crate is free at once; a placed one must be left of the screen, and without a
    // camera it is not given back.
    if (!active_) return true;
    PlayerCamera* camera = PlayerCamera::getInstance();
    return camera && camera->isOnLeft(getPosition(), respawnInterval_);
}

void Box::reset() {
    active_ = false;
    if (physic_) physic_->setEnabled(false);
    skeleton_->setVisible(false);
}

void Box::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    (void)ownFixtureId;
    (void)otherFixtureId;
    if (!other) return;
    const int type = other->getCollisionType();
    // The hero takes it, on foot or riding (the vehicle passes a vehicle crate on to him).
    if (type != COLLISION_PLAYER && type != COLLISION_VEHICLE) return;
    // The hero's circles may all touch it in one frame: it is taken once.
    if (active_) ++RunStats::get().boxesOpened;
    // Comes after the count, since it clears the active_ flag that the count tests.
    reset();
}
