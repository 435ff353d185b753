#include "2d/Node.h"

#include <algorithm>
#include <cmath>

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

/// How far ahead of the child being drawn its parent fetches the next children's memory.
constexpr size_t kPrefetchAhead = 6;
inline void prefetchNode(const Node* n) {
    const char* p = reinterpret_cast<const char*>(n);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
}

/// Whether `box` (in the space `t` maps to the screen) lies wholly outside `cull`. The box's
/// bounds are taken after the transform (centre and half extents); a unit of slack keeps
/// rounding from dropping what the renderer's exact test of the quad would keep.
inline bool boxOutside(const AffineTransform& t, const Rect& box, const Rect& cull) {
    constexpr float kSlack = 1.f;
    const float hw = box.size.width * 0.5f, hh = box.size.height * 0.5f;
    const Vec2 centre = t.apply(Vec2(box.origin.x + hw, box.origin.y + hh));
    const float ex = std::fabs(t.a) * hw + std::fabs(t.c) * hh + kSlack;
    const float ey = std::fabs(t.b) * hw + std::fabs(t.d) * hh + kSlack;
    return centre.x + ex < cull.getMinX() || centre.x - ex > cull.getMaxX() || centre.y + ey < cull.getMinY() ||
           centre.y - ey > cull.getMaxY();
}

/// The cull rectangle in the space of a node whose transform to the screen only scales and
/// moves, widened by the same unit of slack (in screen units) as boxOutside.
struct BoxCull {
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
    bool set(const AffineTransform& t, const Rect& cull) {
        if (t.b != 0.f || t.c != 0.f || t.a == 0.f || t.d == 0.f) return false;
        constexpr float kSlack = 1.f;
        float x1 = (cull.getMinX() - kSlack - t.tx) / t.a, x2 = (cull.getMaxX() + kSlack - t.tx) / t.a;
        float y1 = (cull.getMinY() - kSlack - t.ty) / t.d, y2 = (cull.getMaxY() + kSlack - t.ty) / t.d;
        minX = std::min(x1, x2);
        maxX = std::max(x1, x2);
        minY = std::min(y1, y2);
        maxY = std::max(y1, y2);
        return true;
    }
    /// Without branches: whether a child is culled is as good as random from one entry to the next.
    bool outside(const Rect& box) const {
        return (box.origin.x + box.size.width < minX) | (box.origin.x > maxX) |
               (box.origin.y + box.size.height < minY) | (box.origin.y > maxY);
    }
};

/// Draw order: z-order, then order of addition (a strict total order over siblings).
inline bool drawnBefore(int aZ, unsigned aArrival, int bZ, unsigned bArrival) {
    return aZ != bZ ? aZ < bZ : aArrival < bArrival;
}
}  // namespace

Node* Node::create() { return createAndInit<Node>(); }

Node::Node() = default;

Node::~Node() {
    Director* d = Director::getInstance();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleUpdate(this);
    d->getScheduler()->unscheduleAllForOwner(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    drawnChildren_.clear();
    hiddenEntries_ = 0;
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
    // The drawn list grows with the children, here where they grow: rebuilding it later
    // (in a frame) then never allocates.
    if (drawnChildren_.capacity() < children_.capacity()) drawnChildren_.reserve(children_.capacity());
    childrenDirty_ = true;
    drawnChildrenDirty_ = true;
    geometryChanged();  // a node with children is always visited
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
    // Out of the drawn list at once: it may be freed before the next visit rebuilds the list.
    auto drawn = std::find_if(drawnChildren_.begin(), drawnChildren_.end(),
                              [child](const DrawnChild& d) { return d.node == child; });
    if (drawn != drawnChildren_.end()) {
        if (drawn->hidden()) --hiddenEntries_;
        drawnChildren_.erase(drawn);
    }
    child->parent_ = nullptr;
    child->release();
    if (children_.empty()) geometryChanged();  // childless again: the parent may keep its box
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
    drawnChildren_.clear();
    hiddenEntries_ = 0;
    drawnChildrenDirty_ = true;
    while (!children_.empty()) {
        Node* c = children_.back();
        children_.pop_back();
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
        c->release();
    }
    geometryChanged();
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
    drawnChildrenDirty_ = true;
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty_) return;
    // (z, arrival) is a strict total order, so an unstable sort is enough (and does not allocate).
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return drawnBefore(a->localZOrder_, a->arrivalOrder_, b->localZOrder_, b->arrivalOrder_);
    });
    childrenDirty_ = false;
    drawnChildrenDirty_ = true;
}

void Node::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (parent_) parent_->childVisibilityChanged(this);
}

std::vector<Node::DrawnChild>::iterator Node::findDrawn(const Node* child) {
    const int64_t order = drawOrderOf(child);
    return std::lower_bound(drawnChildren_.begin(), drawnChildren_.end(), order,
                            [](const DrawnChild& d, int64_t o) { return d.order < o; });
}

void Node::childVisibilityChanged(Node* child) {
    // While this node draws its children the list is not touched under the walk: it is
    // rebuilt whole at the next visit (as after any other change to the children).
    if (drawnChildrenDirty_ || childrenDirty_ || visiting_) {
        drawnChildrenDirty_ = true;
        return;
    }
    auto at = findDrawn(child);
    const bool listed = at != drawnChildren_.end() && at->node == child;
    if (child->visible_ && listed && at->hidden()) {
        Rect box;
        at->setBox(child->boxInParent(box), box);
        --hiddenEntries_;
    } else if (!child->visible_ && listed && at->boxed() && !at->hidden()) {
        at->hide();
        ++hiddenEntries_;
    } else if (child->visible_ && !listed) {
        // The list has room for every child (reserved as they came): inserting never allocates.
        if (drawnChildren_.size() >= drawnChildren_.capacity()) {
            drawnChildrenDirty_ = true;
            return;
        }
        DrawnChild d;
        d.node = child;
        d.order = drawOrderOf(child);
        Rect box;
        d.setBox(child->boxInParent(box), box);
        drawnChildren_.insert(at, d);
    } else if (!child->visible_ && listed && !at->hidden()) {
        drawnChildren_.erase(at);
    }
}

void Node::childGeometryChanged(Node* child) {
    if (drawnChildrenDirty_ || childrenDirty_) return;  // the rebuild takes every box anew
    auto at = findDrawn(child);
    if (at != drawnChildren_.end() && at->node == child) {
        Rect box;
        at->setBox(child->boxInParent(box), box);
    }
}

void Node::setDrawBoxCached(bool on) {
    if (on == drawBoxCached_) return;
    drawBoxCached_ = on;
    if (visible_ && parent_) {
        if (on)
            parent_->childGeometryChanged(this);
        else if (!parent_->drawnChildrenDirty_ && !parent_->childrenDirty_) {
            auto at = parent_->findDrawn(this);
            if (at != parent_->drawnChildren_.end() && at->node == this) at->setBox(false, Rect());
        }
    }
}

bool Node::boxInParent(Rect& out) const {
    if (!hasDrawBox_ || !drawBoxCached_ || !children_.empty()) return false;
    const AffineTransform t = getNodeToParentTransform();
    const float hw = drawBox_.size.width * 0.5f, hh = drawBox_.size.height * 0.5f;
    const Vec2 centre = t.apply(Vec2(drawBox_.origin.x + hw, drawBox_.origin.y + hh));
    const float ex = std::fabs(t.a) * hw + std::fabs(t.c) * hh;
    const float ey = std::fabs(t.b) * hw + std::fabs(t.d) * hh;
    out = Rect(centre.x - ex, centre.y - ey, 2.f * ex, 2.f * ey);
    return true;
}

void Node::rebuildDrawnChildrenIfNeeded() {
    sortChildrenIfNeeded();
    if (!drawnChildrenDirty_) {
        // Hidden entries are let go of once they are as many as the others.
        if (hiddenEntries_ * 2 > drawnChildren_.size()) {
            drawnChildren_.erase(std::remove_if(drawnChildren_.begin(), drawnChildren_.end(),
                                                [](const DrawnChild& d) { return d.hidden(); }),
                                 drawnChildren_.end());
            hiddenEntries_ = 0;
        }
        return;
    }
    hiddenEntries_ = 0;
    drawnChildren_.clear();  // keeps its room: as much as the children have
    for (Node* c : children_) {
        if (!c->visible_) continue;
        DrawnChild d;
        d.node = c;
        d.order = drawOrderOf(c);
        Rect box;
        d.setBox(c->boxInParent(box), box);
        drawnChildren_.push_back(d);
    }
    drawnChildrenDirty_ = false;
}

std::vector<Node*> Node::getDrawnChildren() {
    rebuildDrawnChildrenIfNeeded();
    std::vector<Node*> out;
    out.reserve(drawnChildren_.size());
    for (const DrawnChild& d : drawnChildren_)
        if (!d.hidden()) out.push_back(d.node);
    return out;
}

// --- geometry ----------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
    geometryChanged();
}
void Node::setAnchorPoint(const Vec2& a) {
    anchorPoint_ = a;
    geometryChanged();
}
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}
void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    geometryChanged();
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    geometryChanged();
}
void Node::setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
void Node::setScaleX(float sx) {
    scaleX_ = sx;
    geometryChanged();
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
    geometryChanged();
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    geometryChanged();
}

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

    rebuildDrawnChildrenIfNeeded();
    if (drawnChildren_.empty()) {  // most nodes drawn are sprites without children
        draw(renderer, transform);
        return;
    }
    const bool wasVisiting = visiting_;
    visiting_ = true;
    const bool culling = renderer.isCulling();
    const Rect& cull = renderer.getCullRect();
    // Kept boxes are in this node's space: with no rotation or shear here, the screen is
    // mapped into that space once and each box costs four comparisons.
    BoxCull local;
    const bool localCull = culling && local.set(transform, cull);
    bool selfDrawn = false;
    // Sizes read at every step: a child's visit may take a sibling out of the list.
    // The answers of kept boxes a few entries ahead, so that the children to be visited can
    // be fetched from memory while the entries before them are handled.
    bool aheadOut[kPrefetchAhead] = {};
    auto keptBoxOut = [&](const DrawnChild& d) {
        return localCull ? local.outside(d.box) : boxOutside(transform, d.box, cull);
    };
    for (size_t i = 0; i < drawnChildren_.size() && i < kPrefetchAhead; ++i) {
        const DrawnChild& d = drawnChildren_[i];
        aheadOut[i] = culling && d.boxed() && keptBoxOut(d);
    }
    const size_t listed = drawnChildren_.size();
    for (size_t i = 0; i < drawnChildren_.size(); ++i) {
        const DrawnChild d = drawnChildren_[i];
        const bool out = aheadOut[i % kPrefetchAhead];
        const bool aheadStale = drawnChildren_.size() != listed;
        // The children are scattered in memory: ask for the one a few steps ahead.
        if (i + kPrefetchAhead < drawnChildren_.size()) {
            const DrawnChild& ahead = drawnChildren_[i + kPrefetchAhead];
            const bool aheadCulled = culling && ahead.boxed() && keptBoxOut(ahead);
            aheadOut[i % kPrefetchAhead] = aheadCulled;
            if (!aheadCulled) prefetchNode(ahead.node);
        }
        if (!selfDrawn && d.order >= 0) {  // z-order 0 and above come after this node
            draw(renderer, transform);
            selfDrawn = true;
        }
        if (culling) {
            if (d.boxed()) {
                // A kept box is tested without touching the child. (Should a visit before
                // have taken entries out, the answer is taken again here.)
                if (aheadStale ? keptBoxOut(d) : out) continue;
            } else if (d.node->drawsNothingInside(transform, cull)) {
                continue;
            }
        } else if (d.hidden()) {
            continue;
        }
        d.node->visit(renderer, transform, childOpacity, childColor);
    }
    if (!selfDrawn) draw(renderer, transform);
    visiting_ = wasVisiting;
}

bool Node::drawsNothingInside(const AffineTransform& parentTransform, const Rect& cull) const {
    if (!hasDrawBox_ || !children_.empty()) return false;
    return boxOutside(parentTransform.concat(getNodeToParentTransform()), drawBox_, cull);
}

}  // namespace eng
