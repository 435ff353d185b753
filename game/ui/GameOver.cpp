#include "ui/GameOver.h"

#include <string>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "io/KeyValueStore.h"
#include "platform/LeaderboardManager.h"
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

bool GameOver::init() {
    if (!eng::Layer::init()) return false;
    // The mission views and the reward offers join this screen with their own
    // widgets; until then there is nothing to build ahead of the first display.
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

GameOver::OFFER GameOver::chooseOffer(int coins, int rewardCost, bool giftAvailable, bool videoDue) {
    if (coins >= rewardCost && giftAvailable) return OFFER_GIFT;
    if (videoDue) return OFFER_VIDEO;
    return OFFER_COINS_TO_GO;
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

    // (The three current missions' views join with the missions.)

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

    // At most one offer, below the best score.
    (void)bestY;

    // The rating prompt, if its own conditions are met.
    RatingManager::getInstance()->showIfNeeded();
}

void GameOver::notify(BaseEvent& event) { (void)event; }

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
