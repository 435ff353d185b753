#include "ui/TitleLayer.h"

#include "2d/Sprite.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "events/CloseLayerEvent.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "ui/BlinkingButton.h"
#include "vehicles/TitleCopter.h"

namespace {
constexpr int COVER_Z = 100;
// Layout, design units.
constexpr float MARGIN_X = 80.f;
constexpr float BUTTON_MARGIN_Y = 20.f;
constexpr float HINT_GAP_Y = 30.f;

eng::Sprite* frameSprite(const char* name) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name);
    if (!s) {
        eng::log("TitleLayer: no picture %s", name);
        s = eng::Sprite::create();
    }
    return s;
}
}  // namespace

TitleLayer* TitleLayer::create() { return eng::createAndInit<TitleLayer>(); }

TitleLayer::TitleLayer() : Listener(BaseEvent::CLOSE_LAYER) {}

TitleLayer::~TitleLayer() { destroyCopter(); }

void TitleLayer::destroyCopter() {
    if (!copter_) return;
    copter_->removeFromParent();
    copter_->release();
    copter_ = nullptr;
}

bool TitleLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();

    // Character button, bottom-left.
    characterButton_ = std::make_unique<BlinkingButton>(CHARACTER_BUTTON, CHARACTER_OVERLAY, this);
    characterButton_->setScale(CHARACTER_BUTTON_SCALE);
    const float buttonW = characterButton_->getWidth() * characterButton_->getScale();
    const float buttonH = characterButton_->getHeight() * characterButton_->getScale();
    characterButton_->setPosition(eng::Vec2(MARGIN_X + buttonW / 2.f, BUTTON_MARGIN_Y + buttonH / 2.f));
    characterButton_->addTouchEventListener(
        [this](eng::Ref* sender, eng::Button::TouchEventType type) { characterEvent(sender, type); });

    // Hints: jump above the button, aim at the same height on the right.
    jumpHint_ = frameSprite(JUMP_HINT);
    aimHint_ = frameSprite(AIM_HINT);
    const eng::Size jump = jumpHint_->getContentSize();
    const float hintY = characterButton_->getPosition().y + HINT_GAP_Y + jump.height / 2.f + buttonH / 2.f;
    aimHint_->setPosition(eng::Vec2(visible.width - MARGIN_X - jump.width / 2.f, hintY));
    jumpHint_->setPosition(eng::Vec2(MARGIN_X + jump.width / 2.f, hintY));
    addChild(aimHint_);
    addChild(jumpHint_);
    aimHint_->runAction(createTutoTween());
    jumpHint_->runAction(createTutoTween());

    // The black cover and the logo on it.
    cover_ = eng::Sprite::create();
    cover_->setTextureRect(eng::Rect(0.f, 0.f, visible.width, visible.height));
    cover_->setColor(eng::Color3B(0, 0, 0));
    cover_->setOpacity(255);
    cover_->setPosition(eng::Vec2(visible.width / 2.f, visible.height / 2.f));
    addChild(cover_, COVER_Z);
    logo_ = eng::Sprite::create(LOGO_IMAGE);
    if (!logo_) {
        eng::log("TitleLayer: no picture %s", LOGO_IMAGE);
        logo_ = eng::Sprite::create();
    }
    logo_->setPosition(eng::Vec2(visible.width / 2.f, visible.height / 2.f));
    addChild(logo_, COVER_Z);

    ready_ = false;

    auto* touches = eng::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [](const std::vector<eng::Touch*>&, eng::Event*) {};
    touches->onTouchesEnded = [this](const std::vector<eng::Touch*>& t, eng::Event* e) { onTouchesEnded(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

void TitleLayer::customInit(eng::Node* worldLayer, b2World* world, Player* player) {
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
    // The character selection arrives with its screen; until then the button only blinks.
}

void TitleLayer::update(float dt) {
    if (copter_) copter_->update(dt);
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
