/*
 * Ties a skeleton and a circular body to one sprite node and keeps track of which animation each
 * track shows. displayAnimation starts an animation and records its name; the first one-shot also
 * installs the skeleton's end listener, which leads to endAnime, where the name is cleared and the
 * track's callback runs. One-shots are recorded by name as well, so hasAnimeEnded can be polled
 * instead of using a callback. update moves the skeleton first and the body second.
 */
#include "entity/SpineEntity.h"

#include "SkeletonNode.h"
#include "base/Log.h"
#include "physics/PhysicNode.h"

SpineEntity::SpineEntity(const std::string& name, eng::Node* parent, b2World* world, float skeletonScale,
                         int bodyDiameter, float density, float friction, float restitution,
                         float skeletonOffsetX, float skeletonOffsetY, bool dynamic, float x, float y,
                         Collider* collider, int zOrder)
    : skeletonOffset_(skeletonOffsetX, skeletonOffsetY) {
    eng::Sprite::init();
    // Room for tracks 0 to 3: a reference from getCurrentAnime stays valid until a higher track
    // makes the vector grow.
    currentAnimations_.reserve(4);
    endListeners_.reserve(4);

    skeleton_ = skel::SkeletonNode::create(name + ".json", ATLAS_FILE, skeletonScale);
    skeleton_->setTimeScale(ANIMATION_TIME_SCALE);
    skeleton_->setPosition(skeletonOffset_);
    skeleton_->update(0.f);  // the setup pose before the first frame

    if (parent) parent->addChild(this, zOrder);
    addChild(skeleton_);
    setPosition(eng::Vec2(x, y));

    physic_ = PhysicNode::createCircle(this, world, density, friction, restitution, dynamic,
                                       collider ? collider : this, bodyDiameter, Collider::MASK_ALL,
                                       Collider::MASK_ALL, Collider::MAIN_FIXTURE, false, false);
    if (physic_) physic_->setPosition(x, y);
}

SpineEntity::~SpineEntity() {
    // The listener captures this, so it is removed before the entity's members go away, in case
    // the skeleton node outlives them.
    if (skeleton_) skeleton_->setEndListener({});
    delete physic_;
}

void SpineEntity::draw(eng::Renderer&, const eng::AffineTransform&) {}

void SpineEntity::update(float dt) {
    skeleton_->update(dt);
    if (physic_) physic_->update(dt);
}

void SpineEntity::collided(int, Collider*, int) {}

int SpineEntity::getCollisionType() { return COLLISION_NONE; }

bool SpineEntity::isCollisionActive() { return physic_ && physic_->isEnabled(); }

std::string& SpineEntity::trackName(int track) {
    if (track < 0) {
        // displayAnimation on a negative track writes its name into this spare string; clearing it
        // on each access makes such a track read as "".
        noTrack_.clear();
        return noTrack_;
    }
    // Using track 2 first resizes the list to 3, leaving tracks 0 and 1 with empty names.
    if (static_cast<size_t>(track) >= currentAnimations_.size()) currentAnimations_.resize(track + 1);
    return currentAnimations_[track];
}

void SpineEntity::displayAnimation(int track, const std::string& name, bool loop) {
    if (loop && trackName(track) == name) return;
    skel::TrackEntry* entry = skeleton_->setAnimation(track, name, loop);
    if (!loop) {
        if (!endCallbackInstalled_) {
            skeleton_->setEndListener([this](skel::TrackEntry& ended) { endAnime(ended.getTrackIndex()); });
            endCallbackInstalled_ = true;
        }
        // The key is the name alone, so starting the same one-shot again, even on another track,
        // replaces the handle that hasAnimeEnded watches.
        OneShot& shot = oneShots_[name];
        shot.entry = entry ? entry->getHandle() : skel::TrackEntryHandle{};
        shot.armed = entry != nullptr;
    }
    // Written last, so that an end reported while setAnimation runs cannot clear the new name.
    trackName(track) = name;
}

const std::string& SpineEntity::getCurrentAnime(int track) { return trackName(track); }

// Only the recorded name goes; the skeleton keeps playing. The next displayAnimation of the same
// loop will then restart it.
void SpineEntity::resetDisplayedAnime(int track) { trackName(track).clear(); }

bool SpineEntity::hasAnimeEnded(const std::string& name) {
    auto it = oneShots_.find(name);
    if (it == oneShots_.end() || !it->second.armed) return false;
    skel::AnimationState* state = skeleton_->getState();
    if (!state || !state->hasEnded(it->second.entry)) return false;
    it->second.armed = false;  // reported once; the record stays for the next start
    return true;
}

void SpineEntity::setAnimationEndListener(int track, std::function<void()> listener) {
    if (track < 0) return;
    if (static_cast<size_t>(track) >= endListeners_.size()) endListeners_.resize(track + 1);
    endListeners_[track] = std::move(listener);
}

void SpineEntity::endAnime(int track) {
    trackName(track).clear();
    if (track < 0 || static_cast<size_t>(track) >= endListeners_.size() || !endListeners_[track]) return;
    // Forget it before the call, so that it runs once and may install a new one.
    std::function<void()> listener = std::move(endListeners_[track]);
    // A moved-from std::function has an unspecified value, so the slot is emptied explicitly.
    // Doing this after the call would erase a listener installed by the callback.
    endListeners_[track] = nullptr;
    listener();
}

void SpineEntity::setSkeletonColor(const eng::Color3B& color) { skeleton_->setColor(color); }
