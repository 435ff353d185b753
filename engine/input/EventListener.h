#pragma once
// Listeners for touches and keys. A listener is tied to a node in the scene
// graph (EventDispatcher::addEventListenerWithSceneGraphPriority): it hears
// events only while that node is running and it and all its ancestors are
// visible, and listeners of nodes drawn later (in front) hear them first.
#include <functional>
#include <vector>

#include "base/Ref.h"
#include "input/Controller.h"
#include "input/Event.h"
#include "input/KeyCode.h"

namespace eng {

class Node;
class Touch;
class EventDispatcher;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ALL_AT_ONCE, TOUCH_ONE_BY_ONE, KEYBOARD, CONTROLLER };

    Type getListenerType() const { return type_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    /// The node the listener is tied to; null before it is added.
    Node* getAssociatedNode() const { return node_; }
    bool isRegistered() const { return registered_; }
    /// True when the listener has a handler set.
    virtual bool checkAvailable() const = 0;

protected:
    explicit EventListener(Type t) : type_(t) {}
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool removed_ = false;  ///< removed while a dispatch was running; dropped afterwards
    Node* node_ = nullptr;
};

/// Every touch of a batch at once.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    using TouchesHandler = std::function<void(const std::vector<Touch*>&, Event*)>;
    static EventListenerTouchAllAtOnce* create();
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
    bool init() { return true; }
    bool checkAvailable() const override;

    TouchesHandler onTouchesBegan;
    TouchesHandler onTouchesMoved;
    TouchesHandler onTouchesEnded;
    TouchesHandler onTouchesCancelled;
};

/// One touch at a time. `onTouchBegan` returning true claims the touch: the
/// listener then gets its moves and its end. A swallowing listener that claims
/// a touch hides it from every listener behind it.
class EventListenerTouchOneByOne : public EventListener {
public:
    using BeganHandler = std::function<bool(Touch*, Event*)>;
    using TouchHandler = std::function<void(Touch*, Event*)>;
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool init() { return true; }
    bool checkAvailable() const override;

    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(const Touch* t) const;

    BeganHandler onTouchBegan;
    TouchHandler onTouchMoved;
    TouchHandler onTouchEnded;
    TouchHandler onTouchCancelled;

private:
    friend class EventDispatcher;
    static constexpr int kMaxClaimed = 10;
    bool swallow_ = false;
    const Touch* claimed_[kMaxClaimed] = {};
    int claimedCount_ = 0;
    void claim(const Touch* t);
    void unclaim(const Touch* t);
};

class EventListenerKeyboard : public EventListener {
public:
    using KeyHandler = std::function<void(KeyCode, Event*)>;
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
    bool init() { return true; }
    bool checkAvailable() const override;

    KeyHandler onKeyPressed;
    KeyHandler onKeyReleased;
};

/// Game controllers: connections, buttons and axes (EventController says which).
class EventListenerController : public EventListener {
public:
    using ConnectionHandler = std::function<void(int controllerId, Event*)>;
    using ButtonHandler = std::function<void(int controllerId, ControllerButton, Event*)>;
    using AxisHandler = std::function<void(int controllerId, ControllerAxis, float value, Event*)>;
    static EventListenerController* create();
    EventListenerController() : EventListener(Type::CONTROLLER) {}
    bool init() { return true; }
    bool checkAvailable() const override;

    ConnectionHandler onConnected;
    ConnectionHandler onDisconnected;
    ButtonHandler onButtonPressed;
    ButtonHandler onButtonReleased;
    AxisHandler onAxisMoved;
};

}  // namespace eng
