#pragma once
// Events the dispatcher hands to listeners. A listener may stop propagation:
// the event then reaches no further listener.
#include <vector>

#include "input/Controller.h"
#include "input/KeyCode.h"

namespace eng {

class Node;
class Touch;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CONTROLLER, CUSTOM };

    explicit Event(Type t) : type_(t) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    /// The node of the listener being called.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }
    void resetStopped() { stopped_ = false; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return code_; }
    void setEventCode(EventCode c) { code_ = c; }
    const std::vector<Touch*>& getTouches() const { return touches_; }
    std::vector<Touch*>& touches() { return touches_; }

private:
    EventCode code_ = EventCode::BEGAN;
    std::vector<Touch*> touches_;
};

class EventKeyboard : public Event {
public:
    using KeyCode = eng::KeyCode;
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), code_(code), pressed_(pressed) {}
    KeyCode getKeyCode() const { return code_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode code_;
    bool pressed_;
};

/// A game controller came, went, or one of its buttons or axes moved.
class EventController : public Event {
public:
    enum class Kind { CONNECTED, DISCONNECTED, BUTTON_PRESSED, BUTTON_RELEASED, AXIS_MOVED };
    EventController(Kind kind, int controllerId) : Event(Type::CONTROLLER), kind_(kind), id_(controllerId) {}
    Kind getKind() const { return kind_; }
    int getControllerId() const { return id_; }
    /// For BUTTON_PRESSED and BUTTON_RELEASED.
    ControllerButton getButton() const { return button_; }
    void setButton(ControllerButton b) { button_ = b; }
    /// For AXIS_MOVED: the axis and its new value (see ControllerAxis for the ranges).
    ControllerAxis getAxis() const { return axis_; }
    float getAxisValue() const { return value_; }
    void setAxis(ControllerAxis a, float value) {
        axis_ = a;
        value_ = value;
    }

private:
    Kind kind_;
    int id_;
    ControllerButton button_ = ControllerButton::COUNT;
    ControllerAxis axis_ = ControllerAxis::COUNT;
    float value_ = 0.f;
};

}  // namespace eng
