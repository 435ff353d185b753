// The title helicopter and the title screen.
#include "HeroFixture.h"
#include "SkeletonNode.h"
#include "gl/GLWindow.h"
#include "input/EventDispatcher.h"
#include "ui/BlinkingButton.h"
#include "ui/TitleLayer.h"
#include "ui/TitleCopter.h"

using namespace herotest;

namespace {

class CopterTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        buildHero();
        player->setDemoMode(true);
        player->reset();
        copter = new TitleCopter(layer, world);
        copter->reset(player);
    }
    void TearDown() override {
        copter->removeFromParent();
        copter->release();
        HeroTest::TearDown();
    }
    /// A frame of the title: step, hero, helicopter, contacts.
    void titleFrame() {
        world->Step(kDt, 2, 1);
        player->update(kDt);
        copter->update(kDt);
        contacts->update(kDt);
    }
    TitleCopter* copter = nullptr;
};

}  // namespace

TEST_F(CopterTest, FollowsTheHangingHeroThenFliesOffAtTwentyMetresPerSecondAndParks) {
    for (int i = 0; i < 30; ++i) {
        titleFrame();
        EXPECT_FLOAT_EQ(copter->getPositionX(), player->getPositionX() - 2.f);
        EXPECT_FLOAT_EQ(copter->getPositionY(), player->getPositionY());
    }
    EXPECT_EQ(copter->getCurrentAnime(0), "loop");

    // The camera stays put: the hero leaves too, but the helicopter must leave the screen.
    layer->setPosition(eng::Vec2(-player->getPositionX() + 640.f, 0.f));
    copter->leaveScreen();
    EXPECT_EQ(copter->getCurrentAnime(0), "out");
    EXPECT_EQ(copter->getFollowedPlayer(), nullptr);
    float lastX = copter->getPositionX();
    int frames = 0;
    while (copter->getPhysic()->isEnabled() && frames < 600) {
        titleFrame();
        ++frames;
        if (!copter->getPhysic()->isEnabled()) break;
        const float dx = copter->getPositionX() - lastX;
        if (frames > 1) {  // the first push moves it from the next step on
            EXPECT_GT(dx, 0.f) << frames;
        }
        EXPECT_LE(dx, 20.f * 32.f * kDt + 1e-3f) << frames;  // no more than 20 m/s, measured
        EXPECT_LE(copter->getPhysic()->getSpeedX(), 20.f + 1e-4f) << frames;
        lastX = copter->getPositionX();
    }
    ASSERT_FALSE(copter->getPhysic()->isEnabled());
    EXPECT_FALSE(copter->getSkeleton()->isVisible());
    // It parked only once the camera lost it, margins included.
    EXPECT_GT(lastX, camera->getRight(500.f) - 20.f * 32.f * kDt);
    EXPECT_GT(frames, 30);

    // The next title hangs the hero from it again.
    copter->reset(player);
    EXPECT_TRUE(copter->getPhysic()->isEnabled());
    EXPECT_TRUE(copter->getSkeleton()->isVisible());
    EXPECT_FLOAT_EQ(copter->getPositionX(), player->getPositionX() - 2.f);
}

TEST_F(CopterTest, NeverReportsAContact) {
    EXPECT_FALSE(copter->isCollisionActive());
    CountingCollider block(Collider::COLLISION_GROUND);
    addBlock(&block, copter->getPositionX(), copter->getPositionY(), 400, 400);
    // A vehicle body that would touch any other vehicle (and only vehicles).
    CountingCollider vehicle(Collider::COLLISION_VEHICLE);
    PhysicNode* car = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, true, &vehicle, 64,
                                               Collider::COLLISION_VEHICLE, Collider::COLLISION_VEHICLE, 0, false,
                                               false);
    bodies.push_back(car);
    car->enableGravity(false);
    car->setPosition(copter->getPositionX(), copter->getPositionY());
    copter->leaveScreen();
    for (int i = 0; i < 10; ++i) titleFrame();
    EXPECT_EQ(world->GetContactCount(), 0);
    EXPECT_EQ(block.contacts, 0);
    EXPECT_EQ(vehicle.contacts, 0);
}

// --- title screen ----------------------------------------------------------------------

namespace {

class TitleScreenTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        buildHero();
        title = TitleLayer::create();
        ASSERT_NE(title, nullptr);
        title->setPlayCallback([this] { ++plays; });
        scene->addChild(title, 100);
        startTitle();
    }
    void startTitle() {
        title->customInit(layer, world, player);
        player->setDemoMode(true);
        player->reset();
        title->getCopter()->reset(player);
    }
    /// Engine frames (actions run), each with the title's own update.
    void run(float seconds) {
        const int n = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < n; ++i) {
            eng::Director::getInstance()->mainLoop(kDt);
            title->update(kDt);
        }
    }
    void tap(const eng::Vec2& at = eng::Vec2(640.f, 500.f)) {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->handleTouchBegin(1, at);
        d->handleTouchEnd(1, at);
    }
    TitleLayer* title = nullptr;
    int plays = 0;
};

}  // namespace

namespace {

/// Frame sizes (pixels) of the windows the host lets a player have: the usual
/// shapes, and the widest and tallest it accepts.
struct WindowShape {
    const char* name;
    float width, height;
};
const WindowShape kWindowShapes[] = {
    {"1280 x 800", 1280.f, 800.f},
    {"1280 x 720", 1280.f, 720.f},
    {"800 x 1280", 800.f, 1280.f},
    {"widest accepted", 1280.f * eng::GLWindow::kMaxAspect, 1280.f},
    {"tallest accepted", 1280.f * eng::GLWindow::kMinAspect, 1280.f},
    {"smallest window", (float)eng::GLWindow::kMinWidth, (float)eng::GLWindow::kMinHeight},
};

/// No two boxes overlap (touching edges allowed) and each lies inside `area`.
void expectApartAndInside(const std::vector<std::pair<const char*, eng::Rect>>& boxes, const eng::Rect& area) {
    for (size_t i = 0; i < boxes.size(); ++i) {
        const eng::Rect& a = boxes[i].second;
        EXPECT_GT(a.size.width, 0.f) << boxes[i].first;
        EXPECT_TRUE(a.getMinX() >= area.getMinX() && a.getMaxX() <= area.getMaxX() && a.getMinY() >= area.getMinY() &&
                    a.getMaxY() <= area.getMaxY())
            << boxes[i].first << " leaves the screen";
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const eng::Rect& b = boxes[j].second;
            const bool overlap = a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
                                 b.getMinY() < a.getMaxY();
            EXPECT_FALSE(overlap) << boxes[i].first << " overlaps " << boxes[j].first;
        }
    }
}

}  // namespace

// The character button takes no taps meant for the jump button, the jump hint
// points at the jump button, and all of it fits every window the host allows.
TEST_F(TitleScreenTest, ButtonsAndHintsStayApartAndOnScreenAtEveryWindowShape) {
    // The jump button of the first scheme lies in the lower-left corner; other schemes have none.
    const eng::Rect jumpButtons[] = {eng::Rect(), eng::Rect(10.f, 10.f, 96.f, 96.f), eng::Rect(10.f, 10.f, 200.f, 200.f)};
    BlinkingButton* button = title->getCharacterButton();
    for (const WindowShape& shape : kWindowShapes) {
        for (const eng::Rect& jump : jumpButtons) {
            SCOPED_TRACE(testing::Message() << shape.name << ", jump button " << jump.size.width);
            eng::Director::getInstance()->setFrameSize(shape.width, shape.height);
            title->setJumpButtonBox(jump);
            const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
            const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
            std::vector<std::pair<const char*, eng::Rect>> boxes = {
                {"character button", button->getButton()->getBoundingBox()},
                {"jump hint", title->getJumpHint()->getBoundingBox()},
                {"aim hint", title->getAimHint()->getBoundingBox()},
            };
            if (jump.size.width > 0.f) boxes.push_back({"jump button", jump});
            expectApartAndInside(boxes, eng::Rect(origin.x, origin.y, visible.width, visible.height));
            EXPECT_EQ(button->getOverlay()->getBoundingBox(), button->getButton()->getBoundingBox());

            const eng::Rect hint = title->getJumpHint()->getBoundingBox();
            if (jump.size.width > 0.f) {
                // Right above the jump button, over its middle.
                EXPECT_FLOAT_EQ(hint.getMinY(), jump.getMaxY() + 30.f);
                EXPECT_LE(hint.getMinX(), jump.getMidX());
                EXPECT_GE(hint.getMaxX(), jump.getMidX());
            }
            // What stays as it was: the button's size and bottom margin, the aim hint
            // on the right at the jump hint's height, the cover over the whole screen.
            EXPECT_FLOAT_EQ(button->getScale(), 1.3f);
            EXPECT_FLOAT_EQ(button->getButton()->getBoundingBox().getMinY(), origin.y + 20.f);
            EXPECT_FLOAT_EQ(title->getAimHint()->getBoundingBox().getMaxX(), origin.x + visible.width - 80.f);
            EXPECT_FLOAT_EQ(title->getAimHint()->getPositionY(), title->getJumpHint()->getPositionY());
            EXPECT_EQ(title->getCover()->getPosition(), eng::Vec2(visible.width / 2.f, visible.height / 2.f));
            EXPECT_EQ(title->getCover()->getContentSize(), visible);
            EXPECT_EQ(title->getLogo()->getPosition(), title->getCover()->getPosition());
        }
    }
    EXPECT_EQ(title->getCover()->getColor(), eng::Color3B(0, 0, 0));
    EXPECT_GT(title->getLogo()->getContentSize().width, 0.f);  // the image file, not a sheet frame
}

// A window that changes shape while the title shows gets the title laid out anew.
TEST_F(TitleScreenTest, AWindowResizedDuringTheTitleIsCoveredAgain) {
    title->setJumpButtonBox(eng::Rect(10.f, 10.f, 96.f, 96.f));
    const eng::Vec2 hintBefore = title->getJumpHint()->getPosition();
    eng::Director::getInstance()->setFrameSize(800.f, 1280.f);
    run(0.1f);
    const eng::Size tall = eng::Director::getInstance()->getVisibleSize();
    ASSERT_FLOAT_EQ(tall.height, 2048.f);
    EXPECT_EQ(title->getCover()->getContentSize(), tall);
    EXPECT_EQ(title->getLogo()->getPosition(), eng::Vec2(640.f, 1024.f));
    EXPECT_EQ(title->getJumpHint()->getPosition(), hintBefore);  // the bottom row stays put
}

TEST_F(TitleScreenTest, TapsBeforeTheFourSecondFadeDoNothingTheFirstAfterStartsTheRun) {
    EXPECT_EQ(title->getCover()->getOpacity(), 255);
    run(2.f);
    tap();
    EXPECT_EQ(title->getCover()->getOpacity(), 255);  // still waiting
    run(1.9f);
    tap();
    EXPECT_LT(title->getCover()->getOpacity(), 255);  // fading
    EXPECT_FALSE(title->isReady());
    EXPECT_EQ(plays, 0);
    EXPECT_NE(title->getCopter()->getFollowedPlayer(), nullptr);

    run(0.2f);
    EXPECT_TRUE(title->isReady());
    EXPECT_EQ(title->getLogo()->getOpacity(), 0);
    tap();
    EXPECT_EQ(plays, 1);
    EXPECT_FALSE(title->isReady());
    EXPECT_EQ(title->getCopter()->getFollowedPlayer(), nullptr);  // flying off
    tap();
    EXPECT_EQ(plays, 1);
}

TEST_F(TitleScreenTest, ATitleAfterAGameOverShowsTheCoverAgainAndBlocksTapsForFourSeconds) {
    run(4.1f);
    tap();
    ASSERT_EQ(plays, 1);
    title->setVisible(false);  // the run hides the title layer
    run(1.f);

    startTitle();  // the next title
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->getLogo()->getOpacity(), 255);
    EXPECT_EQ(title->getCover()->getOpacity(), 255);
    run(3.9f);
    tap();
    EXPECT_EQ(plays, 1);
    run(0.2f);
    tap();
    EXPECT_EQ(plays, 2);
}

TEST_F(TitleScreenTest, TheCharacterButtonDoesNotStartTheRun) {
    run(4.1f);
    ASSERT_TRUE(title->isReady());
    tap(title->getCharacterButton()->getPosition());  // claimed by the button
    EXPECT_EQ(plays, 0);
    EXPECT_TRUE(title->isReady());
    EXPECT_TRUE(title->isCharacterLayerOpen());  // it opened the selection instead
}
