// The panel base: it swallows every touch while open and lets them go the
// moment it starts closing; the back key works only between transitionIn and
// back; the slide in from the left and out to the right; the opened and closed
// events and onBack, once each.
#include "2d/Button.h"
#include "events/CloseLayerEvent.h"
#include "input/EventListener.h"
#include "ui/OverlayLayer.h"
#include "ViewsFixture.h"

using namespace views;

namespace {

class Panel : public OverlayLayer {
public:
    static Panel* create(bool open) {
        auto* p = new Panel(open);
        if (!p->init()) {
            delete p;
            return nullptr;
        }
        return static_cast<Panel*>(p->autorelease());
    }
    explicit Panel(bool open) : open_(open) {}
    bool init() override {
        if (!OverlayLayer::init()) return false;
        if (open_) transitionIn();
        return true;
    }
    void touchBegan(eng::Touch*, eng::Event*) override { ++touches; }
    void onBack() override { ++backs; }
    int touches = 0;
    int backs = 0;

private:
    bool open_;
};

struct CloseWatcher : Listener {
    CloseWatcher() : Listener(BaseEvent::CLOSE_LAYER) {}
    void notify(BaseEvent& e) override {
        ++heard;
        layer = static_cast<CloseLayerEvent&>(e).getLayer();
    }
    int heard = 0;
    eng::Layer* layer = nullptr;
};

class OverlayLayerTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        // The game under the panel hears every touch that reaches it.
        behind = eng::EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++gameTouches;
            return true;
        };
        input()->addEventListenerWithSceneGraphPriority(behind, screen);
        underButton = eng::Button::create("gui/start.png", "", "", eng::TextureResType::PLIST);
        underButton->setPosition(eng::Vec2(width() / 2.f, height() / 2.f));
        underButton->setTouchEnabled(true);
        underButton->addTouchEventListener([this](eng::Ref*, eng::Button::TouchEventType t) {
            if (t == eng::Button::TouchEventType::BEGAN) ++buttonTouches;
        });
        screen->addChild(underButton);
    }
    Panel* open(bool withTransition = true) {
        Panel* p = Panel::create(withTransition);
        scene->addChild(p, 10);
        p->retain();  // outlives its removal, for the checks
        panels.push_back(p);
        return p;
    }
    void TearDown() override {
        for (Panel* p : panels) p->release();
        ViewsTest::TearDown();
    }

    eng::EventListenerTouchOneByOne* behind = nullptr;
    eng::Button* underButton = nullptr;
    int gameTouches = 0;
    int buttonTouches = 0;
    std::vector<Panel*> panels;
};

TEST_F(OverlayLayerTest, SwallowsEveryTouchWhileOpenAndLetsThemGoWhenClosing) {
    EventCounter opened(BaseEvent::OVERLAY_OPENED);
    Panel* panel = open();
    EXPECT_EQ(opened.heard, 1);
    const eng::Vec2 centre(width() / 2.f, height() / 2.f);
    // During the slide in and once in place: neither the game nor a button below hears it.
    tap(centre);
    seconds(OverlayLayer::SLIDE_TIME + 0.1f);
    tap(centre);
    tap(eng::Vec2(5.f, 5.f));
    EXPECT_EQ(panel->touches, 3);
    EXPECT_EQ(gameTouches, 0);
    EXPECT_EQ(buttonTouches, 0);

    panel->back();
    // At once, while the panel still slides out over the screen.
    tap(centre);
    EXPECT_EQ(panel->touches, 3);
    EXPECT_EQ(buttonTouches, 1);
}

TEST_F(OverlayLayerTest, SlidesInFromTheLeftAndOutToTheRight) {
    Panel* panel = open();
    EXPECT_FLOAT_EQ(panel->getPositionX(), -width());
    seconds(OverlayLayer::SLIDE_TIME + 0.05f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 0.f);
    panel->back();
    seconds(OverlayLayer::SLIDE_TIME / 2.f);
    EXPECT_GT(panel->getPositionX(), 0.f);
    EXPECT_LT(panel->getPositionX(), width());
    EXPECT_EQ(panel->getParent(), scene);
}

TEST_F(OverlayLayerTest, BackKeyClosesOnlyBetweenTransitionInAndBack) {
    CloseWatcher closed;
    // Not yet opened: the key is not heard.
    Panel* unopened = open(false);
    input()->dispatchKey(eng::KeyCode::BACK, true);
    input()->dispatchKey(eng::KeyCode::BACK, false);
    seconds(OverlayLayer::SLIDE_TIME + 0.1f);
    EXPECT_EQ(unopened->getParent(), scene);
    EXPECT_FALSE(unopened->isClosing());
    unopened->removeFromParent();

    Panel* panel = open();
    seconds(OverlayLayer::SLIDE_TIME + 0.1f);
    input()->dispatchKey(eng::KeyCode::SPACE, true);
    input()->dispatchKey(eng::KeyCode::SPACE, false);
    EXPECT_FALSE(panel->isClosing());
    input()->dispatchKey(eng::KeyCode::BACK, true);
    input()->dispatchKey(eng::KeyCode::BACK, false);
    EXPECT_TRUE(panel->isClosing());
    EXPECT_FALSE(panel->isKeypadEnabled());
    // A second press during the slide, and the button, change nothing.
    input()->dispatchKey(eng::KeyCode::BACK, true);
    input()->dispatchKey(eng::KeyCode::BACK, false);
    panel->back();
    EXPECT_EQ(closed.heard, 0);  // only once the slide is over
    seconds(OverlayLayer::SLIDE_TIME + 0.1f);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(closed.heard, 1);
    EXPECT_EQ(closed.layer, panel);
    EXPECT_EQ(panel->backs, 1);
}

TEST_F(OverlayLayerTest, BackButtonInTheTopLeftCornerCloses) {
    Panel* panel = open();
    seconds(OverlayLayer::SLIDE_TIME + 0.1f);
    eng::Button* button = panel->getBackButton();
    const eng::Rect box = button->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), OverlayLayer::BACK_MARGIN, 0.5f);
    EXPECT_NEAR(box.getMaxY(), height() - OverlayLayer::BACK_MARGIN, 0.5f);
    tap(onScreen(button));
    EXPECT_TRUE(panel->isClosing());
    seconds(OverlayLayer::SLIDE_TIME + 0.1f);
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(panel->backs, 1);
}

}  // namespace
