#pragma once
// Numbered animation tracks over one skeleton.
//
// Each track shows at most one animation, a TrackEntry. Tracks are applied
// in index order over the setup pose, so a higher track overrides what a
// lower one keys (track 0: body, track 1: arms).
//
// End of an entry: an entry ends once, either when a one-shot (non-looping)
// animation reaches its end time during `update` (it then stays on its track
// holding its last pose), or when it is replaced or cleared before that. The
// end listeners (the state's, then the entry's) are called with the entry
// still valid: synchronously inside `setAnimation` / `clearTrack` for a
// replacement, at the end of `update` for a one-shot reaching its end.
// Listeners may set animations again.
//
// Entry lifetime: entries live in a pool owned by the state. An entry that
// leaves its track is recycled, so a TrackEntry pointer is only meaningful
// while its entry is current. To ask about an entry later, keep its
// TrackEntryHandle: a handle whose entry was recycled resolves to null and
// counts as ended. Entry memory itself stays allocated for the life of the
// state, so a stale pointer never points at freed memory.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace skel {

struct Animation;
class AnimationState;
class Skeleton;
class SkeletonData;
class TrackEntry;

/// Generation-checked reference to a pooled TrackEntry.
struct TrackEntryHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool isNull() const { return index == UINT32_MAX; }
    bool operator==(const TrackEntryHandle& o) const { return index == o.index && generation == o.generation; }
    bool operator!=(const TrackEntryHandle& o) const { return !(*this == o); }
};

/// Called when an entry ends (see above).
using TrackEndListener = std::function<void(TrackEntry& entry)>;

class TrackEntry {
public:
    const Animation& getAnimation() const { return *animation_; }
    const std::string& getAnimationName() const;
    int getTrackIndex() const { return track_; }
    bool getLoop() const { return loop_; }
    /// Seconds since the entry started (scaled by both time scales).
    float getTrackTime() const { return time_; }
    void setTrackTime(float t) { time_ = t; }
    /// Duration of the animation, seconds.
    float getAnimationEnd() const;
    /// Per-entry speed factor (1 = normal), multiplied with the state's.
    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }
    /// The track time reached the animation's end at least once (loops too).
    bool isComplete() const;
    /// The entry has ended (one-shot end reached, or replaced / cleared).
    bool hasEnded() const { return ended_; }
    void setEndListener(TrackEndListener l) { listener_ = std::move(l); }
    TrackEntryHandle getHandle() const { return {index_, generation_}; }

private:
    friend class AnimationState;
    const Animation* animation_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    bool ended_ = false;
    bool current_ = false;  ///< on its track
    bool endQueued_ = false;
    float time_ = 0.f;
    float timeScale_ = 1.f;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    TrackEndListener listener_;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    /// Shows `name` on `track` from its start, replacing (and ending) what the
    /// track showed, even the same animation. Unknown name: one log line, the
    /// track is left as it was, null.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    /// Ends and removes the entry of a track (its pose no longer applies).
    void clearTrack(int track);
    void clearTracks();
    /// The entry shown on a track, or null.
    TrackEntry* getCurrent(int track) const;
    int getTrackCount() const { return (int)tracks_.size(); }

    /// The entry a handle names while it exists (current or ending), else null.
    TrackEntry* resolve(TrackEntryHandle h) const;
    /// True when the entry has ended, reached its end time, or was recycled.
    /// A null handle gives false.
    bool hasEnded(TrackEntryHandle h) const;

    /// Advances every track by dt × time scale, seconds. One-shots that reach
    /// their end call the end listeners before this returns.
    void update(float dt);
    /// Poses the skeleton: bones and slot colours to the setup pose, then every
    /// track in index order (attachments change only where keyed).
    void apply(Skeleton& skeleton) const;

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }

    /// Called for every entry that ends, before the entry's own listener.
    void setEndListener(TrackEndListener l) { listener_ = std::move(l); }

    const SkeletonData* getData() const { return data_.get(); }

private:
    TrackEntry* newEntry();
    void endEntry(TrackEntry* e);  // queues the end event (once) and takes the entry off its track
    void drain();
    void recycle(TrackEntry* e);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<TrackEntry*> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> pool_;
    std::vector<uint32_t> free_;
    std::vector<TrackEntry*> events_;  ///< entries whose end is to be reported
    bool draining_ = false;
    float timeScale_ = 1.f;
    TrackEndListener listener_;
};

}  // namespace skel
