#pragma once
// An offer on the game-over screen: a coloured strip the width of the screen,
// 90 points high, with a line of text and an action button. The gift offer is
// this class itself: its button sends COLLECT_REWARD with the gift, and the
// game-over screen opens the reward scene. RewardedVideoView and
// RewardToGoView are the other two offers.
//
// The view's origin is the strip's vertical centre at the screen's left edge
// (the game-over screen places it at x 0). Built once at the screen's set-up
// and shown again at every game over.
#include <memory>
#include <string>

#include "2d/Button.h"
#include "2d/Layer.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
class BlinkingButton;
class Reward;

class RewardView : public eng::Layer {
public:
    static constexpr const char* FONT = "font.fnt";
    /// Height of the strip, design units.
    static constexpr float HEIGHT = 90.f;
    /// Wrap width of the text, design units.
    static constexpr int LINE_WIDTH = 650;
    /// The button's centre is this far right of the text's centre, design units.
    static constexpr float BUTTON_OFFSET_X = 325.f;
    /// Seconds of the strip's pop from half size and of the slide out after a claim.
    static constexpr float POP_TIME = 0.2f;
    static constexpr float POP_FROM_SCALE = 0.5f;
    static constexpr float SLIDE_TIME = 0.2f;

    static RewardView* create();
    RewardView();
    ~RewardView() override;
    /// The button, the text and the strip; hidden, no reward, claiming allowed.
    bool init() override;

    /// The offered reward (not owned; null: no button).
    void setReward(Reward* reward) { reward_ = reward; }
    Reward* getReward() const { return reward_; }
    void setCanClaimReward(bool on) { canClaimReward_ = on; }
    bool canClaimReward() const { return canClaimReward_; }
    bool isClaimed() const { return claimed_; }

    /// Shows the offer afresh: the text refreshed, the strip popping; with a reward the
    /// button beside the text, without one the text centred alone.
    virtual void display();

    /// The button's handler: once per display, when claiming is allowed, claims and
    /// slides out to the right, then leaves its parent.
    void buttonEvent(eng::Ref* sender, eng::Button::TouchEventType type);

    // What tells the offers apart.
    virtual std::string getDescStr() const;
    virtual eng::Color3B getBgColor() const;
    /// The gift: sends COLLECT_REWARD carrying the reward.
    virtual void claimReward();
    virtual std::string getButtonName() const;
    virtual std::string getButtonBlinkName() const;

    eng::Label* getLabel() const { return label_; }
    eng::Sprite* getBackground() const { return background_; }
    BlinkingButton* getButton() const { return button_.get(); }

protected:
    Reward* reward_ = nullptr;
    bool claimed_ = false;
    bool canClaimReward_ = true;

private:
    eng::Sprite* background_ = nullptr;  ///< child
    eng::Label* label_ = nullptr;        ///< child; null without the font
    std::unique_ptr<BlinkingButton> button_;
};
