#pragma once
// The options panel, opened from the game-over screen: switches for the sound
// effects, the music and the reduced flash (no white flash, softer shakes),
// and the two keys the player can move (jump and fire).
//
// Each switch is a pair of buttons, "on" and "off"; the active one shows the
// normal picture, the other the greyed one, and both stay touchable. A change
// takes effect and is saved at once.
//
// A key button waits for the next key pressed and binds it (a key already
// doing the other action swaps with it); Escape while waiting keeps the old
// key, and a key that cannot be bound is refused with a line under the rows.
// While it waits, the keys it hears go no further (the run under it must not
// jump or fire).
#include <bitset>
#include <functional>
#include <vector>

#include "state/KeyMap.h"
#include "ui/OverlayLayer.h"

namespace eng {
class Label;
}
class OnOffButton;

class OptionLayer : public OverlayLayer {
public:
    static constexpr const char* FONT = "font.fnt";
    static constexpr const char* BUTTON_FONT = "pxl_white.fnt";
    static constexpr const char* BUTTON_IMAGE = "gui/empty.png";
    static constexpr const char* BUTTON_OFF_IMAGE = "gui/empty_disable.png";
    static constexpr float TITLE_SCALE = 1.2f;
    /// Line width of the button texts, design units.
    static constexpr float LABEL_WIDTH = 100.f;
    /// From a row's label to its "on" button, and between the "on" and "off" buttons.
    static constexpr float BUTTON_OFFSET = 240.f;
    static constexpr float PAIR_GAP = 30.f;
    /// Vertical step between rows, design units; sound sits one step above the middle.
    static constexpr float ROW_STEP = 100.f;
    static constexpr float KEY_ROW_STEP = 80.f;
    /// What a key button shows while it waits for a key.
    static constexpr const char* WAITING_TEXT = "press a key";

    /// An "on"/"off" pair: index 0 is "on", index 1 is "off".
    using Pair = std::vector<OnOffButton*>;
    using Handler = std::function<void(eng::Ref*, eng::Button::TouchEventType)>;

    static OptionLayer* create();
    bool init() override;

    /// Builds a pair at `position` (its row label's): "on" BUTTON_OFFSET to the right, "off"
    /// PAIR_GAP after it; the active one is "on" when `on`.
    Pair setOnOffButtons(const eng::Vec2& position, bool on, const Handler& onHandler, const Handler& offHandler);
    /// The button at `index` shows as active, the other as inactive.
    static void updateButtons(const Pair& pair, int index);

    void soundOn(eng::Ref* sender, eng::Button::TouchEventType type);
    void soundOff(eng::Ref* sender, eng::Button::TouchEventType type);
    void musicOn(eng::Ref* sender, eng::Button::TouchEventType type);
    void musicOff(eng::Ref* sender, eng::Button::TouchEventType type);
    void reducedFlashOn(eng::Ref* sender, eng::Button::TouchEventType type);
    void reducedFlashOff(eng::Ref* sender, eng::Button::TouchEventType type);
    /// A key button: waits for the key of `action` (a second touch stops waiting).
    void keyEvent(KeyMap::Action action, eng::Button::TouchEventType type);

    void onKeyPressed(eng::KeyCode code, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;
    void transitionOut(eng::CallFunc* done) override;

    const Pair& getSoundButtons() const { return sound_; }
    const Pair& getMusicButtons() const { return music_; }
    const Pair& getReducedFlashButtons() const { return reducedFlash_; }
    eng::Button* getKeyButton(KeyMap::Action action) const { return keyButtons_[action]; }
    eng::Label* getKeyLabel(KeyMap::Action action) const { return keyLabels_[action]; }
    eng::Label* getMessageLabel() const { return message_; }
    /// The action whose key button waits for a key, or ACTION_COUNT.
    KeyMap::Action getWaitingAction() const { return waiting_; }

private:
    eng::Label* addLabel(const char* font, const std::string& text, const eng::Vec2& position);
    /// A row's label, centred at the x of the first one (the sound label): the middle of the
    /// screen minus that label's width.
    eng::Vec2 addRowLabel(const std::string& text, float y);
    /// The key buttons' texts from the key map (the waiting one says so).
    void refreshKeyLabels();
    void stopWaiting();

    Pair sound_;
    Pair music_;
    Pair reducedFlash_;
    eng::Button* keyButtons_[KeyMap::ACTION_COUNT] = {};
    eng::Label* keyLabels_[KeyMap::ACTION_COUNT] = {};
    eng::Label* message_ = nullptr;
    KeyMap::Action waiting_ = KeyMap::ACTION_COUNT;
    float rowX_ = -1.f;  ///< the rows' label x, set by the first row
    std::bitset<128> taken_;  ///< keys whose press the panel took: their releases are its too
};
