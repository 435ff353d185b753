/*
 * Runs a panel through its opening and closing. init builds the background and the back button,
 * and transitionIn registers the touch listener, slides the panel in and enables the keypad. The
 * button and the back key both lead to back, which hands transitionOut a callback that removes the
 * panel once the slide has ended. closing_ is set there and not cleared again, so a panel closes
 * once. touchListener_ also marks whether the listener is registered, and transitionIn and
 * removeTouchListener rely on that.
 */
#include "ui/OverlayLayer.h"

#include "2d/Sprite.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "events/BaseEvent.h"
#include "events/CloseLayerEvent.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"

namespace {
const eng::Color3B BACKGROUND_COLOR(150, 150, 220);
}

// Covers a panel destroyed without back(): the listener's callbacks hold a raw this. After a
// normal close the pointer is already null and nothing happens.
OverlayLayer::~OverlayLayer() { removeTouchListener(); }

bool OverlayLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();

    background_ = eng::Sprite::create();
    background_->setTextureRect(eng::Rect(0.f, 0.f, visible.width, visible.height));
    background_->setColor(BACKGROUND_COLOR);
    background_->setOpacity(BACKGROUND_OPACITY);
    background_->setPosition(eng::Vec2(visible.width / 2.f, visible.height / 2.f));
    addChild(background_, BACKGROUND_Z);

    backButton_ = eng::Button::create(BACK_IMAGE, "", "", eng::TextureResType::PLIST);
    if (!backButton_) {
        eng::logWarning("OverlayLayer: no picture %s", BACK_IMAGE);
        backButton_ = eng::Button::create();
    }
    backButton_->setScale(BACK_SCALE);
    const eng::Size size = backButton_->getContentSize();
    // The content size is unscaled, so half of it is multiplied by BACK_SCALE. A picture 50 wide
    // is drawn 70 wide, and its centre at 10 + 35 = 45 leaves the left edge at 10.
    backButton_->setPosition(eng::Vec2(BACK_MARGIN + size.width * BACK_SCALE / 2.f,
                                       visible.height - BACK_MARGIN - size.height * BACK_SCALE / 2.f));
    backButton_->setTouchEnabled(true);
    backButton_->addTouchEventListener([this](eng::Ref*, eng::Button::TouchEventType type) {
        if (type == eng::Button::TouchEventType::BEGAN) back();
    });
    addChild(backButton_);
    return true;
}

void OverlayLayer::transitionIn() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    if (!touchListener_) {
        touchListener_ = eng::EventListenerTouchOneByOne::create();
        // Retained because the pointer is used again in removeTouchListener, which releases it.
        touchListener_->retain();
        touchListener_->setSwallowTouches(true);
        touchListener_->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
            touchBegan(touch, event);
            return true;  // every touch is the panel's while it is open
        };
        touchListener_->onTouchMoved = [this](eng::Touch* touch, eng::Event* event) { touchMoved(touch, event); };
        touchListener_->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) { touchEnded(touch, event); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
    }
    setPosition(eng::Vec2(-visible.width, 0.f));
    runAction(eng::EaseBounceOut::create(eng::MoveTo::create(SLIDE_TIME, eng::Vec2(0.f, 0.f))));
    BaseEvent opened(BaseEvent::OVERLAY_OPENED);
    opened.dispatch();
    setKeypadEnabled(true);
}

void OverlayLayer::removeTouchListener() {
    if (!touchListener_) return;
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_);
    touchListener_->release();
    touchListener_ = nullptr;
}

void OverlayLayer::back() {
    if (closing_) return;
    closing_ = true;
    transitionOut(eng::CallFunc::create([this]() {
        // Kept alive through the removal: the event and onBack still run on this panel.
        retain();
        removeFromParentAndCleanup(true);
        CloseLayerEvent closed(this);
        closed.dispatch();
        onBack();
        // Must stay last: this can drop the final reference and destroy the panel.
        release();
    }));
}

void OverlayLayer::transitionOut(eng::CallFunc* done) {
    setKeypadEnabled(false);
    removeTouchListener();  // touches reach what is below during the slide
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // Stops a slide in still under way, which would otherwise compete with the slide out. It must
    // come before runAction, or it would stop the new sequence too.
    stopAllActions();
    runAction(eng::Sequence::create({eng::MoveTo::create(SLIDE_TIME, eng::Vec2(visible.width, 0.f)), done}));
}

void OverlayLayer::onKeyReleased(eng::KeyCode code, eng::Event* event) {
    (void)event;
    if (code == eng::KeyCode::BACK) back();
}
