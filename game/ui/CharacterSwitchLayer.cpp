/*
 * Runs a swipeable row of character pages with a select button. init() collects the characters and
 * builds the controls, and setWorld() then creates the pages, which need the physics world.
 * Touches drag the row and settle it on a page, whose index decides which skeleton runs and which
 * skin select() wears. Every way out goes through transitionOut(), which sets the flag that blocks
 * further input.
 */
#include "ui/CharacterSwitchLayer.h"

#include <cmath>

#include "2d/Layer.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "events/CloseLayerEvent.h"
#include "input/Touch.h"
#include "progression/Reward.h"
#include "progression/RewardsData.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "ui/CharacterSwitchView.h"

namespace {
PlayerInfo* playerInfo() {
    GameInfo* info = GameInfo::getInstance();
    return info ? info->getPlayerInfo() : nullptr;
}
}  // namespace

CharacterSwitchLayer* CharacterSwitchLayer::create() { return eng::createAndInit<CharacterSwitchLayer>(); }

CharacterSwitchLayer::CharacterSwitchLayer() = default;

CharacterSwitchLayer::~CharacterSwitchLayer() { destroyPages(); }

bool CharacterSwitchLayer::init() {
    if (!OverlayLayer::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();

    // Every character of the game, owned or not.
    if (const RewardsData* rewards = Gamedata::getInstance()->getRewardsData()) {
        // Only character rewards are asked for, which is what makes the downcast valid.
        for (Reward* r : rewards->getRewardsByType(Reward::REWARD_CHARACTER))
            characters_.push_back(static_cast<const CharacterReward*>(r));
    }
    if (characters_.empty()) eng::logWarning("CharacterSwitchLayer: the game data lists no character");

    pageLayer_ = eng::Layer::create();
    addChild(pageLayer_);
    pageIndex_ = 0;
    // Pages are half a screen apart, so neighbours show beside the front one: at a visible width
    // of 960, pages stand at 0, 480, 960 and so on.
    pageWidth_ = visible.width / 2.f;

    selectButton_ = eng::Button::create(SELECT_IMAGE, "", "", eng::TextureResType::PLIST);
    if (!selectButton_) {
        eng::logWarning("CharacterSwitchLayer: no picture %s", SELECT_IMAGE);
        selectButton_ = eng::Button::create();
    }
    // A button 80 high is centred at 10 + 40 = 50, which puts its lower edge at 10.
    selectButton_->setPosition(
        eng::Vec2(visible.width / 2.f, SELECT_MARGIN + selectButton_->getContentSize().height / 2.f));
    selectButton_->setTouchEnabled(true);
    selectButton_->addTouchEventListener([this](eng::Ref*, eng::Button::TouchEventType type) {
        // Reacts as the finger goes down, without waiting for the release.
        if (type == eng::Button::TouchEventType::BEGAN) select();
    });
    addChild(selectButton_);

    transitionIn();
    return true;
}

void CharacterSwitchLayer::setWorld(b2World* world) {
    world_ = world;
    // Old pages go before new ones are built, so a second call replaces the row.
    destroyPages();
    PlayerInfo* info = playerInfo();
    const std::string worn = info ? info->getCurrentSkin() : std::string();
    // Settled before the pages are built, because each page compares its own index with it to run
    // or stand frozen.
    pageIndex_ = 0;
    for (size_t i = 0; i < characters_.size(); ++i) {
        if (characters_[i]->getSkin() == worn) {
            pageIndex_ = static_cast<int>(i);
            break;
        }
    }
    views_.reserve(characters_.size());
    for (size_t i = 0; i < characters_.size(); ++i) {
        auto view = std::make_unique<CharacterSwitchView>(pageLayer_, world_, characters_[i]);
        view->getNode()->setPosition(eng::Vec2(static_cast<float>(i) * pageWidth_, 0.f));
        // Without player info every page counts as not owned.
        view->setAvailable(info && info->hasSkin(characters_[i]->getSkin()));
        view->setAnimeActive(static_cast<int>(i) == pageIndex_);
        view->display();
        views_.push_back(std::move(view));
    }
    snapToPage();
}

void CharacterSwitchLayer::update(float dt) {
    for (auto& view : views_) view->update(dt);
}

CharacterSwitchView* CharacterSwitchLayer::getView(int index) const {
    // Counts built pages, not characters, so before setWorld() every index gives null and select()
    // merely closes the screen.
    if (index < 0 || index >= getPageCount()) return nullptr;
    return views_[static_cast<size_t>(index)].get();
}

void CharacterSwitchLayer::snapToPage() {
    pageLayer_->stopAllActions();
    // Shifting the row left by the page's own offset brings that page to the centre: page 2 at
    // width 480 needs x = -960.
    pageLayer_->runAction(eng::MoveTo::create(SNAP_TIME, eng::Vec2(-pageWidth_ * pageIndex_, 0.f)));
}

void CharacterSwitchLayer::touchMoved(eng::Touch* touch, eng::Event*) {
    if (leaving_) return;
    // The row follows the finger from the page it was on.
    pageLayer_->stopAllActions();
    const float dx = touch->getLocation().x - touch->getStartLocation().x;
    // Computed from the start of the touch rather than added up per move, so nothing drifts. On
    // page 1 with width 480, a drag of -200 puts the row at -680.
    pageLayer_->setPositionX(dx - pageWidth_ * pageIndex_);
}

void CharacterSwitchLayer::touchEnded(eng::Touch* touch, eng::Event*) {
    // With no pages the clamping below would end at index -1.
    if (leaving_ || views_.empty()) return;
    const float dx = touch->getLocation().x - touch->getStartLocation().x;
    int next = pageIndex_;
    // At width 480 the limit is 160: a drag of -200 turns to the next page, while one of exactly
    // 160 stays.
    if (std::fabs(dx) > pageWidth_ / 3.f) next += dx > 0.f ? -1 : 1;  // the row moves with the finger
    if (next < 0) next = 0;
    if (next > getPageCount() - 1) next = getPageCount() - 1;
    // Frozen before the index changes; if the page stays the same, the call below sets it running
    // again.
    views_[static_cast<size_t>(pageIndex_)]->setAnimeActive(false);
    pageIndex_ = next;
    CharacterSwitchView* front = views_[static_cast<size_t>(pageIndex_)].get();
    front->setAnimeActive(true);
    selectButton_->setVisible(front->isAvailable());
    snapToPage();
}

void CharacterSwitchLayer::select() {
    if (leaving_) return;
    CharacterSwitchView* front = getView(pageIndex_);
    PlayerInfo* info = playerInfo();
    if (front && front->isAvailable() && info) {
        // Dispatches SKIN_CHANGED at once, so listeners run before the save and before the screen
        // starts to close.
        info->setCurrentSkin(front->getCharacter()->getSkin());
        // Saved now: closing the game from the title would lose it otherwise.
        info->save();
    }
    hide();
}

void CharacterSwitchLayer::hide() {
    // A second call during the slide stops here, so CLOSE_LAYER is not sent twice.
    if (leaving_) return;
    transitionOut(eng::CallFunc::create([this]() {
        // Kept alive through the removal: the event still names this screen.
        retain();
        // Leaving the scene runs onExit(), so the pages are already gone when the event goes out.
        removeFromParentAndCleanup(true);
        CloseLayerEvent closed(this);
        closed.dispatch();
        release();
    }));
}

void CharacterSwitchLayer::transitionOut(eng::CallFunc* done) {
    // Whichever way it leaves (select, back button, back key), it leaves once:
    // nothing more is picked or swiped during the slide.
    leaving_ = true;
    pageLayer_->stopAllActions();
    pageLayer_->setVisible(false);
    selectButton_->setTouchEnabled(false);
    if (backButton_) backButton_->setTouchEnabled(false);
    OverlayLayer::transitionOut(done);
}

// Destroying the views also takes their bodies out of the world. On an empty list it does nothing,
// so setWorld(), onExit() and the destructor can each call it.
void CharacterSwitchLayer::destroyPages() { views_.clear(); }

void CharacterSwitchLayer::onExit() {
    destroyPages();
    OverlayLayer::onExit();
}
