#pragma once
// The screen shown over the gameplay scene when a run ends. Showing it first
// closes the run's bookkeeping as one store transaction (the run counts for
// the rewarded-video pacing; best score, coins, missions and player state are
// saved; the statistics' run counts start again): nothing is on screen before
// all of it is written, and a kill or a failed write leaves the old values
// whole. Then it shows the score, the best score, the current missions and at
// most one offer: a gift when the balance affords one and one can be drawn,
// else a rewarded video when its turn has come, else the coins still needed.
// Three buttons: options, leaderboard and start (the restart call-back; the
// gameplay scene goes back to its title).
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
class MissionView;
class RewardView;
class RewardedVideoView;
class RewardToGoView;
class RewardScene;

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

    /// Gap between two mission views, design units.
    static constexpr float MISSION_GAP = 5.f;
    /// The offers' strip is this far below the best-score label, design units.
    static constexpr float OFFER_BELOW_BEST = 100.f;
    static constexpr int MISSION_VIEWS = 3;
    /// The reward scene opens above everything of this screen (the options panel higher still).
    static constexpr int REWARD_SCENE_Z = 10;

    static GameOver* create();
    GameOver();
    ~GameOver() override;
    /// Builds the three mission views and the three offers (hidden, kept for every game over).
    bool init() override;

    /// The restart call-back, called when start is pressed.
    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }
    /// Closes the run's bookkeeping (once per game over) in one store transaction, nested
    /// in the caller's when there is one: the run counts for the video pacing; the score
    /// is banked (a new best stored and reported); coins, missions, the player state are
    /// saved; the statistics' run counts start again.
    void saveRun();
    /// Shows the screen, after saveRun if the caller has not run it for this game over.
    void display(b2World* world);

    /// What the screen offers below the missions.
    enum OFFER { OFFER_NONE, OFFER_GIFT, OFFER_VIDEO, OFFER_COINS_TO_GO };

    /// The offer shown now (a claimed or removed offer still counts as the one shown).
    OFFER getOffer() const { return offer_; }

    /// A gift if the balance reaches the cost and none is shown yet and one can be drawn:
    /// the gift offer shows it (in place of any other offer). True when it shows one.
    bool checkDisplayReward();
    /// A video offer when the pacing says its turn has come and the platform has a video:
    /// the pacing starts again. True when it shows one.
    bool checkDisplayVideoReward();

    /// MISSION_REPLACED: a mission's coins came in, so a gift may now be affordable and the
    /// coins still needed are counted again. COLLECT_REWARD: the gift's button opens the
    /// reward scene over this screen. CLOSE_LAYER: nothing.
    void notify(BaseEvent& event) override;

    /// Button handlers; each acts when a touch begins on its button: options opens the
    /// options panel over this screen, leaderboard shows the leaderboard, start calls the
    /// restart call-back (nothing without one).
    void optionsEvent(eng::Ref* sender, eng::Button::TouchEventType type);
    void leaderboardEvent(eng::Ref* sender, eng::Button::TouchEventType type);
    void startEvent(eng::Ref* sender, eng::Button::TouchEventType type);

    bool isGiftShown() const { return giftShown_; }
    MissionView* getMissionView(int slot) const { return slot >= 0 && slot < MISSION_VIEWS ? missionViews_[slot] : nullptr; }
    RewardView* getGiftView() const { return giftView_; }
    RewardedVideoView* getVideoView() const { return videoView_; }
    RewardToGoView* getToGoView() const { return toGoView_; }
    /// The reward scene open over this screen, or null.
    RewardScene* getRewardScene() const;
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
    void showCoinsToGo();
    void hideCoinsToGo();
    eng::Button* makeButton(const char* image, void (GameOver::*handler)(eng::Ref*, eng::Button::TouchEventType));
    eng::Label* makeLabel(const std::string& text, float y);

    std::function<void()> callback_;
    OFFER offer_ = OFFER_NONE;
    bool runSaved_ = false;  ///< saveRun ran for the game over the next display shows
    // The results of the run just closed, as shown.
    int runScore_ = 0;
    int bestScore_ = 0;
    bool giftShown_ = false;
    bool coinsToGoShown_ = false;
    // Built once, retained, children of this layer while a game over shows them.
    MissionView* missionViews_[MISSION_VIEWS] = {};
    RewardView* giftView_ = nullptr;
    RewardedVideoView* videoView_ = nullptr;
    RewardToGoView* toGoView_ = nullptr;
    // Children of this layer, rebuilt by each display.
    eng::Label* titleLabel_ = nullptr;
    eng::Label* scoreLabel_ = nullptr;
    eng::Label* bestScoreLabel_ = nullptr;
    eng::Layer* buttonsLayer_ = nullptr;
    eng::Button* optionsButton_ = nullptr;
    eng::Button* leaderboardButton_ = nullptr;
    eng::Button* startButton_ = nullptr;
};
