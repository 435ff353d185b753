#pragma once
// The scene-graph node.
//
// Children are drawn in order of local z-order, ties broken by order of
// addition. Position is the anchor point's place in the parent's space (design
// units, y up); the anchor is a fraction of the content size ((0.5, 0.5) is
// the centre). Rotation is in degrees, clockwise. A node's displayed colour and
// opacity are its own, multiplied by its parent's displayed ones when the
// parent has cascading enabled (a parent with cascade opacity on fades its
// whole subtree).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- hierarchy ---------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes a child; with `cleanup` its actions and scheduled update stop.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    /// Sorted by draw order (z-order, then order of addition).
    const std::vector<Node*>& getChildren();
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return parent_; }
    /// The scene this node belongs to, or null when not in a running scene graph.
    Scene* getScene() const;

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- geometry ------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    /// Anchor in points: anchor × content size.
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    /// A hidden node and its subtree are not drawn, nor walked when the parent is drawn.
    virtual void setVisible(bool v);
    bool isVisible() const { return visible_; }

    // --- colour ---------------------------------------------------------------------
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    void setCascadeColorEnabled(bool e) { cascadeColor_ = e; }
    void setCascadeOpacityEnabled(bool e) { cascadeOpacity_ = e; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    /// Colour and opacity as drawn (own × parent's displayed when cascading).
    Color3B getDisplayedColor() const;
    uint8_t getDisplayedOpacity() const;

    // --- transforms -------------------------------------------------------------------
    /// Maps this node's space to its parent's.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    /// Maps this node's space to the scene (world) space.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// As above, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /// Axis-aligned box of the content in the parent's space.
    Rect getBoundingBox() const;

    // --- actions and update --------------------------------------------------------------
    /// Starts an action on this node (the action manager retains it).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    /// Calls `update(dt)` every frame while the node is running (in the active scene).
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const { return updateScheduled_; }
    virtual void update(float dt) { (void)dt; }

    /// Stops actions and the scheduled update (done on removal with cleanup).
    virtual void cleanup();

    // --- life cycle ------------------------------------------------------------------------
    /// Called when the node enters / leaves a running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    bool isRunning() const { return running_; }

    // --- drawing ---------------------------------------------------------------------------
    /// Draws children with negative z, this node, then the others. Hidden children cost
    /// nothing here: only the visible ones are walked.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       const Color3B& parentColor);
    /// Draws this node only; `transform` maps node space to world space.
    virtual void draw(Renderer& renderer, const AffineTransform& transform) { (void)renderer; (void)transform; }

    /// Children that visit() walks: the visible ones, in draw order (a copy, for inspection).
    std::vector<Node*> getDrawnChildren();
    /// Whether drawing this node with `parentTransform` certainly puts nothing inside `cull`
    /// (design units): true only for a childless node with a draw box lying more than a
    /// unit outside it. Its parent then skips it without a visit.
    bool drawsNothingInside(const AffineTransform& parentTransform, const Rect& cull) const;
    /// The parent keeps this node's draw box (in the parent's space) while the node is shown,
    /// and tests it against the screen without touching the node: for many still sprites,
    /// such as the ground's tiles. Moving a shown node then costs a search in its parent.
    void setDrawBoxCached(bool on);
    bool isDrawBoxCached() const { return drawBoxCached_; }

protected:
    /// A visible child with, when it keeps one, its draw box in this node's space.
    struct DrawnChild {
        Node* node = nullptr;
        /// Draw order as one number: z-order in the high half, order of addition in the low.
        /// Kept here so that finding a child's place never reads the other children.
        int64_t order = 0;
        /// The kept box; a negative width when none is kept (32 bytes an entry: shown and
        /// hidden children move the entries after them).
        Rect box{0.f, 0.f, -1.f, 0.f};
        bool boxed() const { return box.size.width >= 0.f; }
        void setBox(bool kept, const Rect& r) { box = kept ? r : Rect(0.f, 0.f, -1.f, 0.f); }
        /// A child with a kept box that was hidden keeps its entry, with a box that no screen
        /// meets, so that hiding and showing it again moves no other entry.
        bool hidden() const { return box.origin.x == kHiddenAt; }
        void hide() { box = Rect(kHiddenAt, kHiddenAt, 0.f, 0.f); }
    };
    static constexpr float kHiddenAt = 3.0e38f;
    static int64_t drawOrderOf(const Node* n) {
        return static_cast<int64_t>(n->localZOrder_) * (int64_t{1} << 32) + static_cast<int64_t>(n->arrivalOrder_);
    }

    void sortChildrenIfNeeded();
    void insertChild(Node* child, int z);
    /// Keeps the drawn children in step with `child` being shown or hidden.
    void childVisibilityChanged(Node* child);
    /// Refreshes the box kept for `child` after its geometry or its children changed.
    void childGeometryChanged(Node* child);
    /// To be called after any change of position, anchor, size, scale, rotation or draw box.
    void geometryChanged() {
        if (drawBoxCached_ && visible_ && parent_) parent_->childGeometryChanged(this);
    }
    /// The draw box in the parent's space, when this node's parent may keep it.
    bool boxInParent(Rect& out) const;
    void rebuildDrawnChildrenIfNeeded();
    /// Where `child` is (or would be) in the drawn list.
    std::vector<DrawnChild>::iterator findDrawn(const Node* child);

    // What a parent reads of each child while drawing comes first (two cache lines): the
    // off-screen test and the draw order.
    std::vector<Node*> children_;
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    int localZOrder_ = 0;
    unsigned arrivalOrder_ = 0;
    /// Set by a node that draws nothing of its own outside drawBox_ (node space), as a
    /// sprite draws only its frame's quad. A thousand sprites off screen then cost their
    /// parent a box test each, not a visit.
    Rect drawBox_;
    bool hasDrawBox_ = false;
    bool drawBoxCached_ = false;
    bool visible_ = true;

    Node* parent_ = nullptr;
    bool childrenDirty_ = false;
    /// The visible children in draw order (a subset of children_). A child shown or hidden
    /// is inserted or erased at its place; any other change to the children rebuilds it
    /// at the next visit. A pool of thousands of parked sprites then costs nothing to draw.
    std::vector<DrawnChild> drawnChildren_;
    size_t hiddenEntries_ = 0;  ///< entries of hidden children in drawnChildren_
    bool drawnChildrenDirty_ = true;
    bool visiting_ = false;  ///< inside visit(): the drawn list is being walked
    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;

    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;
    // Displayed values of the last visit (used when drawing).
    Color3B displayedColor_;
    uint8_t displayedOpacity_ = 255;

    bool running_ = false;
    bool updateScheduled_ = false;
};

}  // namespace eng
