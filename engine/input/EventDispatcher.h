#pragma once
// Routes touches and keys from the host to listeners (owned by the director).
//
// Hosts inject input with handleTouches* (locations in design units, origin at
// the lower-left; Director::convertFramePointToDesign maps window pixels) and
// dispatchKey (and dispatchController* for game controllers). Touches go first to one-by-one listeners, front to back (the
// node drawn last first); a touch a swallowing listener claims goes no
// further. The touches left then go to all-at-once listeners, front to back.
// Keys go to keyboard listeners front to back, controllers to controller
// listeners front to back.
//
// Listeners of nodes that are not running, or under an invisible ancestor, are
// skipped. Adding or removing listeners from inside a handler is safe: a
// listener added during a dispatch first hears the next one; a removed one is
// not called again.
#include <vector>

#include "base/Types.h"
#include "input/Event.h"
#include "input/EventListener.h"
#include "input/KeyCode.h"
#include "input/Touch.h"

namespace eng {

class Node;

/// Sees every input a host injects, before it is dispatched; a host records
/// runs with it. Input injected from inside a handler is not shown (a replay
/// makes it again).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void onTouches(EventTouch::EventCode code, int count, const int ids[], const Vec2 locations[]) = 0;
    virtual void onKey(KeyCode code, bool pressed) = 0;
    /// A controller's event (connections, buttons, axes); observers that do not record them ignore it.
    virtual void onController(const EventController& event) { (void)event; }
};

class EventDispatcher {
public:
    /// Most fingers tracked at once; further ones are ignored (logged).
    static constexpr int kMaxTouches = 10;

    EventDispatcher();
    ~EventDispatcher();

    /// Ties `listener` to `node` and retains it. A listener can be added once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    /// Every listener tied to `node` (and, with `recursive`, to its descendants).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t getListenerCount() const;
    bool hasListenersFor(const Node* node) const;

    /// Off: nothing is dispatched.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    // --- host side ----------------------------------------------------------------
    void handleTouchesBegin(int count, const int ids[], const Vec2 locations[]);
    void handleTouchesMove(int count, const int ids[], const Vec2 locations[]);
    void handleTouchesEnd(int count, const int ids[], const Vec2 locations[]);
    void handleTouchesCancel(int count, const int ids[], const Vec2 locations[]);
    /// One finger (a mouse), for convenience.
    void handleTouchBegin(int id, const Vec2& location) { handleTouchesBegin(1, &id, &location); }
    void handleTouchMove(int id, const Vec2& location) { handleTouchesMove(1, &id, &location); }
    void handleTouchEnd(int id, const Vec2& location) { handleTouchesEnd(1, &id, &location); }
    void dispatchKey(KeyCode code, bool pressed);
    /// Game controllers (ids are the host's; see input/Controller.h for buttons, axes and ranges).
    void dispatchControllerConnected(int controllerId);
    void dispatchControllerDisconnected(int controllerId);
    void dispatchControllerButton(int controllerId, ControllerButton button, bool pressed);
    /// `value` is clamped to the axis's range.
    void dispatchControllerAxis(int controllerId, ControllerAxis axis, float value);
    /// Ends every finger still down (sent as cancelled), e.g. when the window loses focus.
    void cancelAllTouches();
    int getActiveTouchCount() const;
    /// Null: none. The observer is not owned.
    void setInputObserver(InputObserver* observer) { observer_ = observer; }

private:
    struct Entry {
        EventListener* listener;  // retained
        unsigned order;           // draw order of its node, computed per dispatch (higher = in front)
        unsigned index;           // position in the registration list (ties keep it)
    };
    /// Working storage of one (possibly nested) dispatch, reserved up front.
    struct Level {
        std::vector<Entry> entries;
        std::vector<Touch*> remaining;
        EventTouch event;
        unsigned limit = 0;  ///< listeners registered from this index on arrived during the dispatch
    };

    void dispatchTouches(EventTouch::EventCode code);
    void dispatchController(EventController& event);
    /// Moves the touches already down among `ids` to their new locations and lists them in batch_.
    void batchKnownTouches(int count, const int ids[], const Vec2 locations[]);
    /// Fills `out` with the listeners of `type` front to back. With `reachableOnly`, only those
    /// whose node is running and shown; otherwise also one-by-one listeners holding a claim.
    void collect(EventListener::Type type, bool reachableOnly, unsigned limit, std::vector<Entry>& out);
    void assignOrder(Node* node, unsigned& counter, std::vector<Entry>& candidates);
    static bool isReachable(const Node* node);
    void purgeRemoved();
    Touch* findTouch(int id);
    Touch* allocTouch(int id);
    void freeTouch(Touch* t);

    std::vector<Entry> listeners_;
    static constexpr int kMaxDepth = 8;
    Level levels_[kMaxDepth];
    int depth_ = 0;
    bool enabled_ = true;
    bool hasRemoved_ = false;
    unsigned nextIndex_ = 0;
    InputObserver* observer_ = nullptr;

    Touch touches_[kMaxTouches];
    bool touchUsed_[kMaxTouches] = {};
    std::vector<Touch*> batch_;
};

}  // namespace eng
