#include "ui/TitleLayer.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "events/CloseLayerEvent.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "ui/BlinkingButton.h"
#include "ui/CharacterSwitchLayer.h"
#include "ui/TitleCopter.h"

namespace {
constexpr int COVER_Z = 100;
/// The character selection opens over everything of the title, the cover included.
constexpr int CHARACTER_LAYER_Z = 200;
// Layout, design units from the edges of the visible area.
/// Side margin of the hints and of the character button.
constexpr float MARGIN_X = 80.f;
/// The character button's margin from the bottom; the jump hint's too without a jump button.
constexpr float BUTTON_MARGIN_Y = 20.f;
/// Between the jump button and the jump hint above it.
constexpr float HINT_GAP_Y = 30.f;
/// Nearest a hint comes to the left edge when it centres over a button in the corner.
constexpr float HINT_EDGE_MARGIN = 10.f;
/// Between the jump hint (or the jump button) and the character button to their right.
constexpr float BUTTON_GAP_X = 40.f;

eng::Sprite* frameSprite(const char* name) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name);
    if (!s) {
        eng::logWarning("TitleLayer: no picture %s", name);
        s = eng::Sprite::create();
    }
    return s;
}
}  // namespace

TitleLayer* TitleLayer::create() { return eng::createAndInit<TitleLayer>(); }

TitleLayer::TitleLayer() : Listener(BaseEvent::CLOSE_LAYER) {}

TitleLayer::~TitleLayer() { destroyCopter(); }

void TitleLayer::destroyCopter() {
    // The open selection's characters have bodies in the world too.
    if (characterLayer_) characterLayer_->destroyPages();
    if (!copter_) return;
    copter_->removeFromParent();
    copter_->release();
    copter_ = nullptr;
}

bool TitleLayer::init() {
    if (!eng::Layer::init()) return false;

    characterButton_ = std::make_unique<BlinkingButton>(CHARACTER_BUTTON, CHARACTER_OVERLAY, this);
    characterButton_->setScale(CHARACTER_BUTTON_SCALE);
    characterButton_->addTouchEventListener(
        [this](eng::Ref* sender, eng::Button::TouchEventType type) { characterEvent(sender, type); });

    jumpHint_ = frameSprite(JUMP_HINT);
    aimHint_ = frameSprite(AIM_HINT);
    addChild(aimHint_);
    addChild(jumpHint_);
    aimHint_->runAction(createTutoTween());
    jumpHint_->runAction(createTutoTween());

    // The black cover and the logo on it.
    cover_ = eng::Sprite::create();
    cover_->setColor(eng::Color3B(0, 0, 0));
    cover_->setOpacity(255);
    addChild(cover_, COVER_Z);
    logo_ = eng::Sprite::create(LOGO_IMAGE);
    if (!logo_) {
        eng::logWarning("TitleLayer: no picture %s", LOGO_IMAGE);
        logo_ = eng::Sprite::create();
    }
    addChild(logo_, COVER_Z);

    layout();
    ready_ = false;

    auto* touches = eng::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [](const std::vector<eng::Touch*>&, eng::Event*) {};
    touches->onTouchesEnded = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesEnded(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

void TitleLayer::setJumpButtonBox(const eng::Rect& box) {
    jumpButtonBox_ = box;
    layout();
}

void TitleLayer::layout() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    laidOutFor_ = visible;
    const bool hasJumpButton = jumpButtonBox_.size.width > 0.f && jumpButtonBox_.size.height > 0.f;

    // Jump hint: over the jump button, as near its centre as the left edge allows;
    // bottom-left without one (the jump is then a touch on the screen).
    const eng::Size jump = jumpHint_->getContentSize();
    eng::Vec2 jumpAt;
    if (hasJumpButton) {
        jumpAt.x = std::max(jumpButtonBox_.getMidX(), origin.x + HINT_EDGE_MARGIN + jump.width / 2.f);
        jumpAt.y = jumpButtonBox_.getMaxY() + HINT_GAP_Y + jump.height / 2.f;
    } else {
        jumpAt = eng::Vec2(origin.x + MARGIN_X + jump.width / 2.f, origin.y + BUTTON_MARGIN_Y + jump.height / 2.f);
    }
    jumpHint_->setPosition(jumpAt);
    // Aim hint: the same height, on the right.
    aimHint_->setPosition(
        eng::Vec2(origin.x + visible.width - MARGIN_X - aimHint_->getContentSize().width / 2.f, jumpAt.y));

    // Character button: on the bottom row, right of the jump button and its hint, so
    // it neither takes the jump button's taps nor sits under the hint meant for it.
    const float buttonW = characterButton_->getWidth() * characterButton_->getScale();
    const float buttonH = characterButton_->getHeight() * characterButton_->getScale();
    float left = std::max(origin.x + MARGIN_X, jumpAt.x + jump.width / 2.f + BUTTON_GAP_X);
    if (hasJumpButton) left = std::max(left, jumpButtonBox_.getMaxX() + BUTTON_GAP_X);
    characterButton_->setPosition(eng::Vec2(left + buttonW / 2.f, origin.y + BUTTON_MARGIN_Y + buttonH / 2.f));

    // The cover and the logo fill and centre on whatever the window shows.
    const eng::Vec2 centre(origin.x + visible.width / 2.f, origin.y + visible.height / 2.f);
    cover_->setTextureRect(eng::Rect(0.f, 0.f, visible.width, visible.height));
    cover_->setPosition(centre);
    logo_->setPosition(centre);
}

void TitleLayer::customInit(eng::Node* worldLayer, b2World* world, Player* player) {
    layout();
    worldLayer_ = worldLayer;
    world_ = world;
    if (!copter_) copter_ = new TitleCopter(worldLayer_, world_);
    copter_->reset(player);

    setVisible(true);
    // A title that starts again while the last fade runs must not end early.
    for (eng::Sprite* s : {logo_, cover_}) {
        s->stopAllActions();
        s->setOpacity(255);
        s->runAction(createFadeOut());
    }
    ready_ = false;
}

eng::Action* TitleLayer::createFadeOut() {
    return eng::Sequence::create({eng::DelayTime::create(COVER_TIME), eng::FadeOut::create(FADE_TIME),
                                  eng::CallFunc::create([this] { ready_ = true; })});
}

eng::Action* TitleLayer::createTutoTween() {
    return eng::RepeatForever::create(
        eng::Sequence::create({eng::FadeIn::create(HINT_BLINK_TIME), eng::FadeOut::create(HINT_BLINK_TIME)}));
}

void TitleLayer::characterEvent(eng::Ref*, eng::Button::TouchEventType type) {
    if (type != eng::Button::TouchEventType::BEGAN || characterLayer_) return;
    if (!world_) {
        eng::logWarning("TitleLayer: no world yet for the character selection");
        return;
    }
    CharacterSwitchLayer* layer = CharacterSwitchLayer::create();
    if (!layer) {
        eng::logWarning("TitleLayer: the character selection could not be made");
        return;
    }
    aimHint_->setVisible(false);
    jumpHint_->setVisible(false);
    layer->setWorld(world_);
    addChild(layer, CHARACTER_LAYER_Z);
    characterLayer_ = layer;
    ++RunStats::get().characterRowsOpened;
}

void TitleLayer::update(float dt) {
    // The window can change shape at any time.
    if (!(eng::Director::getInstance()->getVisibleSize() == laidOutFor_)) layout();
    if (copter_) copter_->update(dt);
    if (characterLayer_) characterLayer_->update(dt);
}

void TitleLayer::notify(BaseEvent& event) {
    if (event.getType() != BaseEvent::CLOSE_LAYER || !characterLayer_) return;
    auto& closed = static_cast<CloseLayerEvent&>(event);
    if (static_cast<void*>(closed.getLayer()) != static_cast<void*>(characterLayer_)) return;
    characterLayer_ = nullptr;
    aimHint_->setVisible(true);
    jumpHint_->setVisible(true);
}

void TitleLayer::onTouchesEnded(const std::vector<eng::Touch*>&, eng::Event*) {
    if (!ready_ || characterLayer_) return;
    if (copter_) copter_->leaveScreen();
    ready_ = false;
    if (playCallback_) playCallback_();
}
