/*
 * Drives the director through whole frames and checks what it reports: visible size, running
 * scene, frame counts and timers. Time moves only when a test calls frames() or runScene(), which
 * pass a chosen step to mainLoop, so expected values follow from the number of frames times the
 * step. The director is a singleton shared by the tests, and the fixture resets it before and
 * after each one. Scenes that a test inspects after the director has dropped them need a reference
 * of the test's own.
 */
#include <gmock/gmock.h>

#include "2d/Layer.h"
#include "2d/Transition.h"
#include "actions/Actions.h"
#include "app/Application.h"
#include "EngineFixture.h"

using namespace eng;

using DirectorTest = EngineTest;

TEST_F(DirectorTest, FixedWidthPolicyFollowsTheAspectRatio) {
    struct Case {
        float w, h;
        Size visible;
    };
    // The width stays 1280 and the height follows the window: 1920 / 1280 = 1.5, so 1080 / 1.5 =
    // 720; for portrait 800 / 1280 = 0.625, so 1280 / 0.625 = 2048. Keep the portrait row last,
    // because the zero-size check below expects its result.
    const Case cases[] = {
        {1920, 1080, Size(1280, 720)},   // 16:9
        {1280, 800, Size(1280, 800)},    // 16:10
        {2560, 1600, Size(1280, 800)},   // 16:10, larger
        {800, 1280, Size(1280, 2048)},   // portrait
    };
    for (const Case& c : cases) {
        director()->setFrameSize(c.w, c.h);
        director()->setDesignResolutionSize(1280, 800, ResolutionPolicy::FIXED_WIDTH);
        EXPECT_EQ(director()->getVisibleSize(), c.visible) << c.w << "x" << c.h;
        EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
    }
    // A minimised window (0 × 0) keeps the last size.
    director()->setFrameSize(0, 0);
    EXPECT_EQ(director()->getVisibleSize(), Size(1280, 2048));

    // Window pixels (y down) to design units (y up).
    director()->setFrameSize(1920, 1080);
    // The top edge of the window is y = 0 in pixels but the full visible height in design units:
    // 960 / 1.5 = 640 and 720 - 0 / 1.5 = 720.
    Vec2 p = director()->convertFramePointToDesign(Vec2(960, 0));
    EXPECT_FLOAT_EQ(p.x, 640.f);
    EXPECT_FLOAT_EQ(p.y, 720.f);
}

TEST_F(DirectorTest, IntroStyleDelayThenFadeReplacesTheScene) {
    Scene* intro = runScene();
    intro->retain();  // to look at it after the director let it go
    Scene* game = Scene::create();
    // The callback below captures a plain pointer and fires only after some 240 frames, so the
    // test must keep the scene alive until then.
    game->retain();
    auto* gameLayer = Layer::create();
    game->addChild(gameLayer);
    intro->runAction(Sequence::create(DelayTime::create(4.f),
                                      CallFunc::create([game] { Director::getInstance()->replaceScene(game, 0.5f); }),
                                      nullptr));
    // 239 frames are 3.98 s, just short of the delay. The next three frames leave room for float
    // rounding around frame 240.
    frames(239);
    EXPECT_EQ(director()->getRunningScene(), intro);
    frames(3);
    // The fade runs: the game scene has entered (its updates and actions run) and the intro still runs.
    auto* fade = dynamic_cast<TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(game->isRunning());
    EXPECT_TRUE(intro->isRunning());
    frames(15);  // a quarter of a second: halfway into black
    EXPECT_GT(fade->getVeilOpacity(), 200);
    // With the 15 frames before, this runs well past the 30 frames that a 0.5 s fade takes.
    frames(20);
    EXPECT_EQ(director()->getRunningScene(), game);
    EXPECT_FALSE(intro->isRunning());
    EXPECT_TRUE(gameLayer->isRunning());
    frames(2);
    EXPECT_EQ(director()->getRunningScene(), game);
    EXPECT_EQ(intro->getReferenceCount(), 1u);  // only ours is left
    intro->release();
    game->release();
}

TEST_F(DirectorTest, StoppedAnimationUpdatesAndDrawsNothing) {
    Scene* scene = runScene();
    auto* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    NullRenderBackend* nb = director()->getNullRenderBackend();
    long before = nb->frames;
    unsigned framesBefore = director()->getTotalFrames();
    director()->stopAnimation();
    EXPECT_FALSE(director()->isAnimationRunning());
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_EQ(nb->frames, before);
    director()->startAnimation();
    // Ten frames of 1/60 s at 60 units per second move the node by 10. Had the stopped frames
    // counted, it would be at 20.
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-3f);
    EXPECT_EQ(director()->getTotalFrames(), framesBefore + 10);
    EXPECT_NEAR(director()->getFrameRate(), 60.f, 0.5f);
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 1.f / 60.f);
}

TEST_F(DirectorTest, ApplicationHooksAndDisplayStatsSwitch) {
    struct App : Application {
        bool applicationDidFinishLaunching() override {
            Director::getInstance()->setDisplayStats(false);
            Director::getInstance()->setAnimationInterval(1.0 / 60);
            return true;
        }
        void initGLContextAttrs() override { GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8}); }
    };
    {
        // The inner scope destroys the application, so that the check after it can see the
        // instance pointer cleared.
        App app;
        EXPECT_EQ(Application::getInstance(), &app);
        director()->setDisplayStats(true);
        app.initGLContextAttrs();
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_FALSE(director()->isDisplayStats());
        EXPECT_EQ(GLView::getGLContextAttrs().depthBits, 24);
        EXPECT_EQ(GLView::getGLContextAttrs().stencilBits, 8);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);

    // A headless view: frames are presented once each.
    auto* view = NullGLView::create("My Game", 1920, 1080);
    director()->setOpenGLView(view);
    EXPECT_EQ(director()->getVisibleSize(), Size(1280, 720));
    runScene();
    frames(3);
    // One frame comes from runScene() and three from frames(3).
    EXPECT_EQ(view->getSwapCount(), 4u);
    director()->setOpenGLView(nullptr);
}

TEST_F(DirectorTest, FunctionsFromOtherThreadsRunAtTheNextFrame) {
    runScene();
    int ran = 0;
    // Even when queued from the main thread itself, the function waits for the next mainLoop, and
    // it runs once only.
    director()->getScheduler()->performFunctionInMainThread([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 1);
    frames(1);
    EXPECT_EQ(ran, 1);

    int timed = 0;
    director()->getScheduler()->schedule([&](float) { ++timed; }, this, 0.5f, "tick");
    frames(60);
    EXPECT_EQ(timed, 2);
    // The timer is found by its key and target together, so both must match those given to
    // schedule().
    director()->getScheduler()->unschedule("tick", this);
    frames(60);
    EXPECT_EQ(timed, 2);
}
