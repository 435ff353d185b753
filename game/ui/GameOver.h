#pragma once
// The screen shown over the gameplay scene when a run ends. Showing it closes
// the run's bookkeeping (best score and coins are saved, the run counts for
// the rewarded-video pacing, the player state is written, the statistics' run
// counts start again), shows the score and the best score, and offers three
// buttons: options, leaderboard and start.
// Start calls the restart call-back (the gameplay scene goes back to its title).
//
// Game creates it once, hidden, above the game (z-order 100), and calls
// display at each game over; every display rebuilds the content from scratch.
#include <box2d/box2d.h>

#include <functional>

#include "2d/Button.h"
#include "2d/Layer.h"
#include "events/Listener.h"

namespace eng {
class Label;
}

class GameOver : public eng::Layer, public Listener {
public:
    static constexpr const char* FONT = "font.fnt";
    static constexpr const char* OPTIONS_IMAGE = "gui/option.png";
    static constexpr const char* LEADERBOARD_IMAGE = "gui/leaderboard.png";
    static constexpr const char* START_IMAGE = "gui/start.png";
    static constexpr float TITLE_SCALE = 1.2f;
    static constexpr float BUTTON_SCALE = 1.3f;
    /// Opacity (0-255) of the black cover over the world.
    static constexpr uint8_t COVER_OPACITY = 100;
    /// Seconds of the fade-in of the whole screen.
    static constexpr float FADE_IN_TIME = 1.f;

    static GameOver* create();
    GameOver();
    bool init() override;

    /// The restart call-back, called when start is pressed.
    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }
    /// Shows the screen and saves the run's results (once per game over).
    void display(b2World* world);

    /// COLLECT_REWARD, MISSION_REPLACED, CLOSE_LAYER: the mission and reward
    /// views that answer them are not built yet, so nothing changes.
    void notify(BaseEvent& event) override;

    /// Button handlers; each acts when a touch begins on its button.
    void optionsEvent(eng::Ref* sender, eng::Button::TouchEventType type);
    void leaderboardEvent(eng::Ref* sender, eng::Button::TouchEventType type);
    void startEvent(eng::Ref* sender, eng::Button::TouchEventType type);

    bool isGiftShown() const { return giftShown_; }
    bool isCoinsToGoShown() const { return coinsToGoShown_; }
    // The content of the last display (null before the first).
    eng::Label* getTitleLabel() const { return titleLabel_; }
    eng::Label* getScoreLabel() const { return scoreLabel_; }
    eng::Label* getBestScoreLabel() const { return bestScoreLabel_; }
    eng::Layer* getButtonsLayer() const { return buttonsLayer_; }
    eng::Button* getOptionsButton() const { return optionsButton_; }
    eng::Button* getLeaderboardButton() const { return leaderboardButton_; }
    eng::Button* getStartButton() const { return startButton_; }

private:
    eng::Button* makeButton(const char* image, void (GameOver::*handler)(eng::Ref*, eng::Button::TouchEventType));
    eng::Label* makeLabel(const std::string& text, float y);

    std::function<void()> callback_;
    bool giftShown_ = false;
    bool coinsToGoShown_ = false;
    // Children of this layer, rebuilt by each display.
    eng::Label* titleLabel_ = nullptr;
    eng::Label* scoreLabel_ = nullptr;
    eng::Label* bestScoreLabel_ = nullptr;
    eng::Layer* buttonsLayer_ = nullptr;
    eng::Button* optionsButton_ = nullptr;
    eng::Button* leaderboardButton_ = nullptr;
    eng::Button* startButton_ = nullptr;
};
