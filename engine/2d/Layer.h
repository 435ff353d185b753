#pragma once
// A full-screen node for grouping content (a screen of the game), with the
// keypad switch: with keypad (keyboard) handling enabled, the layer hears keys
// through onKeyPressed / onKeyReleased, and a released BACK key calls
// onBackPressed. Its content size is the visible size and it is placed by its
// lower-left corner (anchor (0, 0)).
#include "2d/Node.h"
#include "input/KeyCode.h"

namespace eng {

class Event;
class EventListenerKeyboard;

class Layer : public Node {
public:
    static Layer* create();
    Layer();
    ~Layer() override;
    bool init() override;

    /// Back-key (and other key) handling on or off.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keyboardListener_ != nullptr; }
    void setKeyboardEnabled(bool enabled) { setKeypadEnabled(enabled); }
    bool isKeyboardEnabled() const { return isKeypadEnabled(); }

    virtual void onKeyPressed(KeyCode code, Event* event) { (void)code; (void)event; }
    /// Default: calls onBackPressed for BACK.
    virtual void onKeyReleased(KeyCode code, Event* event);
    virtual void onBackPressed() {}

protected:
    EventListenerKeyboard* keyboardListener_ = nullptr;  ///< registered with the dispatcher while enabled
};

/// A layer filled with one colour (untextured quad over its content size).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform) override;
};

}  // namespace eng
