#pragma once
// The screen of a paused run. It drops in from the top over a dark veil when a
// run is paused (the HUD's pause button, the back key, the window losing the
// focus), shows "PAUSE" blinking and the three current missions, and goes back
// up when the player resumes (its start button, or the back key again). The run
// stays frozen from display until the rise has ended: Game does nothing in a
// frame of play while isDisplayed.
//
// Game creates it once, empty, at z-order 200. Every piece of the screen is
// built here once and put back on each display, so a second PAUSE rebuilds the
// same screen (one copy of the missions) and replays the drop. While displayed
// it claims every touch that its button does not, so none reaches the run.
#include <vector>

#include "2d/Button.h"
#include "2d/Layer.h"

namespace eng {
class Action;
class EventListenerTouchOneByOne;
class Label;
class Sprite;
}  // namespace eng
class MissionView;

class PauseLayer : public eng::Layer {
public:
    static constexpr const char* FONT = "font.fnt";
    static constexpr const char* TITLE = "PAUSE";
    static constexpr const char* RESUME_IMAGE = "gui/start.png";
    /// Opacity (0-255) of the black veil over the run.
    static constexpr uint8_t VEIL_OPACITY = 150;
    static constexpr float TITLE_SCALE = 1.2f;
    /// The title's top gap, design units, and each half of its blink, seconds.
    static constexpr float TITLE_BELOW_TOP = 50.f;
    static constexpr float TITLE_BLINK_TIME = 0.3f;
    /// Mission views shown at most, and the gap between two of them, design units.
    static constexpr int MISSION_VIEWS = 3;
    static constexpr float MISSION_GAP = 5.f;
    /// The resume button's lower gap, design units.
    static constexpr float BUTTON_BOTTOM = 10.f;
    /// Seconds of the drop and of the rise.
    static constexpr float SLIDE_TIME = 0.5f;

    static PauseLayer* create();
    ~PauseLayer() override;
    bool init() override;

    /// Shows the screen (again): the current missions are saved and shown, and the
    /// screen drops in from the top. A rise under way is cancelled.
    void display();
    /// The screen rises; when it is up it empties, is no longer displayed and RESUME is
    /// sent. Nothing while not displayed or already rising.
    void resume();
    /// From display until the rise has ended.
    bool isDisplayed() const { return displayed_; }
    bool isRising() const { return rising_; }
    /// The resume button's handler: a touch going down resumes.
    void touchEvent(eng::Ref* sender, eng::Button::TouchEventType type);

    // The pieces of the screen, for tests and probes (children only while displayed).
    eng::Sprite* getVeil() const { return veil_; }
    eng::Label* getTitleLabel() const { return title_; }
    eng::Button* getResumeButton() const { return resumeButton_; }
    const std::vector<MissionView*>& getMissionViews() const { return missionViews_; }
    /// How many mission views the last display showed.
    int getShownMissions() const { return shownMissions_; }

private:
    /// Gives the current missions to the views and stacks them down from the middle.
    void showMissions();
    /// End of the rise.
    void onRisen();

    std::vector<MissionView*> missionViews_;  ///< retained, for the life of the layer
    eng::Sprite* veil_ = nullptr;             ///< retained
    eng::Label* title_ = nullptr;             ///< retained
    eng::Button* resumeButton_ = nullptr;     ///< retained
    eng::EventListenerTouchOneByOne* touchGuard_ = nullptr;  ///< retained; claims touches while displayed
    // Retained actions, run again at each pause (the screen allocates nothing once built).
    eng::Action* blink_ = nullptr;  ///< the title's blink
    eng::Action* drop_ = nullptr;   ///< the drop from above
    eng::Action* rise_ = nullptr;   ///< the rise, then onRisen
    float riseHeight_ = 0.f;        ///< the visible height rise_ was made for
    int shownMissions_ = 0;
    bool displayed_ = false;
    bool rising_ = false;
};
