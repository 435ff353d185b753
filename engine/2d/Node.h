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

    virtual void setVisible(bool v) { visible_ = v; }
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
    /// Draws children with negative z, this node, then the others. Skips invisible nodes.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       const Color3B& parentColor);
    /// Draws this node only; `transform` maps node space to world space.
    virtual void draw(Renderer& renderer, const AffineTransform& transform) { (void)renderer; (void)transform; }

protected:
    void sortChildrenIfNeeded();
    void insertChild(Node* child, int z);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool childrenDirty_ = false;
    int localZOrder_ = 0;
    unsigned arrivalOrder_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;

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
