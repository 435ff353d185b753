/*
 * Places attachment rectangles in bone space, finds skeleton parts by name, and poses a Skeleton
 * from keyed timelines. Lookups use an index kept beside each list when its size matches the list,
 * and otherwise scan, with the first match winning either way. Posing finds the current key by
 * bisection, blends it with the next one, combines bone values with the setup pose and writes the
 * result into the skeleton's bones and slots. The bisection needs the keys of each timeline sorted
 * by time.
 */
#include "SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "Atlas.h"
#include "Skeleton.h"

namespace skel {

void RegionAttachment::updateOffsets() {
    float left = -width * 0.5f, bottom = -height * 0.5f, right = width * 0.5f, top = height * 0.5f;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        // A trimmed region covers only part of the untrimmed picture.
        float sx = width / (float)region->originalWidth;
        float sy = height / (float)region->originalHeight;
        // With width 100, an original width of 50, offsetX 5 and a region width of 40, sx is 2, so
        // left moves from -50 to -40 and right becomes -40 + 80 = 40.
        left += region->offsetX * sx;
        bottom += region->offsetY * sy;
        right = left + (float)region->width * sx;
        top = bottom + (float)region->height * sy;
    }
    float r = eng::degToRad(rotation);
    float cs = std::cos(r), sn = std::sin(r);
    // Scales first, then rotates, then moves to (x, y). At 90 degrees and scale 1 the point (1, 0)
    // lands on (x, y + 1).
    localTransform = {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
    corners[0] = localTransform.apply({left, bottom});
    corners[1] = localTransform.apply({right, bottom});
    corners[2] = localTransform.apply({left, top});
    corners[3] = localTransform.apply({right, top});
}

namespace {

// Sorting and searching share this rule, slot first and then name, because a binary search is only
// right on a list sorted the same way.
bool entryBefore(const Skin::Entry& e, int slot, const std::string& name) {
    return e.slot != slot ? e.slot < slot : e.attachment.name < name;
}

/// Position of the first element named `n` through the index when it covers
/// the whole list, else by a scan; -1 when none.
template <class T, class Index>
long findByName(const std::vector<T>& list, const Index& index, const std::string& n) {
    if (index.count == list.size()) {
        auto it = index.positions.find(n);
        return it == index.positions.end() ? -1 : (long)it->second;
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == n) return (long)i;
    return -1;
}

// Takes up only the elements past index.count, so a call after each append stays cheap. emplace
// leaves a name that is already there alone, which makes the first of equal names win. The count
// is kept apart from the map's size because duplicates add no map entry.
template <class T, class Index>
void indexNames(const std::vector<T>& list, Index& index) {
    if (index.count > list.size()) {  // the list was cut down: start again
        index.positions.clear();
        index.count = 0;
    }
    for (; index.count < list.size(); ++index.count) index.positions.emplace(list[index.count].name, index.count);
}

}  // namespace

// Sorts positions and leaves the entries in place. The sort is stable, so of two entries with the
// same slot and name the earlier stays in front, where find meets it first.
void Skin::buildIndex() {
    order_.resize(entries.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
        return entryBefore(entries[a], entries[b].slot, entries[b].attachment.name);
    });
}

const RegionAttachment* Skin::find(int slot, const std::string& attachmentName) const {
    if (order_.size() == entries.size()) {
        // The 0 only fills the value argument that lower_bound requires; the comparison uses the
        // captured slot and name.
        auto it = std::lower_bound(order_.begin(), order_.end(), 0, [&](std::size_t pos, int) {
            return entryBefore(entries[pos], slot, attachmentName);
        });
        if (it == order_.end()) return nullptr;
        // The search stops at the first entry that does not sort before the wanted one, which may
        // be a different entry, so equality still has to be checked.
        const Entry& e = entries[*it];
        return (e.slot == slot && e.attachment.name == attachmentName) ? &e.attachment : nullptr;
    }
    for (const Entry& e : entries)
        if (e.slot == slot && e.attachment.name == attachmentName) return &e.attachment;
    return nullptr;
}

void SkeletonData::updateIndex() {
    indexNames(bones, boneIndex_);
    indexNames(slots, slotIndex_);
    indexNames(skins, skinIndex_);
    indexNames(animations, animationIndex_);
}

const BoneData* SkeletonData::findBone(const std::string& n) const {
    long i = findByName(bones, boneIndex_, n);
    return i < 0 ? nullptr : &bones[(size_t)i];
}
int SkeletonData::findBoneIndex(const std::string& n) const {
    long i = findByName(bones, boneIndex_, n);
    return i < 0 ? -1 : bones[(size_t)i].index;
}
const SlotData* SkeletonData::findSlot(const std::string& n) const {
    long i = findByName(slots, slotIndex_, n);
    return i < 0 ? nullptr : &slots[(size_t)i];
}
int SkeletonData::findSlotIndex(const std::string& n) const {
    long i = findByName(slots, slotIndex_, n);
    return i < 0 ? -1 : slots[(size_t)i].index;
}
const Skin* SkeletonData::findSkin(const std::string& n) const {
    long i = findByName(skins, skinIndex_, n);
    return i < 0 ? nullptr : &skins[(size_t)i];
}
const Animation* SkeletonData::findAnimation(const std::string& n) const {
    long i = findByName(animations, animationIndex_, n);
    return i < 0 ? nullptr : &animations[(size_t)i];
}

// --- animation ---------------------------------------------------------------------

namespace {

/// Index of the last key whose time is <= t, or -1 when t is before the first key.
template <class K>
int keyAt(const std::vector<K>& keys, float t) {
    int lo = 0, hi = (int)keys.size();  // first key with time > t, by bisection
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (keys[(size_t)mid].time <= t) lo = mid + 1;
        else hi = mid;
    }
    // With key times 0, 0.5, 0.5 and 1 and t = 0.5, lo ends at 3 and the result is 2: of keys with
    // equal times the last one counts.
    return lo - 1;
}

/// Fraction of the way from key i to key i + 1 at time t (0 for stepped keys and the last key).
template <class K>
float mixAt(const std::vector<K>& keys, int i, float t) {
    if ((size_t)i + 1 >= keys.size() || keys[(size_t)i].curve == CurveType::STEPPED) return 0.f;
    float t0 = keys[(size_t)i].time, t1 = keys[(size_t)i + 1].time;
    // Keeps two keys at the same time from dividing by zero. Keys at 1 and 3 give 0.25 for t =
    // 1.5.
    if (t1 <= t0) return 0.f;
    return eng::clampf((t - t0) / (t1 - t0), 0.f, 1.f);
}

float lerp(float a, float b, float f) { return a + (b - a) * f; }

/// Angle from a to b the short way round, degrees.
float shortestDelta(float a, float b) {
    // From 350 to 10 the difference is -340, which becomes 20: a short turn forward instead of
    // nearly a full turn back.
    float d = std::fmod(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

}  // namespace

// Before a timeline's first key the skeleton keeps the value it had; after the last key of an
// animation that does not loop, that key's value holds.
void Animation::apply(Skeleton& skeleton, float time, bool loop) const {
    if (loop && duration > 0.f) {
        time = std::fmod(time, duration);
        // fmod keeps the sign of the time, so with duration 2 a time of -0.5 is lifted to 1.5. A
        // time of exactly 2 wraps to 0.
        if (time < 0.f) time += duration;
    }
    for (const BoneTimelines& tl : bones) {
        if (tl.bone < 0 || (size_t)tl.bone >= skeleton.bones_.size()) continue;
        Bone& bone = skeleton.bones_[(size_t)tl.bone];
        const BoneData& bd = *bone.data_;
        if (!tl.rotate.empty()) {
            int i = keyAt(tl.rotate, time);
            if (i >= 0) {
                float f = mixAt(tl.rotate, i, time);
                float a = tl.rotate[(size_t)i].angle;
                if (f > 0.f) a += shortestDelta(a, tl.rotate[(size_t)i + 1].angle) * f;
                bone.rotation_ = bd.rotation + a;
            }
        }
        if (!tl.translate.empty()) {
            int i = keyAt(tl.translate, time);
            if (i >= 0) {
                float f = mixAt(tl.translate, i, time);
                const VectorKey& k = tl.translate[(size_t)i];
                // A fraction above 0 means that mixAt found a following key, so i + 1 is in range.
                // Otherwise n is the same key as k, which avoids reading past the end.
                const VectorKey& n = tl.translate[(size_t)(f > 0.f ? i + 1 : i)];
                bone.x_ = bd.x + lerp(k.x, n.x, f);
                bone.y_ = bd.y + lerp(k.y, n.y, f);
            }
        }
        if (!tl.scale.empty()) {
            int i = keyAt(tl.scale, time);
            if (i >= 0) {
                float f = mixAt(tl.scale, i, time);
                const VectorKey& k = tl.scale[(size_t)i];
                const VectorKey& n = tl.scale[(size_t)(f > 0.f ? i + 1 : i)];
                bone.scaleX_ = bd.scaleX * lerp(k.x, n.x, f);
                bone.scaleY_ = bd.scaleY * lerp(k.y, n.y, f);
            }
        }
    }
    for (const SlotTimelines& tl : slots) {
        if (tl.slot < 0 || (size_t)tl.slot >= skeleton.slots_.size()) continue;
        Slot& slot = skeleton.slots_[(size_t)tl.slot];
        if (!tl.attachment.empty()) {
            int i = keyAt(tl.attachment, time);
            // Attachments switch at their key without blending. The slot receives a pointer to the
            // name inside this animation, so the animation must outlive that use.
            if (i >= 0) slot.wanted_ = &tl.attachment[(size_t)i].name;
        }
        if (!tl.color.empty()) {
            int i = keyAt(tl.color, time);
            if (i >= 0) {
                float f = mixAt(tl.color, i, time);
                const eng::Color4F& a = tl.color[(size_t)i].color;
                const eng::Color4F& b = tl.color[(size_t)(f > 0.f ? i + 1 : i)].color;
                slot.color_ = {lerp(a.r, b.r, f), lerp(a.g, b.g, f), lerp(a.b, b.b, f), lerp(a.a, b.a, f)};
            }
        }
    }
    skeleton.dirty_ = true;
}

}  // namespace skel
