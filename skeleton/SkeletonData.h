#pragma once
// The parsed, shared part of a skeleton: bones, slots, skins with their
// region attachments, and animations. Read-only once loaded; many skeleton
// instances (Skeleton.h) share one SkeletonData.
//
// Units: positions and sizes in skeleton units (the file's units times the
// load scale); angles in degrees, counter-clockwise, y up; times in seconds.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Types.h"

namespace skel {

class Atlas;
struct AtlasRegion;
class Skeleton;

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;  ///< index of the parent bone, -1 for the root
    float length = 0.f;
    float x = 0.f, y = 0.f;  ///< position in the parent bone's space
    float rotation = 0.f;    ///< degrees, counter-clockwise
    float scaleX = 1.f, scaleY = 1.f;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    eng::Color4F color;          ///< setup colour
    std::string attachmentName;  ///< setup attachment; "" = none
};

/// A textured rectangle centred on (x, y) in its bone's space.
struct RegionAttachment {
    std::string name;        ///< the key that slots and timelines use
    std::string regionName;  ///< atlas region ("path", else "name", else the key)
    float x = 0.f, y = 0.f, rotation = 0.f;
    float scaleX = 1.f, scaleY = 1.f;
    float width = 0.f, height = 0.f;  ///< skeleton units
    eng::Color4F color;
    const AtlasRegion* region = nullptr;  ///< null when the atlas lacks it (then not drawn)

    /// Corners in the bone's space, bottom-left, bottom-right, top-left,
    /// top-right, of the drawn (trimmed) rectangle.
    eng::Vec2 corners[4];
    /// Maps the attachment's own space (origin at its centre, unscaled units
    /// where the rectangle spans ±width/2, ±height/2) to the bone's space.
    eng::AffineTransform localTransform;
    void updateOffsets();
};

struct Skin {
    struct Entry {
        int slot = 0;
        RegionAttachment attachment;
    };
    std::string name;
    std::vector<Entry> entries;
    /// The first entry of that slot and name; null when none. A binary search
    /// once buildIndex has seen every entry (no allocation), else a scan.
    const RegionAttachment* find(int slot, const std::string& attachmentName) const;
    /// Sorts the lookup order of the entries (the reader calls it when the skin is read).
    void buildIndex();

private:
    std::vector<std::size_t> order_;  ///< entry positions by (slot, name), equal keys in entry order
};

enum class CurveType : uint8_t { LINEAR, STEPPED };

struct RotateKey {
    float time = 0.f, angle = 0.f;  ///< angle added to the setup rotation
    CurveType curve = CurveType::LINEAR;
};
struct VectorKey {
    float time = 0.f, x = 0.f, y = 0.f;  ///< translate: added to setup; scale: multiplies setup
    CurveType curve = CurveType::LINEAR;
};
struct AttachmentKey {
    float time = 0.f;
    std::string name;  ///< "" = no attachment
};
struct ColorKey {
    float time = 0.f;
    eng::Color4F color;
    CurveType curve = CurveType::LINEAR;
};

struct BoneTimelines {
    int bone = 0;
    std::vector<RotateKey> rotate;
    std::vector<VectorKey> translate;
    std::vector<VectorKey> scale;
};
struct SlotTimelines {
    int slot = 0;
    std::vector<AttachmentKey> attachment;
    std::vector<ColorKey> color;
};

struct Animation {
    std::string name;
    float duration = 0.f;  ///< time of the last key, seconds
    std::vector<BoneTimelines> bones;
    std::vector<SlotTimelines> slots;

    /// Poses `skeleton` at `time` over what it already holds (keys replace the
    /// values of what they animate). A looping animation wraps the time.
    void apply(Skeleton& skeleton, float time, bool loop) const;
};

class SkeletonData {
public:
    std::string name;  ///< file it was read from (for messages)
    float width = 0.f, height = 0.f;  ///< "skeleton" section, if given
    std::vector<BoneData> bones;      ///< parents come before children
    std::vector<SlotData> slots;      ///< in setup draw order
    std::vector<Skin> skins;          ///< "default" first when present
    std::vector<Animation> animations;
    std::shared_ptr<Atlas> atlas;     ///< keeps the regions alive

    const BoneData* findBone(const std::string& n) const;
    int findBoneIndex(const std::string& n) const;
    const SlotData* findSlot(const std::string& n) const;
    int findSlotIndex(const std::string& n) const;
    const Skin* findSkin(const std::string& n) const;
    const Skin* getDefaultSkin() const { return defaultSkin; }
    const Animation* findAnimation(const std::string& n) const;

    /// Indexes the names of the bones, slots, skins and animations added since
    /// the last call (the first of equal names is the one found). The finders
    /// use a hash lookup for a list that is wholly indexed and scan otherwise,
    /// so data built by hand works without calling this.
    void updateIndex();

    const Skin* defaultSkin = nullptr;

private:
    struct NameIndex {
        std::unordered_map<std::string, std::size_t> positions;
        std::size_t count = 0;  ///< how many of the list's first elements are indexed
    };
    NameIndex boneIndex_, slotIndex_, skinIndex_, animationIndex_;
};

}  // namespace skel
