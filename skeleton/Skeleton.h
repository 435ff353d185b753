#pragma once
// One posed instance of a SkeletonData: bones with their current local values
// and world transforms, slots with their colour and attachment, the skin.
//
// Posing each frame: the animation state resets bones and slots to the setup
// pose and applies its tracks; the game may then set bone values (for
// example an arm's rotation), which hold until the next apply; world
// transforms are computed on demand (lazily) after that.
#include <memory>
#include <string>
#include <vector>

#include "SkeletonData.h"

namespace skel {

class Skeleton;

class Bone {
public:
    const BoneData& getData() const { return *data_; }
    const std::string& getName() const { return data_->name; }
    Bone* getParent() const { return parent_; }

    /// Local values (parent bone's space); setting one marks the pose dirty.
    float getX() const { return x_; }
    float getY() const { return y_; }
    /// Degrees, counter-clockwise (0 = the bone's setup direction of its parent's x axis).
    float getRotation() const { return rotation_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setX(float v);
    void setY(float v);
    void setRotation(float degrees);
    void setScaleX(float v);
    void setScaleY(float v);

    /// Bone space to skeleton space (computed on demand).
    const eng::AffineTransform& getWorldTransform() const;
    /// Bone origin in skeleton space.
    eng::Vec2 getWorldPosition() const;
    /// Direction of the bone's x axis in skeleton space, degrees counter-clockwise.
    float getWorldRotation() const;

private:
    friend class Skeleton;
    friend struct Animation;
    const BoneData* data_ = nullptr;
    Bone* parent_ = nullptr;
    Skeleton* skeleton_ = nullptr;
    float x_ = 0.f, y_ = 0.f, rotation_ = 0.f, scaleX_ = 1.f, scaleY_ = 1.f;
    mutable eng::AffineTransform world_;
};

class Slot {
public:
    const SlotData& getData() const { return *data_; }
    const std::string& getName() const { return data_->name; }
    Bone& getBone() const { return *bone_; }
    /// Current colour (setup colour unless an animation or the game changed it).
    const eng::Color4F& getColor() const { return color_; }
    void setColor(const eng::Color4F& c) { color_ = c; }
    /// What the slot shows now; null = nothing.
    const RegionAttachment* getAttachment() const { return attachment_; }
    /// Name of the shown attachment ("" = none).
    const std::string& getAttachmentName() const;

private:
    friend class Skeleton;
    friend struct Animation;
    const SlotData* data_ = nullptr;
    Bone* bone_ = nullptr;
    eng::Color4F color_;
    const RegionAttachment* attachment_ = nullptr;
    /// Attachment asked for by the pose being built (points into the data), null = none.
    const std::string* wanted_ = nullptr;
    const std::string* resolved_ = nullptr;  ///< name `attachment_` was resolved from
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& getDataPtr() const { return data_; }

    std::vector<Bone>& getBones() { return bones_; }
    std::vector<Slot>& getSlots() { return slots_; }
    /// Slots in draw order (back to front).
    const std::vector<Slot*>& getDrawOrder() const { return drawOrder_; }
    Bone* getRootBone() { return bones_.empty() ? nullptr : &bones_[0]; }
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    /// Switches to a skin by name; "" = the default skin only. False (and
    /// nothing changes) when the data has no such skin.
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return skin_; }
    /// Attachment by slot and name: the current skin first, then the default skin.
    const RegionAttachment* getAttachment(int slot, const std::string& name) const;
    /// Shows `name` ("" = nothing) in a slot now. False when no skin has it.
    bool setAttachment(const std::string& slot, const std::string& name);

    /// Whole skeleton tint, multiplied with every slot's colour.
    const eng::Color4F& getColor() const { return color_; }
    void setColor(const eng::Color4F& c) { color_ = c; }

    /// Bones, slot colours and attachments back to the setup pose.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// Slot colours only (attachments stay).
    void setSlotColorsToSetupPose();

    /// Resolves the attachments asked for by the last pose (done after an apply).
    void resolveAttachments();
    /// Recomputes world transforms if a bone changed since the last time.
    void updateWorldTransform() const;
    void markDirty() { dirty_ = true; }

    /// Maps a slot's attachment space (see RegionAttachment::localTransform) to skeleton space.
    eng::AffineTransform getAttachmentTransform(const Slot& slot) const;

private:
    friend struct Animation;
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Slot*> drawOrder_;
    const Skin* skin_ = nullptr;
    eng::Color4F color_;
    mutable bool dirty_ = true;
};

}  // namespace skel
