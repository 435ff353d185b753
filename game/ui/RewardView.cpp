/*
 * Builds and runs one offer strip. init creates the pieces hidden, display lays them out for the
 * current reward, and a press goes through buttonEvent to claimReward, which subclasses replace.
 */
#include "ui/RewardView.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "events/CollectRewardEvent.h"
#include "ui/BlinkingButton.h"

namespace {
constexpr int BACKGROUND_Z = -1;
}

RewardView* RewardView::create() { return eng::createAndInit<RewardView>(); }

RewardView::RewardView() = default;
RewardView::~RewardView() = default;

bool RewardView::init() {
    if (!eng::Layer::init()) return false;
    const float width = eng::Director::getInstance()->getVisibleSize().width;

    // The virtual getters are called here and not in the constructor, where a subclass's overrides
    // would not yet apply.
    button_ = std::make_unique<BlinkingButton>(getButtonName(), getButtonBlinkName(), this);
    button_->addTouchEventListener(
        [this](eng::Ref* sender, eng::Button::TouchEventType type) { buttonEvent(sender, type); });
    button_->setVisible(false);  // display shows it for an offer with a reward

    label_ = eng::Label::createWithBMFont(FONT, getDescStr(), eng::TextHAlignment::CENTER, LINE_WIDTH);
    if (label_)
        addChild(label_);
    else
        eng::logWarning("RewardView: no font %s", FONT);

    background_ = eng::Sprite::create();
    // The sprite has no picture: its rectangle and colour alone make the strip.
    background_->setTextureRect(eng::Rect(0.f, 0.f, width, HEIGHT));
    background_->setColor(getBgColor());
    background_->setPosition(eng::Vec2(width / 2.f, 0.f));
    addChild(background_, BACKGROUND_Z);

    setVisible(false);
    // Clears any reward set earlier, so setReward must come after init.
    reward_ = nullptr;
    canClaimReward_ = true;
    return true;
}

void RewardView::display() {
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    claimed_ = false;
    if (label_) label_->setString(getDescStr());
    setVisible(true);
    // Stops a pop still running from an earlier display before starting again from half size.
    background_->stopAllActions();
    background_->setScale(POP_FROM_SCALE);
    background_->runAction(eng::ScaleTo::create(POP_TIME, 1.f));
    if (reward_) {
        // Shifts the text left by half the button's scaled width. On a screen 960 wide with a
        // button 120 wide, the text centres at 420 and the button at 745.
        const float labelX = (width - button_->getWidth() * button_->getScale()) / 2.f;
        if (label_) label_->setPosition(eng::Vec2(labelX, 0.f));
        button_->setPosition(eng::Vec2(labelX + BUTTON_OFFSET_X, 0.f));
        button_->setVisible(true);
    } else {
        if (label_) label_->setPosition(eng::Vec2(width / 2.f, 0.f));
        button_->setVisible(false);
    }
}

void RewardView::buttonEvent(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    if (claimed_ || !canClaimReward_) return;
    // Set before the claim runs, so another press during the claim or the slide does nothing;
    // display clears it again.
    claimed_ = true;
    // Kept alive through the claim: the game-over screen may rebuild itself on the event.
    retain();
    claimReward();
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    stopAllActions();
    runAction(eng::Sequence::create(
        {eng::MoveTo::create(SLIDE_TIME, eng::Vec2(width, getPositionY())), eng::RemoveSelf::create()}));
    release();
}

std::string RewardView::getDescStr() const { return "Collect your gift"; }

eng::Color3B RewardView::getBgColor() const { return eng::Color3B(220, 100, 20); }

void RewardView::claimReward() {
    if (!reward_) return;
    // The event lives on the stack, so it is valid only during the dispatch.
    CollectRewardEvent event(reward_);
    event.dispatch();
}

std::string RewardView::getButtonName() const { return "gui/gift_1.png"; }

std::string RewardView::getButtonBlinkName() const { return "gui/gift_2.png"; }
