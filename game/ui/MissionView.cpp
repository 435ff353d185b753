/*
 * Shows one mission and takes it through claiming and replacement. setMission stores the mission
 * and display draws it, so the two are called in that order. A touch on the claim button slides
 * the content out, and only at the end of that slide does payMission claim the reward. The
 * replacement event then comes back through notify, which sets the new mission and slides it in
 * from where the old one left.
 */
#include "ui/MissionView.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "app/GameSounds.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "events/MissionReplacedEvent.h"
#include "progression/Mission.h"
#include "progression/MissionsManager.h"
#include "ui/BlinkingButton.h"

namespace {
constexpr int BACKGROUND_Z = -1;
const eng::Color3B DONE_COLOR(0, 255, 0);
const eng::Color3B OPEN_COLOR(255, 255, 255);
}  // namespace

MissionView* MissionView::create() { return eng::createAndInit<MissionView>(); }

MissionView::MissionView() : Listener(BaseEvent::MISSION_REPLACED) {}

MissionView::~MissionView() {
    // Balances the retain taken in display.
    if (icon_) icon_->release();
}

bool MissionView::init() {
    if (!eng::Layer::init()) return false;
    content_ = eng::Layer::create();
    addChild(content_);

    label_ = eng::Label::createWithBMFont(FONT, "", eng::TextHAlignment::LEFT, LABEL_WIDTH);
    if (label_) {
        label_->setPosition(eng::Vec2(LABEL_X, 0.f));
        content_->addChild(label_);
    } else {
        eng::logWarning("MissionView: no font %s", FONT);
    }

    claimButton_ = std::make_unique<BlinkingButton>(CLAIM_IMAGE, CLAIM_BLINK_IMAGE, content_);
    // With a button 100 wide the centre is at 690 + 50 = 740, which puts its left edge at 690.
    claimButton_->setPosition(eng::Vec2(BUTTON_LEFT + claimButton_->getWidth() / 2.f, 0.f));
    claimButton_->addTouchEventListener(
        [this](eng::Ref* sender, eng::Button::TouchEventType type) { claimEvent(sender, type); });
    claimButton_->setVisible(false);

    // Leaves half a button's width free to the right of the button: for a width of 100 the strip
    // ends at 690 + 150 = 840 and the button at 790.
    width_ = BUTTON_LEFT + 1.5f * claimButton_->getWidth();
    background_ = eng::Sprite::create();
    background_->setTextureRect(eng::Rect(0.f, 0.f, width_, height_));
    // Anchored at the middle of its left edge, the strip pops out rightwards from the view's
    // origin.
    background_->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    background_->setOpacity(BACKGROUND_OPACITY);
    content_->addChild(background_, BACKGROUND_Z);

    setVisible(false);
    return true;
}

void MissionView::setMission(Mission* mission) {
    mission_ = mission;
    claimed_ = false;
}

void MissionView::display(float delay, bool showButton) {
    if (!mission_) return;
    setVisible(true);
    // An unfinished pop would go on scaling the strip alongside the new one.
    background_->stopAllActions();
    background_->setScale(POP_FROM_SCALE);
    background_->runAction(eng::ScaleTo::create(POP_TIME, 1.f));

    // A node of this view's own: two views never share one.
    if (eng::Node* icon = mission_->getIcon()) {
        if (icon_) {
            // Our own retain keeps the node valid after it leaves its parent, so the release has
            // to come second.
            icon_->removeFromParent();
            icon_->release();
        }
        icon_ = icon;
        icon_->retain();
        icon_->setPosition(eng::Vec2(ICON_X, 0.f));
        content_->addChild(icon_);
    } else if (icon_) {
        icon_->removeFromParent();
        icon_->release();
        icon_ = nullptr;
    }

    const bool completed = mission_->checkMissionCompleted(true);
    if (label_) {
        label_->setString(mission_->getMissionDescription());
        label_->setColor(completed ? DONE_COLOR : OPEN_COLOR);
    }
    eng::logDebug("mission reward collected ? %d", mission_->isRewardCollected() ? 1 : 0);
    // claimed_ covers the time between the touch and the payment, when the mission does not yet
    // count as collected.
    claimButton_->setVisible(showButton && completed && !mission_->isRewardCollected() && !claimed_);

    // MoveTo starts from wherever the content is: after a claim that is one screen width to the
    // right, while content already at home stays put.
    content_->stopAllActions();
    content_->runAction(eng::Sequence::create(
        {eng::DelayTime::create(delay), eng::MoveTo::create(SLIDE_TIME, eng::Vec2(0.f, 0.f))}));
}

void MissionView::claimEvent(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    if (!mission_ || claimed_ || mission_->isRewardCollected() || !mission_->checkMissionCompleted(true)) return;
    // Set before the slide starts, so a second touch during it is refused above and the reward is
    // claimed once.
    claimed_ = true;
    claimButton_->setVisible(false);
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    content_->stopAllActions();
    content_->runAction(eng::Sequence::create({eng::MoveTo::create(SLIDE_TIME, eng::Vec2(width, 0.f)),
                                               eng::CallFunc::create([this]() { payMission(); })}));
}

void MissionView::payMission() {
    if (!mission_) return;
    // The coins, the collected flag and the replacement are one store transaction; the
    // replacement's event brings the next mission into this view.
    retain();
    // The replacement event can re-enter notify and display during this call, and display stops
    // the content's actions, among them the sequence that called us. The reference held around the
    // call keeps the view alive until it returns. The sound plays only when the claim yields a
    // positive amount.
    if (MissionsManager::getInstance()->claimMissionReward(mission_) > 0)
        eng::AudioEngine::getInstance().playEffect(GameSounds::COINS_CLAIM, false, 1.f, 0.f, 1.f);
    release();
}

void MissionView::notify(BaseEvent& event) {
    if (event.getType() != BaseEvent::MISSION_REPLACED) return;
    auto& replaced = static_cast<MissionReplacedEvent&>(event);
    // Compared by address, so with several views listening only the one that holds the replaced
    // mission reacts.
    if (&replaced.getOldMission() != mission_) return;
    Mission* next = replaced.getNewMission();
    if (!next) return;  // nothing to draw: the slot stays empty, slid out
    setMission(next);
    display(REPLACEMENT_DELAY, true);
}
