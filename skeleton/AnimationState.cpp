/*
 * Plays animations on numbered tracks and tells listeners when an entry ends, either by reaching
 * its end or by being replaced or cleared. Entries come from a pool and are reused, so code that
 * keeps one across calls should hold a handle, which resolve checks against the entry's
 * generation. Endings are queued first and delivered by drain once the tracks are consistent, so a
 * listener may itself start or clear animations. Each frame, update advances the times and apply
 * writes the pose to the skeleton.
 */
#include "AnimationState.h"

#include "Skeleton.h"
#include "SkeletonData.h"
#include "base/Log.h"

namespace skel {

namespace {
// Entries made up front: one per track in use plus the ones ending in the same
// frame; more are made only if a game ever needs them.
constexpr size_t kInitialEntries = 6;
constexpr size_t kInitialTracks = 4;
// A lasting object, because getAnimationName returns a reference even when there is no animation.
const std::string kNoName;
}  // namespace

const std::string& TrackEntry::getAnimationName() const { return animation_ ? animation_->name : kNoName; }

float TrackEntry::getAnimationEnd() const { return animation_ ? animation_->duration : 0.f; }

bool TrackEntry::isComplete() const { return time_ >= getAnimationEnd(); }

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    tracks_.reserve(kInitialTracks);
    pool_.reserve(kInitialEntries * 2);
    free_.reserve(kInitialEntries * 2);
    events_.reserve(kInitialEntries * 2);
    for (size_t i = 0; i < kInitialEntries; ++i) {
        pool_.push_back(std::make_unique<TrackEntry>());
        pool_.back()->index_ = (uint32_t)i;
        pool_.back()->generation_ = 1;
    }
    // Pushed in reverse because newEntry takes from the back: index 0 is handed out first.
    for (size_t i = kInitialEntries; i-- > 0;) free_.push_back((uint32_t)i);
}

TrackEntry* AnimationState::newEntry() {
    TrackEntry* e;
    if (free_.empty()) {
        // The pool holds pointers to entries, so growing it, even inside a listener, does not move
        // entries already in use.
        pool_.push_back(std::make_unique<TrackEntry>());
        e = pool_.back().get();
        e->index_ = (uint32_t)(pool_.size() - 1);
        e->generation_ = 1;
    } else {
        e = pool_[free_.back()].get();
        free_.pop_back();
    }
    e->animation_ = nullptr;
    e->track_ = 0;
    e->loop_ = false;
    e->ended_ = false;
    e->current_ = false;
    e->endQueued_ = false;
    e->time_ = 0.f;
    e->timeScale_ = 1.f;
    e->listener_ = nullptr;
    return e;
}

void AnimationState::recycle(TrackEntry* e) {
    // The new generation makes every handle taken earlier resolve to null, even after the entry is
    // reused.
    ++e->generation_;
    e->listener_ = nullptr;
    e->current_ = false;
    free_.push_back(e->index_);
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const Animation* anim = data_ ? data_->findAnimation(name) : nullptr;
    if (!anim) {
        eng::logWarning("skeleton: animation '%s' not found in '%s'", name.c_str(), data_ ? data_->name.c_str() : "(no data)");
        return nullptr;
    }
    return setAnimation(track, anim, loop);
}

TrackEntry* AnimationState::setAnimation(int track, const Animation* animation, bool loop) {
    if (!animation) return nullptr;
    if (track < 0 || track > 63) {
        eng::logWarning("skeleton: track %d out of range", track);
        return nullptr;
    }
    if ((size_t)track >= tracks_.size()) tracks_.resize((size_t)track + 1, nullptr);
    TrackEntry* e = newEntry();
    e->animation_ = animation;
    e->track_ = track;
    e->loop_ = loop;
    e->current_ = true;
    TrackEntry* old = tracks_[(size_t)track];
    // The new entry is in place before the old one ends, so the old one's listener already sees
    // its successor through getCurrent.
    tracks_[(size_t)track] = e;
    if (old) endEntry(old);
    // Taken before drain, since a listener may replace the new entry and have it recycled, after
    // which the raw pointer could stand for another animation.
    TrackEntryHandle h = e->getHandle();
    drain();
    return resolve(h);  // null if a listener already replaced it
}

// Three cases: an entry that has not ended is queued for its event; one whose event is still
// queued is left for drain to recycle; one already reported is recycled at once. This way an entry
// is reported once and freed once.
void AnimationState::endEntry(TrackEntry* e) {
    e->current_ = false;
    if (!e->ended_) {
        e->ended_ = true;
        e->endQueued_ = true;
        events_.push_back(e);
    } else if (!e->endQueued_) {
        recycle(e);
    }
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || (size_t)track >= tracks_.size()) return;
    TrackEntry* e = tracks_[(size_t)track];
    if (!e) return;
    tracks_[(size_t)track] = nullptr;
    endEntry(e);
    drain();
}

// Empties all tracks before any listener runs, so an animation started by a listener is not wiped
// by this loop.
void AnimationState::clearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        if (TrackEntry* e = tracks_[i]) {
            tracks_[i] = nullptr;
            endEntry(e);
        }
    }
    drain();
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || (size_t)track >= tracks_.size()) return nullptr;
    return tracks_[(size_t)track];
}

TrackEntry* AnimationState::resolve(TrackEntryHandle h) const {
    if (h.isNull() || h.index >= pool_.size()) return nullptr;
    TrackEntry* e = pool_[h.index].get();
    return e->generation_ == h.generation ? e : nullptr;
}

bool AnimationState::hasEnded(TrackEntryHandle h) const {
    if (h.isNull()) return false;
    const TrackEntry* e = resolve(h);
    // A stale handle means the entry was recycled, which happens only after it ended.
    if (!e) return true;
    return e->ended_ || (!e->loop_ && e->isComplete());
}

void AnimationState::update(float dt) {
    float d = dt * timeScale_;
    for (TrackEntry* e : tracks_) {
        if (!e) continue;
        e->time_ += d * e->timeScale_;
        // A finished entry stays on its track and its time keeps running; ended_ keeps the event
        // from being queued again every frame.
        if (!e->loop_ && !e->ended_ && e->time_ >= e->getAnimationEnd()) {
            e->ended_ = true;
            e->endQueued_ = true;
            events_.push_back(e);
        }
    }
    // Waits until the loop is over, because a listener calling setAnimation may resize tracks_ and
    // break the iteration.
    drain();
}

void AnimationState::drain() {
    if (draining_) return;  // the outer drain reaches events queued by listeners
    draining_ = true;
    // Goes by index and rereads the size, since listeners can append to events_ and make it
    // reallocate.
    for (size_t i = 0; i < events_.size(); ++i) {
        TrackEntry* e = events_[i];
        // Copies: a listener may install a new listener while it runs.
        if (listener_) {
            TrackEndListener l = listener_;
            l(*e);
        }
        if (e->listener_) {
            TrackEndListener l = std::move(e->listener_);
            e->listener_ = nullptr;
            l(*e);
        }
        // Cleared only after the listeners. If one replaces this finished entry, endEntry finds
        // the flag still set and leaves it alone, and the next line recycles it once.
        e->endQueued_ = false;
        if (!e->current_) recycle(e);
    }
    events_.clear();
    draining_ = false;
}

void AnimationState::apply(Skeleton& skeleton) const {
    // Starts from the setup pose so bones and slot colours carry nothing over from the previous
    // frame. Tracks follow in ascending order, and attachments are resolved once all have been
    // applied.
    skeleton.setBonesToSetupPose();
    skeleton.setSlotColorsToSetupPose();
    for (const TrackEntry* e : tracks_)
        if (e && e->animation_) e->animation_->apply(skeleton, e->time_, e->loop_);
    skeleton.resolveAttachments();
}

}  // namespace skel
