/*
 * Shows one of three stacked sprites according to the enabled and highlighted flags, and turns
 * touches into callbacks. Setters and touch handlers change the flags and then call updateLook,
 * the one place that picks the sprite and its zoom. The listener is registered with the dispatcher
 * while touch is enabled, not just while the button is in a scene, so the handler for a new touch
 * checks visibility and running state itself. The normal image sets the content size, which is
 * also the touch area.
 */
#include "2d/Button.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace eng {

namespace {
// Applied to the sprites and not to the button, so a 100-pixel image is drawn 110 wide while the
// touch area stays the same.
constexpr float kZoomOnPress = 1.1f;
}

Button* Button::create() { return createAndInit<Button>(); }

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage, TextureResType type) {
    Button* b = new Button();
    if (b->init(normalImage, pressedImage, disabledImage, type)) return static_cast<Button*>(b->autorelease());
    // Not yet in the autorelease pool at this point, so a failed button is deleted directly.
    delete b;
    return nullptr;
}

Button::Button() = default;

Button::~Button() {
    // The listener's callbacks hold a plain pointer to this button, so it must leave the
    // dispatcher before the button is gone.
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        safeRelease(listener_);
    }
}

bool Button::init() { return init("", "", "", TextureResType::LOCAL); }

bool Button::init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage,
                  TextureResType type) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    normal_ = Sprite::create();
    pressed_ = Sprite::create();
    disabled_ = Sprite::create();
    for (Sprite* s : {normal_, pressed_, disabled_}) {
        s->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(s);
    }
    // Needs the three sprites above, which the loaders use without a null check.
    loadTextures(normalImage, pressedImage, disabledImage, type);
    setTouchEnabled(true);
    return true;
}

void Button::loadInto(Sprite* sprite, const std::string& name, TextureResType type, bool& loaded) {
    loaded = false;
    // An empty name means that no image is wanted, so it gives no warning. As with a failed load,
    // the sprite keeps its content and the flag stays false.
    if (name.empty()) return;
    if (type == TextureResType::PLIST) {
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (f) {
            sprite->setSpriteFrame(f);
            loaded = true;
        }
    } else {
        Texture2D* t = TextureCache::getInstance()->addImage(name);
        if (t) {
            sprite->setTexture(t);
            sprite->setTextureRect(Rect(0.f, 0.f, (float)t->getPixelsWide(), (float)t->getPixelsHigh()));
            loaded = true;
        }
    }
    if (!loaded) logWarning("Button: image %s not found", name.c_str());
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    bool loaded = false;
    loadInto(normal_, name, type, loaded);
    // A 200 by 80 image gives that touch area and puts all three sprites at (100, 40). Pressed and
    // disabled images of another size are centred on the same point and leave the area alone.
    setContentSize(normal_->getContentSize());
    Vec2 centre(contentSize_.width * 0.5f, contentSize_.height * 0.5f);
    normal_->setPosition(centre);
    pressed_->setPosition(centre);
    disabled_->setPosition(centre);
    updateLook();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    loadInto(pressed_, name, type, hasPressed_);
    updateLook();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    loadInto(disabled_, name, type, hasDisabled_);
    updateLook();
}

void Button::updateLook() {
    // The flags can be changed before init has made the sprites.
    if (!normal_) return;
    // The two conditions need opposite values of enabled_, so exactly one sprite ends up visible.
    // A state without its own image falls back to the normal one.
    bool showDisabled = !enabled_ && hasDisabled_;
    bool showPressed = enabled_ && highlighted_ && hasPressed_;
    normal_->setVisible(!showDisabled && !showPressed);
    pressed_->setVisible(showPressed);
    disabled_->setVisible(showDisabled);
    float zoom = (zoomOnPress_ && highlighted_ && enabled_) ? kZoomOnPress : 1.f;
    normal_->setScale(zoom);
    pressed_->setScale(zoom);
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
    updateLook();
}

void Button::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    updateLook();
}

void Button::setTouchEnabled(bool enabled) {
    // Leaves an existing registration as it is when the setting does not change.
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled)
        registerListener();
    else
        unregisterListener();
}

void Button::setSwallowTouches(bool swallow) {
    // Remembered as well as applied, so that a listener registered later gets the same setting.
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Button::registerListener() {
    if (listener_) return;
    listener_ = EventListenerTouchOneByOne::create();
    // This reference belongs to the button and is given back in unregisterListener or the
    // destructor.
    listener_->retain();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Button::unregisterListener() {
    if (!listener_) return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    safeRelease(listener_);
    // With the listener gone, no later touch event would clear the highlight.
    highlighted_ = false;
    updateLook();
}

void Button::onEnter() { Node::onEnter(); }

void Button::onExit() {
    // A press can be under way when the button leaves the scene; this keeps it from coming back
    // looking pressed.
    highlighted_ = false;
    updateLook();
    Node::onExit();
}

bool Button::isShownInScene() const {
    // A hidden ancestor hides the button too, so the whole parent chain is checked, starting with
    // the button itself.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return isRunning();
}

bool Button::hitTest(const Vec2& worldPoint) const {
    // In node space the area starts at 0, 0 wherever the button is placed or scaled: for 200 by
    // 80, local (150, 40) is inside and (210, 40) is not.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0.f, 0.f, contentSize_.width, contentSize_.height).containsPoint(p);
}

bool Button::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    if (!enabled_ || !touchEnabled_ || !isShownInScene() || !hitTest(touch->getLocation())) return false;
    // Keep the button alive through its own handler (which may remove it).
    retain();
    setHighlighted(true);
    if (callback_) callback_(this, TouchEventType::BEGAN);
    // This may drop the last reference, so no member may be touched afterwards.
    release();
    return true;
}

void Button::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    retain();
    // Sliding off the button removes the highlight and sliding back restores it; MOVED is reported
    // in both cases.
    setHighlighted(hitTest(touch->getLocation()));
    if (callback_) callback_(this, TouchEventType::MOVED);
    release();
}

void Button::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    retain();
    // Hidden or taken out of the scene while pressed: the press does not count.
    bool inside = isShownInScene() && hitTest(touch->getLocation());
    setHighlighted(false);
    if (inside) {
        if (callback_) callback_(this, TouchEventType::ENDED);
        if (clickCallback_) clickCallback_(this);
    } else if (callback_) {
        // A release outside the button is reported as CANCELED, without a click.
        callback_(this, TouchEventType::CANCELED);
    }
    release();
}

void Button::onTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    retain();
    setHighlighted(false);
    if (callback_) callback_(this, TouchEventType::CANCELED);
    release();
}

}  // namespace eng
