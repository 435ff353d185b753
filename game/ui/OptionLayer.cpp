/*
 * Builds the options panel and turns touches and key presses into saved settings. init lays out
 * three switch rows and the key rows from one shared label column, then starts the slide in. A
 * touch on a switch button updates the look of its pair, sets the value and saves it. A touch on a
 * key button only records the action in waiting_; a later key press then tries to bind it, and
 * refreshKeyLabels redraws the row texts from waiting_ and the key map. Keys heard while waiting
 * are noted in taken_, so their releases stay with the panel.
 */
#include "ui/OptionLayer.h"

#include "2d/Label.h"
#include "2d/SpriteFrameCache.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "app/RunStats.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "effects/ReducedFlash.h"
#include "input/Event.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "ui/OnOffButton.h"

namespace {

constexpr float BUTTON_TEXT_SCALE = 0.7f;

PlayerInfo* playerInfo() { return GameInfo::getInstance()->getPlayerInfo(); }

/// A key's name as the button shows it ("RIGHT ARROW").
std::string shownKeyName(eng::KeyCode code) {
    std::string name = KeyMap::keyName(code);
    for (char& c : name)
        if (c == '_') c = ' ';
    return name;
}

}  // namespace

OptionLayer* OptionLayer::create() { return eng::createAndInit<OptionLayer>(); }

// Gives null when the label cannot be made, so callers test the result; otherwise the label is
// already placed and added as a child.
eng::Label* OptionLayer::addLabel(const char* font, const std::string& text, const eng::Vec2& position) {
    eng::Label* label = eng::Label::createWithBMFont(font, text, eng::TextHAlignment::CENTER);
    if (!label) {
        eng::logWarning("OptionLayer: no font %s", font);
        return nullptr;
    }
    label->setPosition(position);
    addChild(label);
    return label;
}

eng::Vec2 OptionLayer::addRowLabel(const std::string& text, float y) {
    // Every row's label is centred on the sound label's x: its own x is the middle of the
    // screen minus its width, so the switches line up in one column.
    const float middle = eng::Director::getInstance()->getVisibleSize().width / 2.f;
    eng::Label* label = addLabel(FONT, text, eng::Vec2(middle, y));
    // A negative rowX_ means that no row has been placed yet. With a middle of 640 and a first
    // label 120 wide, rowX_ becomes 520, and later rows reuse 520 whatever their own width.
    // Without a label the width counts as 0 and the column sits on the middle.
    if (rowX_ < 0.f) rowX_ = middle - (label ? label->getContentSize().width : 0.f);
    const eng::Vec2 position(rowX_, y);
    if (label) label->setPosition(position);
    return position;
}

bool OptionLayer::init() {
    if (!OverlayLayer::init()) return false;
    ++RunStats::get().optionsOpened;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float middleY = visible.height / 2.f;

    if (eng::Label* title = addLabel(FONT, "Options", eng::Vec2(visible.width / 2.f, visible.height - 50.f)))
        title->setScale(TITLE_SCALE);

    PlayerInfo* info = playerInfo();
    const eng::Vec2 soundAt = addRowLabel("sound", middleY + ROW_STEP);
    const eng::Vec2 musicAt = addRowLabel("music", middleY);
    const eng::Vec2 flashAt = addRowLabel("less flash", middleY - ROW_STEP);
    auto handler = [this](void (OptionLayer::*method)(eng::Ref*, eng::Button::TouchEventType)) {
        return [this, method](eng::Ref* sender, eng::Button::TouchEventType type) { (this->*method)(sender, type); };
    };
    sound_ = setOnOffButtons(soundAt, info->isSoundActive(), handler(&OptionLayer::soundOn),
                             handler(&OptionLayer::soundOff));
    music_ = setOnOffButtons(musicAt, info->isMusicActive(), handler(&OptionLayer::musicOn),
                             handler(&OptionLayer::musicOff));
    reducedFlash_ = setOnOffButtons(flashAt, ReducedFlash::isChosen(), handler(&OptionLayer::reducedFlashOn),
                                    handler(&OptionLayer::reducedFlashOff));

    // The two keys, one row each, their buttons in the column of the "on" buttons.
    float y = middleY - ROW_STEP - KEY_ROW_STEP;
    for (int a = 0; a < KeyMap::ACTION_COUNT; ++a, y -= KEY_ROW_STEP) {
        const KeyMap::Action action = (KeyMap::Action)a;
        const eng::Vec2 at = addRowLabel(KeyMap::actionName(action), y);
        eng::Button* button = eng::Button::create(BUTTON_IMAGE, "", "", eng::TextureResType::PLIST);
        if (!button) button = eng::Button::create();
        // As wide as an on/off pair, and over it: wide enough for "RIGHT ARROW".
        const float width = button->getContentSize().width;
        // With a picture 100 wide, an on/off pair has its centres at 240 and 370 from the label
        // and spans 190 to 420. This button gets its centre at 240 + 130 / 2 = 305 and the scale
        // 230 / 100 = 2.3, which covers the same span.
        button->setPosition(eng::Vec2(at.x + BUTTON_OFFSET + (width + PAIR_GAP) / 2.f, y));
        if (width > 0.f) button->setScaleX((2.f * width + PAIR_GAP) / width);
        button->setTouchEnabled(true);
        button->addTouchEventListener([this, action](eng::Ref*, eng::Button::TouchEventType type) { keyEvent(action, type); });
        addChild(button);
        keyButtons_[a] = button;
        keyLabels_[a] = addLabel(BUTTON_FONT, "", button->getPosition());
        if (keyLabels_[a]) keyLabels_[a]->setScale(BUTTON_TEXT_SCALE);
    }
    // y is now one step under the last key row, so adding half a step puts the message 40 units
    // below that row.
    message_ = addLabel(BUTTON_FONT, "", eng::Vec2(visible.width / 2.f, y + KEY_ROW_STEP / 2.f));
    if (message_) message_->setScale(BUTTON_TEXT_SCALE);
    refreshKeyLabels();

    transitionIn();
    return true;
}

OptionLayer::Pair OptionLayer::setOnOffButtons(const eng::Vec2& position, bool on, const Handler& onHandler,
                                               const Handler& offHandler) {
    if (!eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(BUTTON_IMAGE))
        eng::logWarning("OptionLayer: no picture %s", BUTTON_IMAGE);
    Pair pair;
    float x = position.x + BUTTON_OFFSET;
    const char* const texts[2] = {"on", "off"};
    for (int i = 0; i < 2; ++i) {
        OnOffButton* button = OnOffButton::create(BUTTON_IMAGE, "", BUTTON_OFF_IMAGE, eng::TextureResType::PLIST);
        if (!button) button = OnOffButton::create("", "", "");
        button->setPosition(eng::Vec2(x, position.y));
        button->setTouchEnabled(true);
        button->addTouchEventListener(i == 0 ? onHandler : offHandler);
        addChild(button);
        if (eng::Label* label = addLabel(BUTTON_FONT, texts[i], button->getPosition())) {
            label->setMaxLineWidth(LABEL_WIDTH);
        }
        pair.push_back(button);
        x += button->getContentSize().width + PAIR_GAP;
    }
    updateButtons(pair, on ? 0 : 1);
    return pair;
}

// Sets both buttons on each call instead of toggling, so the pair ends with one active button
// whatever it showed before, as long as index is 0 or 1.
void OptionLayer::updateButtons(const Pair& pair, int index) {
    for (int i = 0; i < (int)pair.size(); ++i) pair[i]->setEnabled(i == index);
}

void OptionLayer::soundOn(eng::Ref*, eng::Button::TouchEventType type) {
    // Reacting to BEGAN alone makes the change as the finger goes down; later phases of the same
    // touch are ignored. The other switch handlers do the same.
    if (type != eng::Button::TouchEventType::BEGAN) return;
    updateButtons(sound_, 0);
    // The volume changes what is heard now, and the stored flag is what init reads when the panel
    // is next built.
    eng::AudioEngine::getInstance().setEffectsVolume(1.f);
    playerInfo()->setSoundActive(true);
    playerInfo()->save();
}

void OptionLayer::soundOff(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    updateButtons(sound_, 1);
    eng::AudioEngine::getInstance().setEffectsVolume(0.f);
    playerInfo()->setSoundActive(false);
    playerInfo()->save();
}

void OptionLayer::musicOn(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    updateButtons(music_, 0);
    playerInfo()->setMusicActive(true);
    playerInfo()->save();
}

void OptionLayer::musicOff(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    updateButtons(music_, 1);
    playerInfo()->setMusicActive(false);
    playerInfo()->save();
}

void OptionLayer::reducedFlashOn(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    updateButtons(reducedFlash_, 0);
    ReducedFlash::setChosen(true);
    ReducedFlash::save();
}

void OptionLayer::reducedFlashOff(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    updateButtons(reducedFlash_, 1);
    ReducedFlash::setChosen(false);
    ReducedFlash::save();
}

void OptionLayer::keyEvent(KeyMap::Action action, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN) return;
    // waiting_ holds one action, so at most one row waits: touching the waiting button gives
    // ACTION_COUNT and cancels, while touching another button moves the waiting to that one.
    waiting_ = waiting_ == action ? KeyMap::ACTION_COUNT : action;
    if (message_) message_->setString("");
    refreshKeyLabels();
}

// waiting_ is cleared first because refreshKeyLabels reads it to choose each text.
void OptionLayer::stopWaiting() {
    waiting_ = KeyMap::ACTION_COUNT;
    refreshKeyLabels();
}

void OptionLayer::refreshKeyLabels() {
    const KeyMap& map = KeyMap::getInstance();
    for (int a = 0; a < KeyMap::ACTION_COUNT; ++a) {
        if (!keyLabels_[a]) continue;
        // ACTION_COUNT equals no index of the loop, so with nothing waiting each label shows its
        // bound key.
        keyLabels_[a]->setString(a == waiting_ ? std::string(WAITING_TEXT) : shownKeyName(map.getKey((KeyMap::Action)a)));
    }
}

void OptionLayer::onKeyPressed(eng::KeyCode code, eng::Event* event) {
    if (waiting_ == KeyMap::ACTION_COUNT) return;
    // A key pressed for the panel is the panel's, its release too; a key held from
    // before keeps its release for the game (a fire key let go must stop firing).
    if (event) event->stopPropagation();
    const int index = (int)code;
    // The range test keeps the index inside the 128 bits, since std::bitset::set throws beyond
    // them. The bit is set before the BACK test, so that the release of Escape is recognised as
    // the panel's and does not close it.
    if (index >= 0 && index < (int)taken_.size()) taken_.set(index);
    if (code == eng::KeyCode::BACK) return;  // its release stops the waiting
    KeyMap& map = KeyMap::getInstance();
    // A refused key leaves waiting_ as it is, so the next press is tried for the same action.
    if (!map.bind(waiting_, code)) {
        if (message_) message_->setString(shownKeyName(code) + " cannot be used");
        return;  // still waiting
    }
    map.save();
    if (message_) message_->setString("");
    stopWaiting();
}

void OptionLayer::onKeyReleased(eng::KeyCode code, eng::Event* event) {
    const int index = (int)code;
    // A release counts as the panel's only if its press was taken. The key just bound arrives here
    // with waiting_ already cleared, which is why taken_ decides and not waiting_.
    if (index >= 0 && index < (int)taken_.size() && taken_.test(index)) {
        taken_.reset(index);
        if (event) event->stopPropagation();
        // Escape while waiting keeps the old key; the panel stays open.
        if (code == eng::KeyCode::BACK) stopWaiting();
        return;
    }
    OverlayLayer::onKeyReleased(code, event);
}

void OptionLayer::transitionOut(eng::CallFunc* done) {
    waiting_ = KeyMap::ACTION_COUNT;
    OverlayLayer::transitionOut(done);
}
