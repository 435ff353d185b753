#include "ui/InGameLayer.h"

#include <algorithm>
#include <cstdio>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/PlayerData.h"
#include "data/WeaponDescriptor.h"
#include "player/Player.h"
#include "progression/ScoreInfo.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"
#include "ui/AmmoSource.h"
#include "ui/ProgressBar.h"
#include "weapons/Gun.h"

const std::string InGameLayer::NO_WEAPON = "no_weapon";
const std::string InGameLayer::KNIFE_ICON = "knife.png";

namespace {
// Layout, design units from the edges of the visible area.
/// The coin's margins from the right and top edges.
constexpr float COIN_MARGIN_X = 5.f;
constexpr float COIN_MARGIN_Y = 10.f;
/// Between the coin counter's right end and the coin.
constexpr float COIN_LABEL_GAP = 5.f;
/// The score and temp score end this far from the right edge, the combo farther in.
constexpr float RIGHT_MARGIN = 5.f;
constexpr float COMBO_RIGHT_MARGIN = 15.f;
/// Least distances between the centres of the right column's lines; wider when the
/// labels are taller, so that no two of them overlap.
constexpr float SCORE_STEP = 50.f;
constexpr float TEMP_SCORE_STEP = 50.f;
constexpr float COMBO_STEP = 60.f;
/// Lives: scale, left margin, gap between icons, top margin; the empty slot's opacity.
constexpr float LIFE_SCALE = 0.7f;
constexpr float LIVES_LEFT = 15.f;
constexpr float LIVES_GAP = 5.f;
constexpr float LIVES_TOP = 10.f;
constexpr uint8_t EMPTY_SLOT_OPACITY = 127;
/// The weapon row's centre lies this far below the lives' centre, plus one life's height.
constexpr float WEAPON_ROW_GAP = 10.f;
/// Least room between the lives and what the weapon row draws above itself.
constexpr float WEAPON_ROW_CLEARANCE = 2.f;
/// Weapon icons start at the lives' left margin; the gauge follows the widest of them.
constexpr float WEAPON_LEFT = LIVES_LEFT;
constexpr float GAUGE_GAP = 5.f;
/// The fill of the gauge sits one point into its back.
const eng::Vec2 GAUGE_INNER_OFFSET(1.f, 0.f);
/// The ammunition text: raised above the gauge's centre (the font's digits sit
/// high in its line), and its scale.
constexpr float AMMO_LABEL_RAISE = 7.f;
constexpr float AMMO_LABEL_SCALE = 0.8f;
constexpr float PAUSE_TOP = 15.f;
/// The combo's resting scale, colour, and its pulse.
constexpr float COMBO_SCALE = 1.5f;
constexpr float COMBO_PULSE_SCALE = 2.f;
const eng::Color3B COMBO_COLOR(255, 0, 0);
/// The score's and temp score's pulse, and the coin counter's (scale; seconds each way).
constexpr float SCORE_PULSE_SCALE = 1.2f;
constexpr float SCORE_PULSE_TIME = 0.1f;
constexpr float COIN_PULSE_SCALE = 1.5f;
constexpr float COIN_PULSE_TIME = 0.2f;
/// Each half of the last life's blink, seconds.
constexpr float LAST_LIFE_BLINK_TIME = 0.2f;

const eng::Vec2 RIGHT_END(1.f, 0.5f);

eng::Sprite* frameSprite(const std::string& name) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name);
    if (!s) {
        eng::logWarning("InGameLayer: no picture %s", name.c_str());
        s = eng::Sprite::create();
    }
    return s;
}

eng::Label* fontLabel(const char* text, eng::TextHAlignment alignment) {
    // No wrap width: a label is one line, and the layout aligns it by its anchor.
    eng::Label* label = eng::Label::createWithBMFont(InGameLayer::FONT, text, alignment);
    if (!label) {
        eng::logWarning("InGameLayer: the font %s cannot be used, the HUD's texts stay empty", InGameLayer::FONT);
        label = new eng::Label();
        label->autorelease();
    }
    return label;
}

eng::Action* keep(eng::Action* action) {
    action->retain();
    return action;
}

eng::Action* pulse(float peak, float rest, float seconds) {
    return keep(eng::Sequence::create({eng::ScaleTo::create(seconds, peak), eng::ScaleTo::create(seconds, rest)}));
}

/// Makes every drawn-children list of `node`'s tree now. The HUD stays hidden
/// until a run starts, and a node makes its list on the first frame it is drawn:
/// that would be a frame of play.
void prepareDrawing(eng::Node* node) {
    if (node->getChildrenCount() == 0) return;
    (void)node->getDrawnChildren();
    for (eng::Node* child : node->getChildren()) prepareDrawing(child);
}

const PlayerData* playerData() { return Gamedata::getInstance()->getPlayerData(); }

ScoreInfo* scoreInfo() {
    GameInfo* info = GameInfo::getInstance();
    return info ? info->getScoreInfo() : nullptr;
}

/// Life icons for the data's "maxLives": its starting life when the cap is
/// missing, never more than fit the row.
int lifeIconCount() {
    const PlayerData* data = playerData();
    if (!data) return 0;
    int count = data->getMaxLives();
    if (count <= 0) {
        eng::logWarning("InGameLayer: player \"maxLives\" is %d, the HUD shows %d lives (\"initialLife\")", count,
                        data->getLife());
        count = data->getLife();
    }
    if (count > InGameLayer::MAX_LIFE_ICONS) {
        eng::logWarning("InGameLayer: player \"maxLives\" is %d, the HUD shows %d lives", count,
                        InGameLayer::MAX_LIFE_ICONS);
        count = InGameLayer::MAX_LIFE_ICONS;
    }
    return std::max(count, 0);
}
}  // namespace

InGameLayer* InGameLayer::create() { return eng::createAndInit<InGameLayer>(); }

InGameLayer::InGameLayer() : Listener({BaseEvent::COINS_BALANCE, BaseEvent::RESUME, BaseEvent::PAUSE}) {}

InGameLayer::~InGameLayer() {
    for (eng::Action* a : {scorePulse_, tempScorePulse_, comboPulse_, coinPulse_, lastLifeBlink_})
        if (a) a->release();
}

bool InGameLayer::init() {
    if (!eng::Layer::init()) return false;
    textString_.reserve(sizeof text_);

    // Top right: the coin and its counter, the score, the temp score, the combo.
    coinIcon_ = frameSprite(COIN_IMAGE);
    addChild(coinIcon_);
    coinLabel_ = fontLabel("", eng::TextHAlignment::RIGHT);
    coinLabel_->setAnchorPoint(RIGHT_END);
    addChild(coinLabel_);
    writeCoins();
    scoreLabel_ = fontLabel("0", eng::TextHAlignment::RIGHT);
    scoreLabel_->setAnchorPoint(RIGHT_END);
    addChild(scoreLabel_);
    tempScoreLabel_ = fontLabel("0", eng::TextHAlignment::RIGHT);
    tempScoreLabel_->setAnchorPoint(RIGHT_END);
    addChild(tempScoreLabel_);
    comboLabel_ = fontLabel("", eng::TextHAlignment::RIGHT);
    comboLabel_->setAnchorPoint(RIGHT_END);
    comboLabel_->setScale(COMBO_SCALE);
    comboLabel_->setColor(COMBO_COLOR);
    comboLabel_->setVisible(false);
    addChild(comboLabel_);

    // Top left: an empty slot per possible life, and over it the full life, hidden.
    const int lives = lifeIconCount();
    lives_.reserve((size_t)lives);
    for (int i = 0; i < lives; ++i) {
        eng::Sprite* slot = frameSprite(LIFE_IMAGE);
        slot->setOpacity(EMPTY_SLOT_OPACITY);
        slot->setScale(LIFE_SCALE);
        addChild(slot);
        eng::Sprite* life = frameSprite(LIFE_IMAGE);
        life->setScale(LIFE_SCALE);
        life->setVisible(false);
        addChild(life);
        lives_.emplace_back(slot, life);
    }

    // The weapon icons, all hidden: the knife first, then every weapon of the data.
    addWeapon(NO_WEAPON, KNIFE_ICON);
    if (const PlayerData* data = playerData())
        for (const WeaponDescriptor& weapon : data->getWeapons()) addWeapon(weapon.getName(), weapon.getIcon());

    ammoGauge_ = std::make_unique<ProgressBar>(this, GAUGE_PREFIX, GAUGE_INNER_OFFSET);
    ammoLabel_ = fontLabel("", eng::TextHAlignment::CENTER);
    ammoLabel_->setScale(AMMO_LABEL_SCALE);
    addChild(ammoLabel_);
    unlimitedSign_ = frameSprite(UNLIMITED_IMAGE);
    unlimitedSign_->setVisible(false);
    addChild(unlimitedSign_);

    pauseButton_ = eng::Button::create(PAUSE_IMAGE, "", "", eng::TextureResType::PLIST);
    if (!pauseButton_) pauseButton_ = eng::Button::create();
    pauseButton_->setTouchEnabled(true);
    pauseButton_->addTouchEventListener(
        [this](eng::Ref* sender, eng::Button::TouchEventType type) { pauseEvent(sender, type); });
    addChild(pauseButton_);

    scorePulse_ = pulse(SCORE_PULSE_SCALE, 1.f, SCORE_PULSE_TIME);
    tempScorePulse_ = pulse(SCORE_PULSE_SCALE, 1.f, SCORE_PULSE_TIME);
    comboPulse_ = pulse(COMBO_PULSE_SCALE, COMBO_SCALE, SCORE_PULSE_TIME);
    coinPulse_ = pulse(COIN_PULSE_SCALE, 1.f, COIN_PULSE_TIME);
    lastLifeBlink_ = keep(eng::RepeatForever::create(eng::Sequence::create(
        {eng::FadeOut::create(LAST_LIFE_BLINK_TIME), eng::FadeIn::create(LAST_LIFE_BLINK_TIME)})));

    lastCombo_ = 1;
    layout();
    scheduleUpdate();
    prepareDrawing(this);
    return true;
}

// --- layout ------------------------------------------------------------------------------

void InGameLayer::layout() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    laidOutFor_ = visible;
    setContentSize(visible);
    const float right = origin.x + visible.width;
    const float top = origin.y + visible.height;

    // The right column, from the top: each line's centre at least its step below the
    // one above, and far enough that the two labels' boxes do not meet.
    const eng::Size coin = coinIcon_->getContentSize();
    coinIcon_->setPosition(eng::Vec2(right - coin.width / 2.f - COIN_MARGIN_X, top - coin.height / 2.f - COIN_MARGIN_Y));
    const float coinH = coinLabel_->getContentSize().height;
    const float coinY = top - coinH / 2.f;
    coinLabel_->setPosition(eng::Vec2(right - COIN_MARGIN_X - coin.width - COIN_LABEL_GAP, coinY));
    const float scoreH = scoreLabel_->getContentSize().height;
    const float scoreY = coinY - std::max(SCORE_STEP, (coinH + scoreH) / 2.f);
    scoreLabel_->setPosition(eng::Vec2(right - RIGHT_MARGIN, scoreY));
    const float tempH = tempScoreLabel_->getContentSize().height;
    const float tempY = scoreY - std::max(TEMP_SCORE_STEP, (scoreH + tempH) / 2.f);
    tempScoreLabel_->setPosition(eng::Vec2(right - RIGHT_MARGIN, tempY));
    const float comboH = comboLabel_->getContentSize().height * COMBO_SCALE;
    comboLabel_->setPosition(
        eng::Vec2(right - COMBO_RIGHT_MARGIN, tempY - std::max(COMBO_STEP, (tempH + comboH) / 2.f)));

    // The lives, left to right from the top-left corner.
    float livesY = top - LIVES_TOP;
    float lifeH = 0.f;
    if (!lives_.empty()) {
        const eng::Size life = lives_.front().second->getContentSize() * LIFE_SCALE;
        lifeH = life.height;
        livesY = top - LIVES_TOP - life.height / 2.f;
        float x = origin.x + LIVES_LEFT + life.width / 2.f;
        for (auto& pair : lives_) {
            pair.first->setPosition(eng::Vec2(x, livesY));
            pair.second->setPosition(eng::Vec2(x, livesY));
            x += life.width + LIVES_GAP;
        }
    }

    // The weapon row under them: icon, gauge, and the count (or the unlimited sign)
    // on the gauge. The row comes lower when what is on the gauge would reach the lives.
    const float labelReach = std::max(AMMO_LABEL_RAISE + ammoLabel_->getContentSize().height * AMMO_LABEL_SCALE / 2.f,
                                      unlimitedSign_->getContentSize().height / 2.f);
    const float livesBottom = livesY - lifeH / 2.f;
    const float rowY = std::min(livesY - WEAPON_ROW_GAP - lifeH, livesBottom - WEAPON_ROW_CLEARANCE - labelReach);
    for (auto& kv : weaponIcons_) {
        kv.second->setPositionY(rowY);
        placeWeaponIcon(kv.second);
    }
    const float gaugeX = origin.x + WEAPON_LEFT + widestWeaponIcon() + GAUGE_GAP;
    ammoGauge_->setPosition(eng::Vec2(gaugeX, rowY));
    const float gaugeMid = gaugeX + ammoGauge_->getWidth() / 2.f;
    ammoLabel_->setPosition(eng::Vec2(gaugeMid, rowY + AMMO_LABEL_RAISE));
    unlimitedSign_->setPosition(eng::Vec2(gaugeMid, rowY));

    const eng::Size pause = pauseButton_->getContentSize();
    pauseButton_->setPosition(eng::Vec2(origin.x + visible.width / 2.f, top - PAUSE_TOP - pause.height / 2.f));
}

void InGameLayer::placeWeaponIcon(eng::Sprite* icon) {
    const float left = eng::Director::getInstance()->getVisibleOrigin().x + WEAPON_LEFT;
    icon->setPositionX(left + icon->getContentSize().width / 2.f);
}

float InGameLayer::widestWeaponIcon() const {
    float widest = 0.f;
    for (const auto& kv : weaponIcons_) widest = std::max(widest, kv.second->getContentSize().width);
    return widest;
}

void InGameLayer::update(float) {
    // The window can change shape at any time.
    if (!(eng::Director::getInstance()->getVisibleSize() == laidOutFor_)) layout();
}

// --- states --------------------------------------------------------------------------------

void InGameLayer::display() {
    setVisible(true);
    minimized_ = false;
    for (auto& kv : weaponIcons_) kv.second->setVisible(false);
    shownWeapon_ = nullptr;
    weaponShown_ = false;

    lastScore_ = 0;
    write(scoreLabel_, std::snprintf(text_, sizeof text_, "%07d", 0));
    scoreLabel_->setVisible(true);
    lastTempScore_ = 0;
    write(tempScoreLabel_, std::snprintf(text_, sizeof text_, "%5d", 0));
    tempScoreLabel_->setVisible(false);
    lastCombo_ = 1;
    comboLabel_->setVisible(false);

    ammoLabel_->setVisible(true);
    ammoGauge_->setVisible(true);
    ammoGauge_->setPercent(100.f);
    pauseButton_->setVisible(true);
    // Everything below is shown afresh by the next update.
    lastAmmo_ = lastInitialAmmo_ = INT_MIN;
    lastLife_ = INT_MIN;
    writeCoins();
    layout();
}

void InGameLayer::hide() { setVisible(false); }

void InGameLayer::minimize() {
    minimized_ = true;
    scoreLabel_->setVisible(false);
    comboLabel_->setVisible(false);
    tempScoreLabel_->setVisible(false);
    hideLives();
    ammoLabel_->setVisible(false);
    ammoGauge_->setVisible(false);
    unlimitedSign_->setVisible(false);
    pauseButton_->setVisible(false);
    for (auto& kv : weaponIcons_) kv.second->setVisible(false);
}

// --- per frame -------------------------------------------------------------------------------

void InGameLayer::write(eng::Label* label, int length) {
    length = std::clamp(length, 0, (int)sizeof text_ - 1);
    textString_.assign(text_, (size_t)length);  // within the reserved room
    label->setString(textString_);
}

void InGameLayer::restart(eng::Node* node, eng::Action* action) {
    node->stopAllActions();
    node->runAction(action);
}

void InGameLayer::update(float dt, Player* player) {
    (void)dt;
    if (!player) return;
    if (ScoreInfo* score = scoreInfo()) {
        if (score->getScore() != lastScore_) {
            lastScore_ = score->getScore();
            write(scoreLabel_, std::snprintf(text_, sizeof text_, "%07d", lastScore_));
            restart(scoreLabel_, scorePulse_);
        }
        if (score->getTempScore() != lastTempScore_) {
            lastTempScore_ = score->getTempScore();
            write(tempScoreLabel_, std::snprintf(text_, sizeof text_, "%5d", lastTempScore_));
            eng::logDebug("InGameLayer: temp score label width %.1f", tempScoreLabel_->getContentSize().width);
            restart(tempScoreLabel_, tempScorePulse_);
        }
        if (score->getCombo() != lastCombo_) {
            lastCombo_ = score->getCombo();
            const bool chain = lastCombo_ >= 2;
            if (chain) {
                write(comboLabel_, std::snprintf(text_, sizeof text_, "x%d", lastCombo_));
                restart(comboLabel_, comboPulse_);
            }
            comboLabel_->setVisible(chain);
            tempScoreLabel_->setVisible(chain);
        }
    }

    if (std::max(player->getLife(), 0) != lastLife_) displayLives(player);
    displayNewWeapon(player);

    // The hero's gun, unless another source was given; a hero without a weapon
    // has nothing to fire. Without a gun to read, the weapon record stands for a
    // fresh load.
    int count = 0, initial = 0;
    if (ammoSource_) {
        count = ammoSource_->getAmmoCount();
        initial = ammoSource_->getInitialAmmoCount();
    } else if (const WeaponDescriptor* weapon = player->getCurrentWeapon()) {
        if (const Gun* gun = player->getGun()) {
            count = gun->getAmmoCount();
            initial = gun->getInitialAmmoCount();
        } else {
            count = initial = weapon->getAmmoCount();
        }
    }
    if (count != lastAmmo_ || initial != lastInitialAmmo_) showAmmo(count, initial);
}

void InGameLayer::showAmmo(int count, int initial) {
    lastAmmo_ = count;
    lastInitialAmmo_ = initial;
    const bool unlimited = count < 0;
    float percent = 100.f;
    int length = 0;
    if (unlimited) {
        // Never runs out: a full gauge and the sign, no count.
        length = 0;
    } else if (count == 0) {
        length = std::snprintf(text_, sizeof text_, "%s", NO_AMMO_TEXT);
        percent = 0.f;
    } else if (initial > 0) {
        length = std::snprintf(text_, sizeof text_, "%d/%d", count, initial);
        percent = std::min(100.f, (float)count * 100.f / (float)initial);
    } else {
        // Rounds with no full load to measure them by: the count alone on a full gauge.
        eng::logWarning("InGameLayer: a gun with %d rounds has a full load of %d; its gauge shows full", count,
                        initial);
        length = std::snprintf(text_, sizeof text_, "%d", count);
    }
    write(ammoLabel_, length);
    ammoGauge_->setPercent(percent);
    unlimitedSign_->setVisible(unlimited && !minimized_);
}

void InGameLayer::displayLives(Player* player) {
    if (player) showLives(std::max(player->getLife(), 0));
}

void InGameLayer::showLives(int life) {
    lastLife_ = std::max(life, 0);
    for (size_t i = 0; i < lives_.size(); ++i) {
        lives_[i].first->setVisible(true);
        lives_[i].second->setVisible((int)i < lastLife_);
    }
    if (lives_.empty()) return;
    eng::Sprite* first = lives_.front().second;
    if (lastLife_ == 1) {
        restart(first, lastLifeBlink_);
    } else {
        first->stopAllActions();
        first->setOpacity(255);
    }
}

void InGameLayer::hideLives() {
    for (auto& pair : lives_) {
        pair.first->setVisible(false);
        pair.second->setVisible(false);
    }
    if (lives_.empty()) return;
    lives_.front().second->stopAllActions();
    lives_.front().second->setOpacity(255);
}

void InGameLayer::addWeapon(const std::string& name, const std::string& icon) {
    eng::Sprite* sprite = frameSprite(ICON_FOLDER + icon);
    auto it = weaponIcons_.find(name);
    if (it != weaponIcons_.end()) {
        it->second->removeFromParent();
        it->second = sprite;
    } else {
        weaponIcons_.emplace(name, sprite);
    }
    sprite->setVisible(false);
    addChild(sprite);
    // Every icon shares the row; the gauge follows the widest.
    if (ammoGauge_) layout();
}

eng::Sprite* InGameLayer::getWeaponIcon(const std::string& name) const {
    auto it = weaponIcons_.find(name);
    return it == weaponIcons_.end() ? nullptr : it->second;
}

eng::Sprite* InGameLayer::iconFor(const WeaponDescriptor* weapon) const {
    return getWeaponIcon(weapon ? weapon->getName() : NO_WEAPON);
}

void InGameLayer::displayNewWeapon(Player* player) {
    if (player) showWeapon(player->getCurrentWeapon());
}

void InGameLayer::showWeapon(const WeaponDescriptor* weapon) {
    // The first call of a run always shows an icon, the knife included.
    if (weaponShown_ && weapon == shownWeapon_) return;
    if (weaponShown_)
        if (eng::Sprite* old = iconFor(shownWeapon_)) old->setVisible(false);
    if (eng::Sprite* icon = iconFor(weapon)) icon->setVisible(!minimized_);
    shownWeapon_ = weapon;
    weaponShown_ = true;
}

// --- input and events --------------------------------------------------------------------------

void InGameLayer::pauseEvent(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    BaseEvent pause(BaseEvent::PAUSE);
    pause.dispatch();
}

void InGameLayer::writeCoins() {
    GameInfo* info = GameInfo::getInstance();
    const int coins = info && info->getCoinsInfo() ? info->getCoinsInfo()->getCoins() : 0;
    write(coinLabel_, std::snprintf(text_, sizeof text_, "%7d", coins));
}

void InGameLayer::notify(BaseEvent& event) {
    switch (event.getType()) {
        case BaseEvent::COINS_BALANCE:
            writeCoins();
            restart(coinLabel_, coinPulse_);
            break;
        case BaseEvent::PAUSE:
            pauseButton_->setVisible(false);
            break;
        case BaseEvent::RESUME:
            pauseButton_->setVisible(!minimized_);
            break;
        default:
            break;
    }
}
