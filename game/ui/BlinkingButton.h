#pragma once
// A button with a blinking overlay picture on top (the title's character
// button, the mission and reward views). Not a node: the button and the
// overlay are both children of the layer given at construction, and this
// object moves, scales and shows them together.
#include <string>

#include "2d/Button.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class BlinkingButton {
public:
    /// Seconds of each half of a blink (fade out, then fade in).
    static constexpr float BLINK_HALF_PERIOD = 0.3f;

    /// Both images are sprite-frame names.
    BlinkingButton(const std::string& buttonImage, const std::string& overlayImage, eng::Node* layer);
    BlinkingButton(const BlinkingButton&) = delete;
    BlinkingButton& operator=(const BlinkingButton&) = delete;

    /// Restarts the blinking: fade out, fade in, for ever.
    void runAction();
    void setPosition(const eng::Vec2& p);
    void setScale(float s);
    /// Shows or hides both; shown again, it blinks from the start.
    void setVisible(bool on);
    void addTouchEventListener(const eng::Button::TouchCallback& handler);

    /// The overlay's size (unscaled) and position; the button's scale.
    float getWidth() const;
    float getHeight() const;
    const eng::Vec2& getPosition() const;
    float getScale() const;

    eng::Sprite* getOverlay() const { return overlay_; }
    eng::Button* getButton() const { return button_; }

private:
    eng::Sprite* overlay_;  ///< child of the layer
    eng::Button* button_;   ///< child of the layer
};
