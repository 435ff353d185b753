/*
 * Turns input from the host into calls on listeners tied to scene nodes. Input takes one path: the
 * observer sees it unless a handler injected it, a Level is taken from levels_ for the current
 * nesting depth, collect() picks and sorts the listeners, and handlers run from the front until
 * one stops the event. Touches also keep state between calls: a slot in touches_ while the finger
 * is down, and the claims held by one-by-one listeners. Handlers may remove listeners or inject
 * more input, so removal during a dispatch only marks, and purgeRemoved() drops the marked ones
 * when the outermost dispatch ends.
 */
#include "input/EventDispatcher.h"

#include <algorithm>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "app/Director.h"
#include "base/Log.h"

namespace eng {

// Reserves storage for every nesting level up front, so ordinary dispatches need not allocate.
// More than 128 listeners still work; the vectors then grow.
EventDispatcher::EventDispatcher() {
    listeners_.reserve(128);
    for (Level& l : levels_) {
        l.entries.reserve(128);
        l.remaining.reserve(kMaxTouches);
        l.event.touches().reserve(kMaxTouches);
    }
    batch_.reserve(kMaxTouches);
}

// Others may still hold references to these listeners, so each is marked as unregistered and loses
// its node before the dispatcher gives up its own reference.
EventDispatcher::~EventDispatcher() {
    for (Entry& e : listeners_) {
        e.listener->registered_ = false;
        e.listener->node_ = nullptr;
        e.listener->release();
    }
    listeners_.clear();
}

// --- registration ---------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        logWarning("EventDispatcher: listener or node missing; not added");
        return;
    }
    if (listener->registered_) {
        logWarning("EventDispatcher: listener already added; ignored");
        return;
    }
    if (listener->removed_) {
        // Removed and added back during one dispatch: it still sits in the list.
        listener->removed_ = false;
        // No second retain and no new index: the reference and place of the first registration
        // still stand. The running dispatch can therefore still call this listener if its turn has
        // not come yet.
        listener->registered_ = true;
        listener->node_ = node;
        return;
    }
    listener->retain();
    listener->node_ = node;
    listener->registered_ = true;
    listener->removed_ = false;
    // A listener removed in the middle of a touch can still hold claims. Touch slots are reused,
    // so an old pointer could match a new finger; the count starts again from zero.
    if (listener->type_ == EventListener::Type::TOUCH_ONE_BY_ONE) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(listener);
        l->claimedCount_ = 0;
    }
    // Indices only grow and are not reused after a removal. That lets a dispatch tell newcomers by
    // comparing with its limit, and it settles ties in draw order.
    listeners_.push_back({listener, 0u, nextIndex_++});
}

// Outside a dispatch the entry is erased and released at once. Inside one, the listener keeps its
// node and its reference until purgeRemoved(), but already counts as unregistered. Null, unknown
// and already marked listeners are ignored.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    for (size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i].listener != listener || listener->removed_) continue;
        listener->registered_ = false;
        if (depth_ > 0) {
            // A dispatch may still hold it in its list: mark now, drop afterwards.
            listener->removed_ = true;
            hasRemoved_ = true;
        } else {
            listener->node_ = nullptr;
            listeners_.erase(listeners_.begin() + (long)i);
            listener->release();
        }
        return;
    }
}

// During a dispatch removal only marks, so the list keeps its size and the index must move on.
// Outside one the list shrinks, and the index stays to look at the entry that slid into place.
void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    for (size_t i = 0; i < listeners_.size();) {
        EventListener* l = listeners_[i].listener;
        if (l->node_ == node && !l->removed_) {
            size_t before = listeners_.size();
            removeEventListener(l);
            if (listeners_.size() < before) continue;  // erased: same index holds the next one
        }
        ++i;
    }
    if (recursive)
        for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
}

void EventDispatcher::removeAllEventListeners() {
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = listeners_.size(); i-- > 0;) removeEventListener(listeners_[i].listener);
}

size_t EventDispatcher::getListenerCount() const {
    size_t n = 0;
    for (const Entry& e : listeners_)
        if (!e.listener->removed_) ++n;
    return n;
}

bool EventDispatcher::hasListenersFor(const Node* node) const {
    for (const Entry& e : listeners_)
        if (!e.listener->removed_ && e.listener->node_ == node) return true;
    return false;
}

// Runs only at depth 0, when no Level's entries are still being walked. Clearing the mark lets the
// listener be added again as new, and the release comes last because it may drop the final
// reference.
void EventDispatcher::purgeRemoved() {
    if (!hasRemoved_) return;
    hasRemoved_ = false;
    for (size_t i = 0; i < listeners_.size();) {
        EventListener* l = listeners_[i].listener;
        if (l->removed_) {
            l->removed_ = false;
            l->node_ = nullptr;
            listeners_.erase(listeners_.begin() + (long)i);
            l->release();
        } else {
            ++i;
        }
    }
}

// --- ordering ---------------------------------------------------------------------------------------

bool EventDispatcher::isReachable(const Node* node) {
    if (!node || !node->isRunning()) return false;
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Walks the tree in draw order: children with negative z, the node itself, then the other
// children. With children at z -1 and 0, the first gets 1, the parent 2 and the second 3. The
// first loop stops at the first child that is not negative, so it relies on the children being
// sorted by z. A hidden subtree is left unnumbered.
void EventDispatcher::assignOrder(Node* node, unsigned& counter, std::vector<Entry>& candidates) {
    if (!node->isVisible()) return;
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) assignOrder(children[i], counter, candidates);
    ++counter;
    for (Entry& e : candidates)
        if (e.listener->node_ == node) e.order = counter;
    for (; i < children.size(); ++i) assignOrder(children[i], counter, candidates);
}

void EventDispatcher::collect(EventListener::Type type, bool reachableOnly, unsigned limit, std::vector<Entry>& out) {
    out.clear();
    for (const Entry& e : listeners_) {
        EventListener* l = e.listener;
        // The limit is nextIndex_ as it stood when the dispatch began. If that was 5, a listener
        // added by a handler gets index 5 and is left out here; the next dispatch has limit 6 and
        // includes it.
        if (l->type_ != type || l->removed_ || !l->enabled_ || e.index >= limit) continue;
        if (reachableOnly) {
            if (!isReachable(l->node_)) continue;
        } else if (type == EventListener::Type::TOUCH_ONE_BY_ONE) {
            // Moves and ends go to the listeners that claimed the touch, even if hidden since.
            if (static_cast<EventListenerTouchOneByOne*>(l)->claimedCount_ == 0) continue;
        }
        out.push_back({l, 0u, e.index});
    }
    // A single listener needs no ordering, so the walk through the scene is skipped.
    if (out.size() < 2) return;

    // Number the nodes in draw order; listeners of later-drawn nodes come first.
    unsigned counter = 0;
    Scene* running = Director::getInstance()->getRunningScene();
    if (running) assignOrder(running, counter, out);
    // The transition's scenes are not its children: number them too.
    for (Entry& e : out) {
        // Numbering starts at 1, so 0 means the walk did not reach the node. The counter runs on
        // for other roots: if the running scene ended at 40, the next root starts at 41 and its
        // listeners come in front. Claim holders that are hidden stay at 0 and so come last.
        if (e.order != 0) continue;
        Node* root = e.listener->node_;
        while (root && root->getParent()) root = root->getParent();
        if (root && root != running) assignOrder(root, counter, out);
    }
    // Insertion sort: stable, allocation-free, and the lists are short.
    for (size_t i = 1; i < out.size(); ++i) {
        Entry x = out[i];
        size_t j = i;
        // Higher order goes first, and equal order goes by registration. As (order, index), the
        // list (2,0), (3,4), (3,1) becomes (3,1), (3,4), (2,0).
        while (j > 0 && (out[j - 1].order < x.order || (out[j - 1].order == x.order && out[j - 1].index > x.index))) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = x;
    }
}

// --- touches ---------------------------------------------------------------------------------------------

Touch* EventDispatcher::findTouch(int id) {
    for (int i = 0; i < kMaxTouches; ++i)
        if (touchUsed_[i] && touches_[i].getId() == id) return &touches_[i];
    return nullptr;
}

// Takes the first free slot, with a placeholder location that handleTouchesBegin() replaces at
// once. Returns null when all slots are taken, and the caller then leaves that finger out.
Touch* EventDispatcher::allocTouch(int id) {
    for (int i = 0; i < kMaxTouches; ++i)
        if (!touchUsed_[i]) {
            touchUsed_[i] = true;
            touches_[i].begin(id, Vec2());
            return &touches_[i];
        }
    logWarning("EventDispatcher: more than %d fingers; touch %d ignored", kMaxTouches, id);
    return nullptr;
}

// Clears only the used flag. The Touch itself is untouched, so pointers in the current batch can
// still be read during the dispatch that follows.
void EventDispatcher::freeTouch(Touch* t) {
    for (int i = 0; i < kMaxTouches; ++i)
        if (&touches_[i] == t) touchUsed_[i] = false;
}

int EventDispatcher::getActiveTouchCount() const {
    int n = 0;
    for (bool u : touchUsed_) n += u ? 1 : 0;
    return n;
}

// Slots are assigned even while the dispatcher is disabled, since dispatchTouches() is what checks
// enabled_; later moves and ends then still find their finger. An id that is already down keeps
// its slot and begins afresh.
void EventDispatcher::handleTouchesBegin(int count, const int ids[], const Vec2 locations[]) {
    if (observer_ && depth_ == 0) observer_->onTouches(EventTouch::EventCode::BEGAN, count, ids, locations);
    batch_.clear();
    for (int i = 0; i < count; ++i) {
        Touch* t = findTouch(ids[i]);
        if (!t) t = allocTouch(ids[i]);
        if (!t) continue;
        t->begin(ids[i], locations[i]);
        batch_.push_back(t);
    }
    dispatchTouches(EventTouch::EventCode::BEGAN);
}

void EventDispatcher::batchKnownTouches(int count, const int ids[], const Vec2 locations[]) {
    batch_.clear();
    for (int i = 0; i < count; ++i) {
        Touch* t = findTouch(ids[i]);
        if (!t) continue;  // a finger we never saw come down
        t->moveTo(locations[i]);
        batch_.push_back(t);
    }
}

void EventDispatcher::handleTouchesMove(int count, const int ids[], const Vec2 locations[]) {
    if (observer_ && depth_ == 0) observer_->onTouches(EventTouch::EventCode::MOVED, count, ids, locations);
    batchKnownTouches(count, ids, locations);
    dispatchTouches(EventTouch::EventCode::MOVED);
}

void EventDispatcher::handleTouchesEnd(int count, const int ids[], const Vec2 locations[]) {
    if (observer_ && depth_ == 0) observer_->onTouches(EventTouch::EventCode::ENDED, count, ids, locations);
    batchKnownTouches(count, ids, locations);
    // Freed before the dispatch so a handler that starts a touch can reuse the slot;
    // the Touch objects keep their locations until then.
    for (Touch* t : batch_) freeTouch(t);
    dispatchTouches(EventTouch::EventCode::ENDED);
}

void EventDispatcher::handleTouchesCancel(int count, const int ids[], const Vec2 locations[]) {
    if (observer_ && depth_ == 0) observer_->onTouches(EventTouch::EventCode::CANCELLED, count, ids, locations);
    batchKnownTouches(count, ids, locations);
    for (Touch* t : batch_) freeTouch(t);
    dispatchTouches(EventTouch::EventCode::CANCELLED);
}

// Copies ids and locations out first, because handleTouchesCancel() looks the touches up again and
// frees their slots. Going through it also shows the cancellation to the observer.
void EventDispatcher::cancelAllTouches() {
    int ids[kMaxTouches];
    Vec2 locs[kMaxTouches];
    int n = 0;
    for (int i = 0; i < kMaxTouches; ++i)
        if (touchUsed_[i]) {
            ids[n] = touches_[i].getId();
            locs[n] = touches_[i].getLocation();
            ++n;
        }
    if (n > 0) handleTouchesCancel(n, ids, locs);
}

void EventDispatcher::dispatchTouches(EventTouch::EventCode code) {
    if (batch_.empty() || !enabled_) return;
    // Each nested dispatch uses its own Level, so depths 0 to 7 are available and a ninth dispatch
    // inside the others is dropped.
    if (depth_ >= kMaxDepth) {
        logWarning("EventDispatcher: dispatch nested too deeply; touches dropped");
        return;
    }
    Level& level = levels_[depth_++];
    level.limit = nextIndex_;
    EventTouch& event = level.event;
    event.setEventCode(code);
    event.resetStopped();
    // Copied because batch_ is shared: a handler that injects touches clears and refills it while
    // this dispatch is still running.
    event.touches().assign(batch_.begin(), batch_.end());
    level.remaining.clear();

    // One by one, front to back; a swallowed touch goes no further.
    collect(EventListener::Type::TOUCH_ONE_BY_ONE, code == EventTouch::EventCode::BEGAN, level.limit, level.entries);
    for (Touch* touch : event.getTouches()) {
        bool swallowed = false;
        for (const Entry& e : level.entries) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(e.listener);
            // The entries were collected before any handler ran. A listener removed since is only
            // marked, so the pointer is still valid to test.
            if (l->removed_) continue;
            // An earlier handler may have taken this node out of the scene or hidden it.
            if (code == EventTouch::EventCode::BEGAN && !isReachable(l->node_)) continue;
            event.setCurrentTarget(l->node_);
            if (code == EventTouch::EventCode::BEGAN) {
                if (!l->onTouchBegan) continue;
                bool claimed = l->onTouchBegan(touch, &event);
                // A handler may remove its own listener and still return true. Such a claim is not
                // recorded and does not swallow, so the touch goes on to the listeners behind.
                if (claimed && !l->removed_) {
                    l->claim(touch);
                    if (l->swallow_) swallowed = true;
                }
            } else if (l->hasClaimed(touch)) {
                if (code == EventTouch::EventCode::MOVED) {
                    if (l->onTouchMoved) l->onTouchMoved(touch, &event);
                } else {
                    // Must come before the handler. The slot is already free, so a touch started
                    // inside the handler may get the same Touch pointer and be claimed again;
                    // unclaiming afterwards would drop that new claim.
                    l->unclaim(touch);
                    if (code == EventTouch::EventCode::ENDED) {
                        if (l->onTouchEnded) l->onTouchEnded(touch, &event);
                    } else if (l->onTouchCancelled) {
                        l->onTouchCancelled(touch, &event);
                    }
                }
                // Applies even when the matching handler is not set: a swallowing listener keeps
                // the whole touch to itself, from its claim to its end.
                if (l->swallow_) swallowed = true;
            }
            if (swallowed || event.isStopped()) break;
        }
        if (!swallowed && !event.isStopped()) level.remaining.push_back(touch);
    }

    // All at once, front to back, with the touches nobody swallowed.
    if (!level.remaining.empty() && !event.isStopped()) {
        // The one-by-one pass is over, so its entries can be overwritten. Collecting only now
        // takes account of nodes those handlers hid or removed. These listeners hold no claims, so
        // moves and ends also need a reachable node.
        collect(EventListener::Type::TOUCH_ALL_AT_ONCE, true, level.limit, level.entries);
        for (const Entry& e : level.entries) {
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(e.listener);
            if (l->removed_ || !isReachable(l->node_)) continue;
            event.setCurrentTarget(l->node_);
            // Points at the listener's handler to avoid copying a std::function; an unset one is
            // skipped.
            const EventListenerTouchAllAtOnce::TouchesHandler* h = nullptr;
            switch (code) {
                case EventTouch::EventCode::BEGAN: h = &l->onTouchesBegan; break;
                case EventTouch::EventCode::MOVED: h = &l->onTouchesMoved; break;
                case EventTouch::EventCode::ENDED: h = &l->onTouchesEnded; break;
                case EventTouch::EventCode::CANCELLED: h = &l->onTouchesCancelled; break;
            }
            if (h && *h) (*h)(level.remaining, &event);
            if (event.isStopped()) break;
        }
    }

    --depth_;
    // Outer dispatches still hold raw listener pointers in their entries, so marked listeners may
    // be released only when the last one has finished.
    if (depth_ == 0) purgeRemoved();
}

// --- keys ---------------------------------------------------------------------------------------------------

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (observer_ && depth_ == 0) observer_->onKey(code, pressed);
    if (!enabled_) return;
    if (depth_ >= kMaxDepth) {
        logWarning("EventDispatcher: dispatch nested too deeply; key dropped");
        return;
    }
    Level& level = levels_[depth_++];
    level.limit = nextIndex_;
    EventKeyboard event(code, pressed);
    collect(EventListener::Type::KEYBOARD, true, level.limit, level.entries);
    for (const Entry& e : level.entries) {
        auto* l = static_cast<EventListenerKeyboard*>(e.listener);
        if (l->removed_ || !isReachable(l->node_)) continue;
        event.setCurrentTarget(l->node_);
        const EventListenerKeyboard::KeyHandler& h = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (h) h(code, &event);
        if (event.isStopped()) break;
    }
    --depth_;
    if (depth_ == 0) purgeRemoved();
}

}  // namespace eng

namespace eng {

void EventDispatcher::dispatchControllerConnected(int controllerId) {
    EventController event(EventController::Kind::CONNECTED, controllerId);
    dispatchController(event);
}

void EventDispatcher::dispatchControllerDisconnected(int controllerId) {
    EventController event(EventController::Kind::DISCONNECTED, controllerId);
    dispatchController(event);
}

void EventDispatcher::dispatchControllerButton(int controllerId, ControllerButton button, bool pressed) {
    // COUNT is the "no such button" value of name lookups, so it is dropped here along with
    // anything out of range, before the observer sees it.
    if ((int)button < 0 || button >= ControllerButton::COUNT) return;
    EventController event(pressed ? EventController::Kind::BUTTON_PRESSED : EventController::Kind::BUTTON_RELEASED,
                          controllerId);
    event.setButton(button);
    dispatchController(event);
}

void EventDispatcher::dispatchControllerAxis(int controllerId, ControllerAxis axis, float value) {
    if ((int)axis < 0 || axis >= ControllerAxis::COUNT) return;
    const bool trigger = axis == ControllerAxis::TRIGGER_LEFT || axis == ControllerAxis::TRIGGER_RIGHT;
    // Tested before clamping, because NaN fails every comparison: std::max would return the lower
    // bound, and a stick would read as fully left or down.
    if (!(value == value)) value = 0.f;  // NaN from a broken device or file: centred
    // A trigger at -0.25 becomes 0, a stick at -1.5 becomes -1, and 1.2 becomes 1 on either.
    value = std::min(1.f, std::max(trigger ? 0.f : -1.f, value));
    EventController event(EventController::Kind::AXIS_MOVED, controllerId);
    event.setAxis(axis, value);
    dispatchController(event);
}

// Common path of the four controller entry points, which have already checked and clamped their
// values, so observer and listeners get the same event.
void EventDispatcher::dispatchController(EventController& event) {
    if (observer_ && depth_ == 0) observer_->onController(event);
    if (!enabled_) return;
    if (depth_ >= kMaxDepth) {
        logWarning("EventDispatcher: dispatch nested too deeply; controller event dropped");
        return;
    }
    Level& level = levels_[depth_++];
    level.limit = nextIndex_;
    collect(EventListener::Type::CONTROLLER, true, level.limit, level.entries);
    const int id = event.getControllerId();
    for (const Entry& e : level.entries) {
        auto* l = static_cast<EventListenerController*>(e.listener);
        if (l->removed_ || !isReachable(l->node_)) continue;
        event.setCurrentTarget(l->node_);
        switch (event.getKind()) {
            case EventController::Kind::CONNECTED:
                if (l->onConnected) l->onConnected(id, &event);
                break;
            case EventController::Kind::DISCONNECTED:
                if (l->onDisconnected) l->onDisconnected(id, &event);
                break;
            case EventController::Kind::BUTTON_PRESSED:
                if (l->onButtonPressed) l->onButtonPressed(id, event.getButton(), &event);
                break;
            case EventController::Kind::BUTTON_RELEASED:
                if (l->onButtonReleased) l->onButtonReleased(id, event.getButton(), &event);
                break;
            case EventController::Kind::AXIS_MOVED:
                if (l->onAxisMoved) l->onAxisMoved(id, event.getAxis(), event.getAxisValue(), &event);
                break;
        }
        if (event.isStopped()) break;
    }
    --depth_;
    if (depth_ == 0) purgeRemoved();
}

}  // namespace eng
