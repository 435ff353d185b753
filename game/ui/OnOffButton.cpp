/*
 * Draws a two-state switch by showing one of its normal, pressed and disabled pictures; setEnabled
 * changes the state and updateLook picks the picture.
 */
#include "ui/OnOffButton.h"

#include "2d/Sprite.h"

OnOffButton* OnOffButton::create(const std::string& normalImage, const std::string& pressedImage,
                                 const std::string& disabledImage, eng::TextureResType type) {
    return eng::createAndInit<OnOffButton>(normalImage, pressedImage, disabledImage, type);
}

void OnOffButton::setEnabled(bool on) {
    // The base's enabled flag stays true: an "off" switch must still hear touches.
    on_ = on;
    highlighted_ = false;
    updateLook();
}

void OnOffButton::updateLook() {
    if (!normal_) return;
    // Without a disabled picture, "off" keeps the normal one.
    const bool showOff = !on_ && hasDisabled_;
    const bool showPressed = highlighted_ && hasPressed_;
    normal_->setVisible(!showOff && !showPressed);
    pressed_->setVisible(showPressed);
    // A press hides the "off" picture too.
    disabled_->setVisible(showOff && !showPressed);
}
