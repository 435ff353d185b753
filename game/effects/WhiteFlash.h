#pragma once
// The white flash that gives blasts and hits their weight: on a WHITE_FLASH
// event a plain white sprite covers the screen and fades out over three frames
// (opacity 255, 170, 85, then hidden). A flash already showing is not
// restarted. It counts frames, not time, so a slow frame does not cut it short.
//
// Armed by reset (a run starts, the title comes up), disarmed by deactivate
// (the hero is dead: no flash on the game-over screen). With the reduced-flash
// setting on it never shows.
#include "events/Listener.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class WhiteFlash final : public Listener {
public:
    /// Frames a flash lasts, and the opacity it loses each frame after the first.
    static constexpr int FLASH_FRAMES = 3;
    static constexpr int OPACITY_STEP = 85;
    /// Above every screen layer of the gameplay scene.
    static constexpr int Z_ORDER = 1000;

    /// The sprite is made here, once, hidden, as a child of `parent` (screen
    /// space: the gameplay layer). The flash starts disarmed.
    explicit WhiteFlash(eng::Node* parent);
    ~WhiteFlash();
    WhiteFlash(const WhiteFlash&) = delete;
    WhiteFlash& operator=(const WhiteFlash&) = delete;

    /// WHITE_FLASH: shows the flash unless it is showing, disarmed or turned off by the setting.
    void notify(BaseEvent& event) override;
    /// Once per frame: the next step of the fade.
    void update(float dt);
    /// Hidden, no frame left, full opacity, armed.
    void reset();
    /// Disarmed; a flash still showing goes at once.
    void deactivate();

    bool isActive() const { return active_; }
    int getFramesLeft() const { return framesLeft_; }
    /// The white sprite (null when it could not be made).
    eng::Sprite* getSprite() const { return sprite_; }
    bool isShowing() const;

private:
    /// Covers the visible area, which can change shape with the window.
    void fitToScreen();
    void hide();

    eng::Sprite* sprite_ = nullptr;  ///< retained; a child of the parent given
    int framesLeft_ = 0;
    bool active_ = false;
};
