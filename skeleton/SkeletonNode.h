#pragma once
// A scene-graph node that shows one skeleton and plays its animation tracks.
//
// The node does not advance on its own: its owner calls `update(dt)` once per
// frame (or calls `scheduleUpdate()` to have the scheduler do it). `update`
// advances the tracks and poses the skeleton; bone values the game sets after
// that (an arm's aim) hold until the next `update`. Drawing submits one quad
// per visible region attachment, in slot draw order, through the renderer's
// batcher; all slots of one atlas page batch into one draw call.
//
// A node whose files are missing or malformed is still a valid, empty node:
// it logs once (at load), draws nothing and every call on it is harmless.
#include <memory>
#include <string>

#include "2d/Node.h"
#include "AnimationState.h"
#include "Skeleton.h"
#include "renderer/Renderer.h"

namespace skel {

struct AtlasRegion;

class SkeletonNode : public eng::Node {
public:
    /// Skeleton `jsonFile` with the atlas `atlasFile`, lengths × `scale`,
    /// through the shared data cache. Never null (an empty node on bad data).
    static SkeletonNode* create(const std::string& jsonFile, const std::string& atlasFile, float scale = 1.f);
    /// A node over already loaded data (null data: an empty node).
    static SkeletonNode* createWithData(std::shared_ptr<const SkeletonData> data);

    SkeletonNode() = default;
    ~SkeletonNode() override;
    using eng::Node::init;
    bool init(const std::string& jsonFile, const std::string& atlasFile, float scale);
    bool init(std::shared_ptr<const SkeletonData> data);

    /// False for an empty node (its data could not be loaded).
    bool hasData() const { return skeleton_ != nullptr; }
    /// Null for an empty node.
    Skeleton* getSkeleton() const { return skeleton_.get(); }
    AnimationState* getState() const { return state_.get(); }
    const SkeletonData* getData() const { return skeleton_ ? &skeleton_->getData() : nullptr; }

    // --- animation ------------------------------------------------------------------------
    /// See AnimationState::setAnimation: null (logged) for an unknown name or an empty node.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* getCurrent(int track) const;
    void clearTrack(int track);
    void clearTracks();
    /// Speed of every track (1 = normal, 2 = double, 0 = frozen).
    void setTimeScale(float s);
    float getTimeScale() const;
    /// Called for every entry that ends (see AnimationState).
    void setEndListener(TrackEndListener listener);
    bool hasAnimation(const std::string& name) const;

    /// Advances the tracks by dt seconds and poses the skeleton.
    void update(float dt) override;

    // --- skin, bones, slots ------------------------------------------------------------------
    /// Switches skin by name; unknown name: one log line, the skin stays.
    bool setSkin(const std::string& name);
    const std::string& getSkinName() const;
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    /// Whole-skeleton tint (multiplied with slot colours and the node's colour and opacity).
    void setSkeletonColor(const eng::Color4F& c);
    /// Atlas region by name (for cutting pictures out of the skeleton).
    const AtlasRegion* findRegion(const std::string& name) const;
    /// Maps a slot's attachment space to node space / scene space.
    eng::AffineTransform getSlotToNodeTransform(const Slot& slot) const;
    eng::AffineTransform getSlotToWorldTransform(const Slot& slot) const;
    /// Box around the visible attachments in node space (empty rect when nothing shows).
    eng::Rect getSkeletonBounds() const;

    // --- drawing ------------------------------------------------------------------------------
    void setBlendFunc(const eng::BlendFunc& b) { blend_ = b; }
    const eng::BlendFunc& getBlendFunc() const { return blend_; }
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform) override;
    /// Quads the last draw submitted.
    int getLastQuadCount() const { return lastQuads_; }

private:
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    eng::BlendFunc blend_ = eng::BlendFunc::alphaPremultiplied();
    int lastQuads_ = 0;
};

/// A node for looking at a skeleton of the game: "skeleton" is the intro
/// (with its own atlas), any other name is NAME.json over "elements.atlas".
/// Placed at the centre of the visible area, enlarged to about half the screen
/// height (the intro at its own size), playing `animation` in a loop (the
/// first animation when `animation` is empty or unknown, logged), and
/// scheduled to update itself. Never null.
SkeletonNode* makeViewerNode(const std::string& name, const std::string& animation);

}  // namespace skel
