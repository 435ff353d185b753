#include "ui/GameOver.h"

#include <string>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "io/KeyValueStore.h"
#include "app/RunStats.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "events/CollectRewardEvent.h"
#include "platform/AdsManager.h"
#include "platform/LeaderboardManager.h"
#include "progression/Mission.h"
#include "progression/MissionsData.h"
#include "progression/MissionsManager.h"
#include "progression/RewardsManager.h"
#include "ui/MissionView.h"
#include "ui/RewardScene.h"
#include "ui/RewardToGoView.h"
#include "ui/RewardView.h"
#include "ui/RewardedVideoView.h"
#include "platform/RatingManager.h"
#include "progression/ScoreInfo.h"
#include "progression/StatsManager.h"
#include "state/AdsInfo.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "ui/OptionLayer.h"

namespace {
// Layout, design units.
constexpr float TITLE_BELOW_TOP = 50.f;
constexpr float SCORE_BELOW_TITLE = 60.f;
constexpr float BEST_BELOW_SCORE = 50.f;
constexpr float BUTTON_GAP = 40.f;
constexpr float BUTTONS_BOTTOM_MARGIN = 10.f;
const eng::Color3B TITLE_COLOR(255, 0, 0);
}  // namespace

GameOver* GameOver::create() { return eng::createAndInit<GameOver>(); }

GameOver::GameOver()
    : Listener({BaseEvent::COLLECT_REWARD, BaseEvent::MISSION_REPLACED, BaseEvent::CLOSE_LAYER}) {}

GameOver::~GameOver() {
    for (MissionView* view : missionViews_)
        if (view) view->release();
    for (eng::Layer* view : {(eng::Layer*)giftView_, (eng::Layer*)videoView_, (eng::Layer*)toGoView_})
        if (view) view->release();
}

bool GameOver::init() {
    if (!eng::Layer::init()) return false;
    // The views are made once and kept: each display adds them back to a fresh screen.
    for (MissionView*& view : missionViews_) {
        view = MissionView::create();
        if (view) view->retain();
    }
    giftView_ = RewardView::create();
    videoView_ = RewardedVideoView::create();
    toGoView_ = RewardToGoView::create();
    for (eng::Layer* view : {(eng::Layer*)giftView_, (eng::Layer*)videoView_, (eng::Layer*)toGoView_})
        if (view) view->retain();
    setVisible(false);
    // The fade-in of display reaches every piece of the screen.
    setCascadeOpacityEnabled(true);
    return true;
}

eng::Label* GameOver::makeLabel(const std::string& text, float y) {
    eng::Label* label = eng::Label::createWithBMFont(FONT, text, eng::TextHAlignment::CENTER);
    if (!label) {
        eng::logWarning("GameOver: no font %s for \"%s\"", FONT, text.c_str());
        return nullptr;
    }
    label->setPosition(eng::Vec2(eng::Director::getInstance()->getVisibleSize().width / 2.f, y));
    addChild(label);
    return label;
}

eng::Button* GameOver::makeButton(const char* image,
                                  void (GameOver::*handler)(eng::Ref*, eng::Button::TouchEventType)) {
    if (!eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(image))
        eng::logWarning("GameOver: no picture %s", image);
    eng::Button* button = eng::Button::create(image, "", "", eng::TextureResType::PLIST);
    if (!button) button = eng::Button::create();
    button->setScale(BUTTON_SCALE);
    button->setTouchEnabled(true);
    button->setCascadeOpacityEnabled(true);
    button->addTouchEventListener(
        [this, handler](eng::Ref* sender, eng::Button::TouchEventType type) { (this->*handler)(sender, type); });
    return button;
}

void GameOver::saveRun() {
    if (runSaved_) return;
    runSaved_ = true;
    GameInfo* info = GameInfo::getInstance();
    ScoreInfo* score = info->getScoreInfo();
    // All of it reaches the store together or not at all: a kill or a failed write in the
    // middle leaves the last game over's coins, missions, statistics and best score whole.
    eng::KeyValueStore::Batch saves;
    // The run counts for the video pacing; its score is banked (a new best is stored and
    // reported), then the coins it picked up.
    info->getRewardedVideoAdsInfo()->addRunCount();
    score->saveScore();
    runScore_ = score->getScore();
    bestScore_ = score->getMaxScore();
    info->getCoinsInfo()->saveCoins();
    // The missions record what the run did before its counts are forgotten (the game saved
    // the statistics, run counts included, just before this screen).
    MissionsManager::getInstance()->saveMissions();
    StatsManager::getInstance()->resetStats();
    info->getPlayerInfo()->save();
}

void GameOver::display(b2World* world) {
    (void)world;  // the mission views will take it
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    GameInfo* info = GameInfo::getInstance();
    ScoreInfo* score = info->getScoreInfo();

    // Everything is saved before anything is shown.
    saveRun();
    runSaved_ = false;  // the next game over saves again

    // A fresh screen.
    stopAllActions();
    setVisible(true);
    removeAllChildren();
    titleLabel_ = scoreLabel_ = bestScoreLabel_ = nullptr;
    giftShown_ = false;
    coinsToGoShown_ = false;
    offer_ = OFFER_NONE;

    // The world dimmed behind the screen.
    eng::Sprite* cover = eng::Sprite::create();
    cover->setTextureRect(eng::Rect(0.f, 0.f, visible.width, visible.height));
    cover->setColor(eng::Color3B(0, 0, 0));
    cover->setOpacity(COVER_OPACITY);
    cover->setPosition(eng::Vec2(visible.width / 2.f, visible.height / 2.f));
    addChild(cover);

    // Title, score and best score.
    const float titleY = visible.height - TITLE_BELOW_TOP;
    titleLabel_ = makeLabel("Game Over", titleY);
    if (titleLabel_) {
        titleLabel_->setColor(TITLE_COLOR);
        titleLabel_->setScale(TITLE_SCALE);
    }
    const float scoreY = titleY - SCORE_BELOW_TITLE;
    const float bestY = scoreY - BEST_BELOW_SCORE;
    scoreLabel_ = makeLabel("Score : " + std::to_string(runScore_), scoreY);
    bestScoreLabel_ = makeLabel("High score : " + std::to_string(bestScore_), bestY);

    // The current missions, centred, from the middle of the screen down.
    MissionsData* missions = MissionsManager::getInstance()->getCurrentMissionsData();
    float missionY = visible.height / 2.f;
    for (int slot = 0; slot < MISSION_VIEWS; ++slot) {
        MissionView* view = missionViews_[slot];
        if (!view) continue;
        Mission* mission = slot < (int)missions->size() ? missions->at(slot) : nullptr;
        view->setMission(mission);
        view->setVisible(false);
        if (!mission) continue;
        addChild(view);
        view->setPosition(eng::Vec2((visible.width - view->getWidth()) / 2.f, missionY));
        view->display(0.f, true);
        missionY -= view->getHeight() + MISSION_GAP;
    }

    // The next run starts from zero.
    score->resetScore();

    // Options, leaderboard and start in a row along the bottom.
    buttonsLayer_ = eng::Layer::create();
    buttonsLayer_->setCascadeOpacityEnabled(true);
    optionsButton_ = makeButton(OPTIONS_IMAGE, &GameOver::optionsEvent);
    leaderboardButton_ = makeButton(LEADERBOARD_IMAGE, &GameOver::leaderboardEvent);
    startButton_ = makeButton(START_IMAGE, &GameOver::startEvent);
    auto half = [](eng::Button* b) { return b->getContentSize().width * b->getScale() / 2.f; };
    const float leaderboardX = BUTTON_GAP + half(optionsButton_) + half(leaderboardButton_);
    const float startX = leaderboardX + BUTTON_GAP + half(optionsButton_) + half(startButton_);
    optionsButton_->setPosition(eng::Vec2(0.f, 0.f));
    leaderboardButton_->setPosition(eng::Vec2(leaderboardX, 0.f));
    startButton_->setPosition(eng::Vec2(startX, 0.f));
    buttonsLayer_->addChild(optionsButton_);
    buttonsLayer_->addChild(leaderboardButton_);
    buttonsLayer_->addChild(startButton_);
    const float rowWidth = leaderboardX + BUTTON_GAP + half(optionsButton_) + 2.f * half(startButton_);
    const float startHalfHeight = startButton_->getContentSize().height * startButton_->getScale() / 2.f;
    buttonsLayer_->setPosition(
        eng::Vec2((visible.width - rowWidth) / 2.f, BUTTONS_BOTTOM_MARGIN + startHalfHeight));
    addChild(buttonsLayer_);

    // The whole screen fades in.
    setOpacity(0);
    runAction(eng::FadeIn::create(FADE_IN_TIME));

    // At most one offer, below the best score: a gift, else a video, else the coins to go.
    for (RewardView* view : {giftView_, (RewardView*)videoView_, (RewardView*)toGoView_})
        if (view) view->setPosition(eng::Vec2(0.f, bestY - OFFER_BELOW_BEST));
    if (!checkDisplayReward() && !checkDisplayVideoReward()) showCoinsToGo();

    // The rating prompt, if its own conditions are met.
    RatingManager::getInstance()->showIfNeeded();
}

bool GameOver::checkDisplayReward() {
    const GameplayData* gameplay = Gamedata::getInstance()->getGameplayData();
    const int cost = gameplay ? gameplay->getRewardCost() : -1;
    if (!giftView_ || giftShown_ || cost < 0) return false;
    if (GameInfo::getInstance()->getCoinsInfo()->getCoins() < cost) return false;
    Reward* gift = RewardsManager::getInstance()->getNewReward();
    if (!gift) return false;
    // One offer at a time: the gift takes the place of the one shown.
    if (videoView_) videoView_->removeFromParent();
    hideCoinsToGo();
    if (!giftView_->getParent()) addChild(giftView_);
    giftView_->setReward(gift);
    giftView_->display();
    giftShown_ = true;
    offer_ = OFFER_GIFT;
    ++RunStats::get().giftOffers;
    return true;
}

bool GameOver::checkDisplayVideoReward() {
    AdsInfo* pacing = GameInfo::getInstance()->getRewardedVideoAdsInfo();
    // A video is offered only where one can play (on the desktop, with fake videos).
    if (!videoView_ || !pacing->canShowAd() || !AdsManager::getInstance()->isVideoAvailable()) return false;
    pacing->reset();
    if (!videoView_->getParent()) addChild(videoView_);
    videoView_->display();
    offer_ = OFFER_VIDEO;
    ++RunStats::get().videoOffers;
    return true;
}

void GameOver::showCoinsToGo() {
    // Only while coins are still needed: a balance that pays for a gift none can be drawn for
    // shows no count at all.
    if (!toGoView_ || !RewardToGoView::isNeeded()) return;
    if (!toGoView_->getParent()) addChild(toGoView_);
    toGoView_->display();
    coinsToGoShown_ = true;
    offer_ = OFFER_COINS_TO_GO;
}

void GameOver::hideCoinsToGo() {
    if (toGoView_ && coinsToGoShown_) toGoView_->removeFromParent();
    coinsToGoShown_ = false;
}

RewardScene* GameOver::getRewardScene() const {
    for (eng::Node* child : const_cast<GameOver*>(this)->getChildren())
        if (auto* scene = dynamic_cast<RewardScene*>(child)) return scene;
    return nullptr;
}

void GameOver::notify(BaseEvent& event) {
    switch (event.getType()) {
        case BaseEvent::MISSION_REPLACED:
            if (!isVisible()) return;
            // The mission's coins may pay for a gift now; else the count goes down.
            checkDisplayReward();
            if (coinsToGoShown_) {
                if (RewardToGoView::isNeeded())
                    toGoView_->display();
                else
                    hideCoinsToGo();
            }
            return;
        case BaseEvent::COLLECT_REWARD: {
            if (!isVisible()) return;
            hideCoinsToGo();
            RewardScene* scene = RewardScene::create();
            if (!scene) {
                eng::logWarning("GameOver: the reward scene could not be made; the gift waits");
                return;
            }
            scene->setReward(static_cast<CollectRewardEvent&>(event).getReward());
            addChild(scene, REWARD_SCENE_Z);
            giftShown_ = false;
            ++RunStats::get().rewardScenes;
            return;
        }
        default:
            return;  // CLOSE_LAYER and the rest change nothing here
    }
}

void GameOver::optionsEvent(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    // The options panel, over everything of this screen; it removes itself when closed.
    if (OptionLayer* options = OptionLayer::create()) addChild(options, 1000);
}

void GameOver::leaderboardEvent(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    LeaderboardManager::getInstance()->showLeaderboard(ScoreInfo::LEADERBOARD_ID);
}

void GameOver::startEvent(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    if (callback_) callback_();
}
