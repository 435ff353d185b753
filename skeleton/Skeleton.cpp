/*
 * Keeps the live pose of one skeleton on top of shared, read-only data. Setting a bone value marks
 * the whole pose dirty, and the next read of a world transform recomputes the bones in one pass.
 * Attachments take two steps: a pose records a wanted name per slot, and `resolveAttachments`
 * later looks it up in the current skin and then the default one. Bones, slots and the draw order
 * refer to each other by raw pointers into vectors sized once in the constructor, so those vectors
 * must not be resized afterwards.
 */
#include "Skeleton.h"

#include <cmath>

namespace skel {

namespace {
// Gives `getAttachmentName` something lasting to return by reference when a slot is empty.
const std::string kNoName;

/// Largest magnitude a world transform component may reach (skeleton units,
/// and the same bound on the scale part): a chain of many scaled bones would
/// otherwise grow without bound, to infinity and NaN.
constexpr float kMaxWorld = 1e9f;

bool saneWorld(const eng::AffineTransform& t) {
    const float v[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    for (float x : v)
        if (!(std::fabs(x) <= kMaxWorld)) return false;  // NaN fails too
    return true;
}
}  // namespace

// The dirty flag covers the whole skeleton, so setting several values in a row costs one
// recomputation at the next read.
void Bone::setX(float v) { x_ = v; skeleton_->markDirty(); }
void Bone::setY(float v) { y_ = v; skeleton_->markDirty(); }
void Bone::setRotation(float degrees) { rotation_ = degrees; skeleton_->markDirty(); }
void Bone::setScaleX(float v) { scaleX_ = v; skeleton_->markDirty(); }
void Bone::setScaleY(float v) { scaleY_ = v; skeleton_->markDirty(); }

// The reference is to the bone's own storage, which the next recomputation overwrites; copy it to
// keep an earlier pose.
const eng::AffineTransform& Bone::getWorldTransform() const {
    skeleton_->updateWorldTransform();
    return world_;
}

eng::Vec2 Bone::getWorldPosition() const {
    const eng::AffineTransform& w = getWorldTransform();
    return {w.tx, w.ty};
}

float Bone::getWorldRotation() const {
    const eng::AffineTransform& w = getWorldTransform();
    // (a, b) is the transformed x axis. The angle comes back within -180..180: an unscaled bone at
    // 100 degrees under a parent at 100 reads -160, not 200.
    return eng::radToDeg(std::atan2(w.b, w.a));
}

const std::string& Slot::getAttachmentName() const { return attachment_ ? attachment_->name : kNoName; }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Null data leaves a skeleton with no bones or slots; the lookups check for it, but `getData`
    // must not be called then.
    if (!data_) return;
    // Sized before an address is taken, since growing later would leave the parent and slot
    // pointers dangling.
    bones_.resize(data_->bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        b.data_ = &data_->bones[i];
        b.skeleton_ = this;
        int p = b.data_->parent;
        // A parent is accepted only if it comes earlier in the list, which the single pass in
        // `updateWorldTransform` relies on. Bone 3 naming parent 5 becomes a root.
        b.parent_ = (p >= 0 && (size_t)p < i) ? &bones_[(size_t)p] : nullptr;
    }
    slots_.resize(data_->slots.size());
    drawOrder_.reserve(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        s.data_ = &data_->slots[i];
        int bi = s.data_->bone;
        s.bone_ = (bi >= 0 && (size_t)bi < bones_.size()) ? &bones_[(size_t)bi] : nullptr;
        drawOrder_.push_back(&s);
    }
    // A slot always needs a bone; the reader guarantees it, this is only a guard.
    if (!bones_.empty())
        for (Slot& s : slots_)
            if (!s.bone_) s.bone_ = &bones_[0];
    setToSetupPose();
}

Bone* Skeleton::findBone(const std::string& name) {
    if (!data_) return nullptr;
    int i = data_->findBoneIndex(name);
    return (i >= 0 && (size_t)i < bones_.size()) ? &bones_[(size_t)i] : nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) {
    if (!data_) return nullptr;
    int i = data_->findSlotIndex(name);
    return (i >= 0 && (size_t)i < slots_.size()) ? &slots_[(size_t)i] : nullptr;
}

bool Skeleton::setSkin(const std::string& name) {
    if (!data_) return false;
    const Skin* skin = nullptr;
    if (!name.empty()) {
        skin = data_->findSkin(name);
        // Returns before anything is changed, so an unknown skin name leaves the pose as it was.
        if (!skin) return false;
    }
    skin_ = skin;
    // Re-resolve what each slot shows by name under the new skin.
    for (Slot& s : slots_) {
        // Prefers the name shown now, which may differ from the pose's. If nothing is shown, a
        // wanted name that the old skin lacked gets another chance under the new one.
        const std::string* n = s.attachment_ ? &s.attachment_->name : s.wanted_;
        // Without this reset `resolveAttachments` would see an unchanged name and keep the old
        // skin's attachment.
        s.resolved_ = nullptr;
        s.wanted_ = n;
    }
    resolveAttachments();
    return true;
}

const RegionAttachment* Skeleton::getAttachment(int slot, const std::string& name) const {
    if (!data_ || name.empty()) return nullptr;
    if (skin_)
        if (const RegionAttachment* a = skin_->find(slot, name)) return a;
    if (const Skin* d = data_->getDefaultSkin()) return d->find(slot, name);
    return nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& name) {
    Slot* s = findSlot(slotName);
    if (!s) return false;
    if (name.empty()) {
        s->attachment_ = nullptr;
        // With both names null, a later resolve finds nothing to do and the slot stays empty until
        // a pose asks for a name.
        s->wanted_ = s->resolved_ = nullptr;
        return true;
    }
    const RegionAttachment* a = getAttachment(s->data_->index, name);
    if (!a) return false;
    s->attachment_ = a;
    // Marking the name as already resolved keeps the next `resolveAttachments` from undoing the
    // choice, unless a pose has asked for another name by then.
    s->wanted_ = s->resolved_ = &a->name;
    return true;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
    // Must come last: the slot reset merely records the wanted names, and this call turns them
    // into attachments.
    resolveAttachments();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_) {
        const BoneData& d = *b.data_;
        b.x_ = d.x;
        b.y_ = d.y;
        b.rotation_ = d.rotation;
        b.scaleX_ = d.scaleX;
        b.scaleY_ = d.scaleY;
    }
    // The loop writes the fields directly, past the setters, so the flag has to be raised here.
    dirty_ = true;
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        s.color_ = s.data_->color;
        // The shown attachment does not change until `resolveAttachments` runs. The loop also puts
        // the draw order back to the order of the data.
        s.wanted_ = s.data_->attachmentName.empty() ? nullptr : &s.data_->attachmentName;
        drawOrder_[i] = &s;
    }
}

void Skeleton::setSlotColorsToSetupPose() {
    for (Slot& s : slots_) s.color_ = s.data_->color;
}

void Skeleton::resolveAttachments() {
    for (Slot& s : slots_) {
        if (s.wanted_ == s.resolved_) continue;
        // The same name can be stored in two strings. Taking over the new pointer keeps the
        // attachment without a lookup and lets the cheap pointer test above succeed next time.
        if (s.wanted_ && s.resolved_ && *s.wanted_ == *s.resolved_) {
            s.resolved_ = s.wanted_;
            continue;
        }
        s.resolved_ = s.wanted_;
        // A name found in neither skin empties the slot, yet counts as resolved, so the failed
        // lookup is not repeated while the same name is wanted.
        s.attachment_ = s.wanted_ ? getAttachment(s.data_->index, *s.wanted_) : nullptr;
    }
}

void Skeleton::updateWorldTransform() const {
    if (!dirty_) return;
    dirty_ = false;
    // Parents come before their children, so one pass in order computes every
    // world transform, whatever the depth of the bone tree (no recursion).
    for (const Bone& b : bones_) {
        float r = eng::degToRad(b.rotation_);
        float cs = std::cos(r), sn = std::sin(r);
        // The first pair is the x axis, the second the y axis: rotation 90 with scale 2, 1 gives
        // about (0, 2) and (-1, 0).
        eng::AffineTransform local{cs * b.scaleX_, sn * b.scaleX_, -sn * b.scaleY_, cs * b.scaleY_, b.x_, b.y_};
        eng::AffineTransform world = b.parent_ ? b.parent_->world_.concat(local) : local;
        // A bone whose transform leaves the sane range (or that was given a
        // non-finite value) sits on its parent instead.
        if (!saneWorld(world)) world = b.parent_ ? b.parent_->world_ : eng::AffineTransform::identity();
        // Children build on this stored value, so a replaced transform does not pass NaN or
        // infinity down the tree.
        b.world_ = world;
    }
}

eng::AffineTransform Skeleton::getAttachmentTransform(const Slot& slot) const {
    // Has to run first, because the bone's stored transform is read directly below. A slot without
    // an attachment gets its bone's transform.
    updateWorldTransform();
    const RegionAttachment* a = slot.attachment_;
    const eng::AffineTransform& bw = slot.bone_->world_;
    return a ? bw.concat(a->localTransform) : bw;
}

}  // namespace skel
