#pragma once
// One current mission on the game-over screen: its icon, its description
// (green once completed) and, while its coins wait to be collected, a blinking
// claim button. Claiming slides the mission out to the right, pays its coins
// and collects it in one store transaction (MissionsManager::claimMissionReward);
// the replacement that follows slides in 0.8 s later.
//
// The view's origin is the left end of its strip's vertical centre. Built once
// at the game-over screen's set-up, hidden, and given a mission at each game
// over. Each view shows an icon node of its own (the mission makes a new one
// at every display).
#include <memory>

#include "2d/Button.h"
#include "2d/Layer.h"
#include "events/Listener.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
class BlinkingButton;
class Mission;

class MissionView : public eng::Layer, public Listener {
public:
    static constexpr const char* FONT = "font.fnt";
    static constexpr const char* CLAIM_IMAGE = "gui/claim_coins_btn_1.png";
    static constexpr const char* CLAIM_BLINK_IMAGE = "gui/claim_coins_btn_2.png";
    /// Height of the strip, design units.
    static constexpr float HEIGHT = 90.f;
    /// Where the description starts, its wrap width, and where the claim button's left
    /// edge is (design units from the view's origin).
    static constexpr float LABEL_X = 390.f;
    static constexpr int LABEL_WIDTH = 600;
    static constexpr float BUTTON_LEFT = 690.f;
    /// The icon's centre, design units from the view's origin.
    static constexpr float ICON_X = 45.f;
    /// Opacity (0-255) of the white strip.
    static constexpr uint8_t BACKGROUND_OPACITY = 180;
    /// Seconds of the strip's pop from half size, and of each slide of the content.
    static constexpr float POP_TIME = 0.2f;
    static constexpr float POP_FROM_SCALE = 0.5f;
    static constexpr float SLIDE_TIME = 0.2f;
    /// Seconds a replacement waits before it slides in.
    static constexpr float REPLACEMENT_DELAY = 0.8f;

    static MissionView* create();
    MissionView();
    ~MissionView() override;
    /// The content, the description, the claim button and the strip; hidden.
    bool init() override;

    /// The mission shown (not owned; the missions manager keeps it alive).
    void setMission(Mission* mission);
    Mission* getMission() const { return mission_; }
    /// 90 points.
    float getHeight() const { return height_; }
    /// 690 points plus one and a half widths of the claim button.
    float getWidth() const { return width_; }

    /// Shows the mission: the strip pops, the icon and the text are refreshed, the claim
    /// button shows when `showButton` and the coins wait; the content slides home after
    /// `delay` seconds. Nothing without a mission.
    void display(float delay, bool showButton);

    /// The claim button's handler: pays the mission once (even when touched again during
    /// the slide).
    void claimEvent(eng::Ref* sender, eng::Button::TouchEventType type);

    /// MISSION_REPLACED of this view's mission: shows the new one 0.8 s later, or stays
    /// empty (slid out) when there is none.
    void notify(BaseEvent& event) override;

    eng::Layer* getContent() const { return content_; }
    eng::Label* getLabel() const { return label_; }
    eng::Node* getIcon() const { return icon_; }
    BlinkingButton* getClaimButton() const { return claimButton_.get(); }
    eng::Sprite* getBackground() const { return background_; }
    /// Whether this view has claimed its mission's coins (reset by setMission).
    bool isClaimed() const { return claimed_; }

private:
    /// Pays and collects (the end of the slide out).
    void payMission();

    Mission* mission_ = nullptr;
    eng::Layer* content_ = nullptr;       ///< child
    eng::Node* icon_ = nullptr;           ///< retained; a child of the content while shown
    eng::Label* label_ = nullptr;         ///< child of the content; null without the font
    std::unique_ptr<BlinkingButton> claimButton_;
    eng::Sprite* background_ = nullptr;   ///< child of the content
    float height_ = HEIGHT;
    float width_ = 0.f;
    bool claimed_ = false;
};
