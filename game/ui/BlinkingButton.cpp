/*
 * Builds a button and an overlay picture on the same layer and keeps the overlay fading in and
 * out. Position, scale and visibility go to both nodes, so either one can answer for the pair when
 * read back.
 */
#include "ui/BlinkingButton.h"

#include "2d/Sprite.h"
#include "actions/Actions.h"
#include "base/Log.h"

BlinkingButton::BlinkingButton(const std::string& buttonImage, const std::string& overlayImage, eng::Node* layer) {
    button_ = eng::Button::create(buttonImage, "", "", eng::TextureResType::PLIST);
    if (!button_) {
        eng::logWarning("BlinkingButton: no button image %s", buttonImage.c_str());
        // An empty button stands in for a missing image, since the other methods use the pointer
        // unchecked.
        button_ = eng::Button::create();
    }
    button_->setTouchEnabled(true);
    overlay_ = eng::Sprite::createWithSpriteFrameName(overlayImage);
    if (!overlay_) {
        eng::logWarning("BlinkingButton: no overlay image %s", overlayImage.c_str());
        overlay_ = eng::Sprite::create();
    }
    if (layer) {
        layer->addChild(button_);
        layer->addChild(overlay_);
    }
    runAction();
}

void BlinkingButton::runAction() {
    // Without this, each restart would add a second fade loop on top of the running one. One full
    // blink lasts 0.3 + 0.3 = 0.6 seconds.
    overlay_->stopAllActions();
    overlay_->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::FadeOut::create(BLINK_HALF_PERIOD), eng::FadeIn::create(BLINK_HALF_PERIOD)})));
}

void BlinkingButton::setPosition(const eng::Vec2& p) {
    button_->setPosition(p);
    overlay_->setPosition(p);
}

void BlinkingButton::setScale(float s) {
    button_->setScale(s);
    overlay_->setScale(s);
}

void BlinkingButton::setVisible(bool on) {
    button_->setVisible(on);
    overlay_->setVisible(on);
    if (on) {
        // Stopping a fade midway leaves the overlay partly transparent, so full opacity is
        // restored before the loop restarts.
        overlay_->setOpacity(255);
        runAction();
    }
}

void BlinkingButton::addTouchEventListener(const eng::Button::TouchCallback& handler) {
    button_->addTouchEventListener(handler);
}

float BlinkingButton::getWidth() const { return overlay_->getContentSize().width; }

float BlinkingButton::getHeight() const { return overlay_->getContentSize().height; }

const eng::Vec2& BlinkingButton::getPosition() const { return overlay_->getPosition(); }

float BlinkingButton::getScale() const { return button_->getScale(); }
