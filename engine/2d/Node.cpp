#include "2d/Node.h"

#include <algorithm>

#include "2d/Scene.h"
#include "actions/ActionManager.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "input/EventDispatcher.h"

namespace eng {

namespace {
// Global order of addition: ties of z-order are drawn in the order children arrived.
unsigned g_arrivalCounter = 0;

inline uint8_t mul8(uint8_t a, uint8_t b) { return (uint8_t)((unsigned)a * (unsigned)b / 255u); }
}  // namespace

Node* Node::create() { return createAndInit<Node>(); }

Node::Node() = default;

Node::~Node() {
    Director* d = Director::getInstance();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleUpdate(this);
    d->getScheduler()->unscheduleAllForOwner(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
}

// --- hierarchy -------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        logWarning("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        logWarning("Node::addChild: child already has a parent; ignored");
        return;
    }
    if (child == this) {
        logWarning("Node::addChild: a node cannot be its own child");
        return;
    }
    insertChild(child, localZOrder);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child && !child->parent_) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child && !child->parent_) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->arrivalOrder_ = ++g_arrivalCounter;
    children_.push_back(child);
    childrenDirty_ = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // Find again: onExit / cleanup hooks may have changed the list.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* c = getChildByTag(tag);
    if (c)
        removeChild(c, cleanup);
    else
        logWarning("Node::removeChildByTag: no child with tag %d", tag);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Take the list first so hooks that touch the hierarchy see a consistent parent.
    while (!children_.empty()) {
        Node* c = children_.back();
        children_.pop_back();
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
        c->release();
    }
}

const std::vector<Node*>& Node::getChildren() {
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    if (!running_) return nullptr;
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZOrder_ = z;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    child->arrivalOrder_ = ++g_arrivalCounter;
    childrenDirty_ = true;
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty_) return;
    // (z, arrival) is a strict total order, so an unstable sort is enough (and does not allocate).
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->arrivalOrder_ < b->arrivalOrder_;
    });
    childrenDirty_ = false;
}

// --- geometry ----------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& a) { anchorPoint_ = a; }
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}
void Node::setContentSize(const Size& s) { contentSize_ = s; }
void Node::setScale(float s) { scaleX_ = scaleY_ = s; }
void Node::setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

// --- colour -------------------------------------------------------------------------------

// The displayed values are refreshed by every visit; keeping them current here
// as well makes a quad computed between frames match what will be drawn.
void Node::setColor(const Color3B& c) {
    color_ = c;
    displayedColor_ = getDisplayedColor();
}
void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    displayedOpacity_ = getDisplayedOpacity();
}

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        Color3B p = parent_->getDisplayedColor();
        return Color3B(mul8(color_.r, p.r), mul8(color_.g, p.g), mul8(color_.b, p.b));
    }
    return color_;
}

uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->cascadeOpacity_) return mul8(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

// --- transforms -------------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    // T(position) · R(−rotation) · S(scale) · T(−anchor in points); rotation is clockwise.
    float rad = -degToRad(rotation_);
    float cs = rotation_ == 0.f ? 1.f : std::cos(rad);
    float sn = rotation_ == 0.f ? 0.f : std::sin(rad);
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    float ax = anchorPoint_.x * contentSize_.width;
    float ay = anchorPoint_.y * contentSize_.height;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    Vec2 p[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(contentSize_.width, 0)), t.apply(Vec2(0, contentSize_.height)),
                 t.apply(Vec2(contentSize_.width, contentSize_.height))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- actions and update ---------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logWarning("Node::runAction: null action ignored");
        return nullptr;
    }
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    Director::getInstance()->getScheduler()->scheduleUpdate(this);
    updateScheduled_ = true;
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    updateScheduled_ = false;
}

void Node::cleanup() {
    stopAllActions();
    if (updateScheduled_) unscheduleUpdate();
    Director::getInstance()->getScheduler()->unscheduleAllForOwner(this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// --- life cycle -------------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
}

void Node::onExit() {
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
}

// --- drawing ----------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    if (!visible_) return;
    displayedOpacity_ = mul8(opacity_, parentOpacity);
    displayedColor_ = Color3B(mul8(color_.r, parentColor.r), mul8(color_.g, parentColor.g),
                              mul8(color_.b, parentColor.b));
    const AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    const uint8_t childOpacity = cascadeOpacity_ ? displayedOpacity_ : 255;
    const Color3B childColor = cascadeColor_ ? displayedColor_ : Color3B::white();

    sortChildrenIfNeeded();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, transform, childOpacity, childColor);
    draw(renderer, transform);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform, childOpacity, childColor);
}

}  // namespace eng
