/*
 * Implements a node that covers the visible area and can listen to keys, and a variant that fills
 * itself with one colour. Enabling the keypad creates a listener whose callbacks forward to the
 * virtual key methods, where a released BACK ends in onBackPressed. The coloured layer keeps its
 * colour in the node's colour and opacity, and draw reads back the displayed values.
 */
#include "2d/Layer.h"

#include "app/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "renderer/Renderer.h"

namespace eng {

Layer* Layer::create() { return createAndInit<Layer>(); }

Layer::Layer() = default;

Layer::~Layer() {
    // The node's destructor removes the listener from the dispatcher as well;
    // this only drops the layer's own reference.
    safeRelease(keyboardListener_);
}

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.f, 0.f));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Layer::setKeypadEnabled(bool enabled) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // The listener pointer doubles as the on/off state, so repeating the same setting does nothing
    // and no second listener is registered.
    if (enabled == (keyboardListener_ != nullptr)) return;
    if (!enabled) {
        // Removed from the dispatcher first, while the layer's own reference still keeps the
        // listener alive.
        dispatcher->removeEventListener(keyboardListener_);
        safeRelease(keyboardListener_);
        return;
    }
    keyboardListener_ = EventListenerKeyboard::create();
    keyboardListener_->retain();
    // The callbacks capture the bare pointer, so the listener must be unregistered before the
    // layer is gone.
    keyboardListener_->onKeyPressed = [this](KeyCode code, Event* e) { onKeyPressed(code, e); };
    keyboardListener_->onKeyReleased = [this](KeyCode code, Event* e) { onKeyReleased(code, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(keyboardListener_, this);
}

void Layer::onKeyReleased(KeyCode code, Event* event) {
    (void)event;
    // An override that still wants onBackPressed has to call this version.
    if (code == KeyCode::BACK) onBackPressed();
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* l = new LayerColor();
    if (l->initWithColor(color, width, height)) return static_cast<LayerColor*>(l->autorelease());
    delete l;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Has to follow Layer::init, which sets the visible size and would overwrite this one.
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    if (contentSize_.width <= 0.f || contentSize_.height <= 0.f) return;
    Quad q;
    q.bl.pos = transform.apply(Vec2(0.f, 0.f));
    q.br.pos = transform.apply(Vec2(contentSize_.width, 0.f));
    q.tl.pos = transform.apply(Vec2(0.f, contentSize_.height));
    q.tr.pos = transform.apply(Vec2(contentSize_.width, contentSize_.height));
    Color4B c(displayedColor_, displayedOpacity_);
    q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
    if (!renderer.isQuadVisible(q)) return;
    renderer.addQuad(nullptr, nullptr, BlendFunc::alphaPremultiplied(), q);
}

}  // namespace eng
