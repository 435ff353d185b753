#pragma once
// Keeps a followed node at the centre of the screen by moving the action's
// target (usually the layer holding the world): each step sets the target's
// position to half the screen size minus the followed node's position,
// clamped to the world boundary when one is given.
//
// Subclasses (the game's camera) replace `step` and use the protected fields.
// The action is done when the followed node is no longer running.
#include "actions/Action.h"

namespace eng {

class Follow : public Action {
public:
    /// `rect` is the world boundary in the target's space; an empty rect (zero size) means unbounded.
    static Follow* create(Node* followedNode, const Rect& rect = Rect());
    ~Follow() override;
    virtual bool initWithTarget(Node* followedNode, const Rect& rect = Rect());
    Follow* clone() const override;

    void step(float dt) override;
    bool isDone() const override;
    void stop() override;

    bool isBoundarySet() const { return boundarySet_; }
    void setBoundarySet(bool b) { boundarySet_ = b; }
    Node* getFollowedNode() const { return followedNode_; }

protected:
    Follow() = default;

    Node* followedNode_ = nullptr;  ///< retained
    bool boundarySet_ = false;
    /// True when the world is smaller than the screen on both axes (the target then stays put).
    bool boundaryFullyCovered_ = false;
    Vec2 halfScreenSize_;           ///< half the visible size when the action was created, design units
    Vec2 fullScreenSize_;           ///< the visible size when the action was created, design units
    Rect worldRect_;
    float leftBoundary_ = 0.f, rightBoundary_ = 0.f, topBoundary_ = 0.f, bottomBoundary_ = 0.f;
};

}  // namespace eng
