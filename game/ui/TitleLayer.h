#pragma once
// The title screen, drawn over the demo run: a logo on a black cover that
// fade out after a moment, two blinking hints (aim and jump), the character
// button, and the helicopter the hero hangs from. Once the cover has faded, a
// tap anywhere starts the run: the helicopter flies off and the play
// call-back (Game::initGame) runs.
//
// Game calls customInit at every title and update every frame of the title
// and playing states (the helicopter keeps flying off after Play).
#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <vector>

#include "2d/Button.h"
#include "2d/Layer.h"
#include "events/Listener.h"

namespace eng {
class Action;
class Event;
class Sprite;
class Touch;
}  // namespace eng
class BlinkingButton;
class CharacterSwitchLayer;
class Player;
class TitleCopter;

class TitleLayer : public eng::Layer, public Listener {
public:
    static constexpr const char* LOGO_IMAGE = "logo.png";
    static constexpr const char* AIM_HINT = "gui/tuto_aim.png";
    static constexpr const char* JUMP_HINT = "gui/tuto_jump.png";
    static constexpr const char* CHARACTER_BUTTON = "gui/character_select_1.png";
    static constexpr const char* CHARACTER_OVERLAY = "gui/character_select_2.png";
    static constexpr float CHARACTER_BUTTON_SCALE = 1.3f;
    /// The cover and logo stay this long, then fade out over FADE_TIME (seconds);
    /// taps start the run only after both.
    static constexpr float COVER_TIME = 2.5f;
    static constexpr float FADE_TIME = 1.5f;
    /// Each half of the hints' blink, seconds.
    static constexpr float HINT_BLINK_TIME = 1.f;

    static TitleLayer* create();
    TitleLayer();
    ~TitleLayer() override;
    bool init() override;

    void setPlayCallback(std::function<void()> callback) { playCallback_ = std::move(callback); }
    /// Where the jump button of the first control scheme lies on the screen (design
    /// units), so that the jump hint points at it and the character button keeps
    /// clear of it; an empty box when there is no jump button.
    void setJumpButtonBox(const eng::Rect& box);
    /// At every title: the hero hangs from the helicopter again and the cover
    /// and logo are shown and fade out; taps wait for the fade.
    void customInit(eng::Node* worldLayer, b2World* world, Player* player);
    /// Wait, fade out, then taps start the run.
    eng::Action* createFadeOut();
    /// Fade in, fade out, for ever.
    eng::Action* createTutoTween();
    /// The character button's handler.
    void characterEvent(eng::Ref* sender, eng::Button::TouchEventType type);
    /// Per frame: the helicopter, then the open character selection.
    void update(float dt) override;
    /// CLOSE_LAYER: the character selection closed.
    void notify(BaseEvent& event) override;

    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event);
    /// Gets rid of the helicopter and of the open character selection's pages (their
    /// bodies die with the world: the owner of the world calls this before destroying
    /// it). The next customInit builds a new helicopter.
    void destroyCopter();

    bool isReady() const { return ready_; }
    TitleCopter* getCopter() const { return copter_; }
    eng::Sprite* getLogo() const { return logo_; }
    eng::Sprite* getCover() const { return cover_; }
    eng::Sprite* getAimHint() const { return aimHint_; }
    eng::Sprite* getJumpHint() const { return jumpHint_; }
    BlinkingButton* getCharacterButton() const { return characterButton_.get(); }
    bool isCharacterLayerOpen() const { return characterLayer_ != nullptr; }
    CharacterSwitchLayer* getCharacterLayer() const { return characterLayer_; }

private:
    std::function<void()> playCallback_;
    eng::Node* worldLayer_ = nullptr;
    TitleCopter* copter_ = nullptr;  ///< owned (one reference); a child of the world layer
    eng::Sprite* logo_ = nullptr;
    eng::Sprite* cover_ = nullptr;
    bool ready_ = false;
    b2World* world_ = nullptr;
    CharacterSwitchLayer* characterLayer_ = nullptr;
    eng::Sprite* aimHint_ = nullptr;
    eng::Sprite* jumpHint_ = nullptr;
    std::unique_ptr<BlinkingButton> characterButton_;
    eng::Rect jumpButtonBox_;
    eng::Size laidOutFor_;  ///< the visible size of the last layout

    /// Places the buttons, hints, cover and logo for the current visible area: the
    /// buttons and hints on the bottom rows, the same at every window height.
    void layout();
};
