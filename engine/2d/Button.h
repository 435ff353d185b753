#pragma once
// A push button with a normal, a pressed and a disabled image. Images are
// image files (LOCAL) or sprite-frame names (PLIST); an empty name means no
// such image (the normal image stands in). The button's content size is the
// normal image's size and its anchor the centre.
//
// Touches come through a one-by-one listener that claims (and swallows) a
// touch that lands on the button while it is enabled, touch-enabled and shown.
// The handler hears BEGAN, MOVED, then ENDED when the finger lifts over the
// button or CANCELED when it lifts elsewhere or the touch is cancelled.
#include <functional>
#include <string>

#include "2d/Node.h"

namespace eng {

class Sprite;
class EventListenerTouchOneByOne;
class Touch;
class Event;

enum class TextureResType { LOCAL, PLIST };

class Button : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ccWidgetTouchCallback = TouchCallback;

    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "", TextureResType type = TextureResType::LOCAL);
    Button();
    ~Button() override;
    bool init() override;
    virtual bool init(const std::string& normalImage, const std::string& pressedImage,
                      const std::string& disabledImage, TextureResType type);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    /// Disabled: shows the disabled image and ignores touches.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// Touch handling on or off (registers the touch listener while on).
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    /// Shows the pressed image (true) or the normal one.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    /// Slightly enlarges the images while pressed.
    void setPressedActionEnabled(bool e) { zoomOnPress_ = e; }

    void addTouchEventListener(const TouchCallback& callback) { callback_ = callback; }
    /// Also called on ENDED, after the touch handler.
    void addClickEventListener(const std::function<void(Ref*)>& callback) { clickCallback_ = callback; }

    /// Title text; stored for a label the game puts on the button (no font is drawn here).
    void setTitleText(const std::string& text) { title_ = text; }
    const std::string& getTitleText() const { return title_; }

    /// True when `worldPoint` lies within the button's content rectangle.
    bool hitTest(const Vec2& worldPoint) const;

    Sprite* getRendererNormal() const { return normal_; }
    Sprite* getRendererClicked() const { return pressed_; }
    Sprite* getRendererDisabled() const { return disabled_; }

    void onEnter() override;
    void onExit() override;

    // Touch handlers (public for tests and hosts that drive a button directly).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    /// Shows the image matching enabled / highlighted.
    virtual void updateLook();
    bool isShownInScene() const;
    void loadInto(Sprite* sprite, const std::string& name, TextureResType type, bool& loaded);
    void registerListener();
    void unregisterListener();

    Sprite* normal_ = nullptr;    // children
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    bool hasPressed_ = false, hasDisabled_ = false;
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool highlighted_ = false;
    bool zoomOnPress_ = false;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    TouchCallback callback_;
    std::function<void(Ref*)> clickCallback_;
    std::string title_;
};

}  // namespace eng
