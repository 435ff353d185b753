/*
 * Moves the action's target so that the followed node stays mid-screen. The visible size and the
 * world rectangle are turned into position limits once, in initWithTarget, and step only clamps
 * against them. A later change of the visible size therefore has no effect on an action that is
 * already made.
 */
#include "actions/Follow.h"

#include "2d/Node.h"
#include "app/Director.h"
#include "base/Log.h"

namespace eng {

Follow* Follow::create(Node* followedNode, const Rect& rect) {
    Follow* f = new Follow();
    if (f->initWithTarget(followedNode, rect)) return static_cast<Follow*>(f->autorelease());
    delete f;
    return nullptr;
}

Follow::~Follow() { safeRelease(followedNode_); }

bool Follow::initWithTarget(Node* followedNode, const Rect& rect) {
    if (!followedNode) {
        logWarning("Follow: no node to follow");
        return false;
    }
    // Retained before the old node is released, so initialising again with the same node cannot
    // drop its last reference.
    followedNode->retain();
    safeRelease(followedNode_);
    followedNode_ = followedNode;
    worldRect_ = rect;
    // A rectangle with just one zero side still counts as a boundary.
    boundarySet_ = !(rect.size.width == 0.f && rect.size.height == 0.f);
    boundaryFullyCovered_ = false;

    Size win = Director::getInstance()->getVisibleSize();
    fullScreenSize_ = Vec2(win.width, win.height);
    halfScreenSize_ = fullScreenSize_ * 0.5f;

    if (boundarySet_) {
        // Limits of the target's position that keep the world rectangle covering the screen.
        leftBoundary_ = -((rect.origin.x + rect.size.width) - fullScreenSize_.x);
        // For a world 2000 wide at x = 0 on a 1280-wide screen, left is -(2000 - 1280) = -720 and
        // right is 0.
        rightBoundary_ = -rect.origin.x;
        topBoundary_ = -rect.origin.y;
        bottomBoundary_ = -((rect.origin.y + rect.size.height) - fullScreenSize_.y);
        // A world narrower than the screen makes the limits cross, so both become their midpoint:
        // width 1000 on 1280 gives left 280 and right 0, hence 140, which centres the world.
        if (rightBoundary_ < leftBoundary_) rightBoundary_ = leftBoundary_ = (leftBoundary_ + rightBoundary_) * 0.5f;
        if (topBoundary_ < bottomBoundary_) topBoundary_ = bottomBoundary_ = (topBoundary_ + bottomBoundary_) * 0.5f;
        if (topBoundary_ == bottomBoundary_ && leftBoundary_ == rightBoundary_) boundaryFullyCovered_ = true;
    }
    return true;
}

Follow* Follow::clone() const { return create(followedNode_, worldRect_); }

void Follow::step(float dt) {
    (void)dt;
    if (!target_ || !followedNode_) return;
    if (boundarySet_) {
        if (boundaryFullyCovered_) return;
        Vec2 p = halfScreenSize_ - followedNode_->getPosition();
        target_->setPosition(Vec2(clampf(p.x, leftBoundary_, rightBoundary_), clampf(p.y, bottomBoundary_, topBoundary_)));
    } else {
        target_->setPosition(halfScreenSize_ - followedNode_->getPosition());
    }
}

bool Follow::isDone() const { return !followedNode_ || !followedNode_->isRunning(); }

void Follow::stop() { Action::stop(); }

}  // namespace eng
