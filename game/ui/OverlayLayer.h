#pragma once
// The base of the full-screen panels that open over the game (options,
// character selection, the reward scene, the leave confirmation): a tinted
// background, a back button in the top-left corner, a slide in from the left
// and out to the right, touch swallowing while open, the device back key, and
// the events that tell the gameplay scene a panel opened (OVERLAY_OPENED) or
// closed (CLOSE_LAYER).
//
// Life cycle: created and added by its opener -> init (a subclass runs the base
// init first, builds its content, then calls transitionIn) -> open: sliding in,
// every touch swallowed, back key live -> back() from the button or the key:
// touches and the key are let go at once, the panel slides out -> removed from
// its parent, CLOSE_LAYER dispatched, onBack().
#include "2d/Button.h"
#include "2d/Layer.h"

namespace eng {
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
class Event;
class CallFunc;
}  // namespace eng

class OverlayLayer : public eng::Layer {
public:
    static constexpr const char* BACK_IMAGE = "gui/return_btn.png";
    static constexpr float BACK_SCALE = 1.4f;
    /// Gap between the back button's edges and the left and top of the screen, design units.
    static constexpr float BACK_MARGIN = 10.f;
    /// Seconds of the slide in and of the slide out.
    static constexpr float SLIDE_TIME = 0.5f;
    /// Background tint and opacity (0-255), drawn at BACKGROUND_Z behind the content.
    static constexpr uint8_t BACKGROUND_OPACITY = 220;
    static constexpr int BACKGROUND_Z = -3;

    ~OverlayLayer() override;
    /// The background and the back button; subclasses run it first.
    bool init() override;

    /// Opens the panel: swallows every touch from now on, slides in from the left, tells
    /// the game (OVERLAY_OPENED) and hears the back key. Subclasses call it at the end of
    /// their init.
    void transitionIn();
    /// Closes the panel: slides out, then removes it, dispatches CLOSE_LAYER and calls onBack.
    /// A second call while closing does nothing.
    void back();
    /// Lets touches and the key go at once, slides out to the right, then runs `done`.
    virtual void transitionOut(eng::CallFunc* done);

    /// Touches claimed by the panel (every touch that begins while it is open).
    virtual void touchBegan(eng::Touch* touch, eng::Event* event) { (void)touch; (void)event; }
    virtual void touchEnded(eng::Touch* touch, eng::Event* event) { (void)touch; (void)event; }
    virtual void touchMoved(eng::Touch* touch, eng::Event* event) { (void)touch; (void)event; }
    /// Run once the panel has been removed.
    virtual void onBack() {}
    /// The back key closes the panel; other keys do nothing.
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    eng::Button* getBackButton() const { return backButton_; }
    eng::Sprite* getBackground() const { return background_; }
    /// Whether the panel swallows touches now (between transitionIn and back).
    bool isSwallowingTouches() const { return touchListener_ != nullptr; }
    bool isClosing() const { return closing_; }

protected:
    eng::Button* backButton_ = nullptr;  ///< child
    eng::Sprite* background_ = nullptr;  ///< child

private:
    void removeTouchListener();

    eng::EventListenerTouchOneByOne* touchListener_ = nullptr;  ///< registered while open
    bool closing_ = false;
};
