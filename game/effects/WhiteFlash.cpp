/*
 * Keeps one white sprite for the object's whole life and shows it over the visible area when a
 * WHITE_FLASH event arrives. notify starts a countdown in framesLeft_ and update runs it down, one
 * step per call, until the sprite is hidden. Both reset and deactivate cut a fade short through
 * hide, but only reset leaves the flash armed.
 */
#include "effects/WhiteFlash.h"

#include "2d/Sprite.h"
#include "app/Director.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "effects/ReducedFlash.h"

WhiteFlash::WhiteFlash(eng::Node* parent) : Listener(BaseEvent::WHITE_FLASH) {
    // No texture: the quad is drawn in the sprite's colour, white.
    sprite_ = eng::Sprite::create();
    if (!sprite_) {
        eng::logWarning("WhiteFlash: no sprite, the screen will not flash");
        return;
    }
    sprite_->retain();
    sprite_->setColor(eng::Color3B(255, 255, 255));
    sprite_->setOpacity(255);
    fitToScreen();
    // Hidden until the first flash: a flash made and never reset must not cover the game.
    sprite_->setVisible(false);
    if (parent) parent->addChild(sprite_, Z_ORDER);
}

WhiteFlash::~WhiteFlash() {
    if (!sprite_) return;
    sprite_->removeFromParent();
    sprite_->release();
}

// Callers must have a sprite. The position is the centre of the visible area: 800 by 600 with
// origin (0, 50) gives (400, 350).
void WhiteFlash::fitToScreen() {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    if (!(sprite_->getTextureRect().size == visible))
        sprite_->setTextureRect(eng::Rect(0.f, 0.f, visible.width, visible.height));
    sprite_->setPosition(eng::Vec2(origin.x + visible.width / 2.f, origin.y + visible.height / 2.f));
}

bool WhiteFlash::isShowing() const { return sprite_ && sprite_->isVisible(); }

void WhiteFlash::notify(BaseEvent& event) {
    if (event.getType() != BaseEvent::WHITE_FLASH) return;
    // An event during a fade leaves framesLeft_ alone, so a run of blasts cannot hold the screen
    // white.
    if (!sprite_ || sprite_->isVisible() || !active_) return;
    if (ReducedFlash::isOn()) return;
    fitToScreen();
    sprite_->setOpacity(255);
    sprite_->setVisible(true);
    framesLeft_ = FLASH_FRAMES;
    ++RunStats::get().flashes;
}

void WhiteFlash::update(float) {
    if (!sprite_) return;
    if (framesLeft_ >= 1) {
        --framesLeft_;
        // The count drops first, so the three updates after a flash set 170, 85 and 0.
        sprite_->setOpacity(static_cast<uint8_t>(OPACITY_STEP * framesLeft_));
        if (framesLeft_ == 0) sprite_->setVisible(false);
    } else if (sprite_->isVisible()) {
        sprite_->setVisible(false);
    }
}

void WhiteFlash::hide() {
    framesLeft_ = 0;
    if (!sprite_) return;
    sprite_->setVisible(false);
    sprite_->setOpacity(255);
}

void WhiteFlash::reset() {
    hide();
    active_ = true;
}

void WhiteFlash::deactivate() {
    active_ = false;
    // The game-over screen stops updating the flash: one caught mid-fade would stay.
    hide();
}
