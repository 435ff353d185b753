// The window's size: how large it opens on a display, which shapes the player
// may give it, and the way back from full screen.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <ostream>

#include "GLDisplay.h"
#include "app/Director.h"
#include "gl/GLWindow.h"

using namespace eng;

namespace eng {
// Readable sizes in failure messages.
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.width << " x " << s.height; }
}  // namespace eng

namespace {

// --- size rules (no display needed) ------------------------------------------------------------

TEST(WindowSizeRules, OpensAsLargeAsTheUsableAreaAllowsInItsShape) {
    const struct {
        const char* display;
        WindowSize usable;
        WindowBorders borders;
        WindowSize expected;
    } cases[] = {
        // A 1280 × 720 laptop with a 32-pixel panel and a 30-pixel title bar: 16:10 fits by height.
        {"720p, panel and title bar", {1280, 688}, {30, 1, 1, 1}, {1051, 657}},
        {"720p, nothing reported", {1280, 720}, {}, {1152, 720}},
        {"1080p with a panel", {1920, 1050}, {28, 2, 2, 2}, {1632, 1020}},
        {"exactly 16:10", {1280, 800}, {}, {1280, 800}},
        {"a larger 16:10 display: larger than the design size", {2560, 1600}, {}, {2560, 1600}},
        {"portrait 1080 × 1920: fits by width", {1080, 1920}, {}, {1080, 675}},
        {"a 4:3 display", {1024, 768}, {}, {1024, 640}},
        {"a display smaller than the smallest window", {200, 100}, {}, {320, 200}},
        {"frame larger than the display", {300, 300}, {400, 0, 0, 0}, {320, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        const WindowSize got = GLWindow::fitToDisplay(WindowSize{1280, 800}, c.usable, c.borders);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        // Whatever the display, the window keeps the asked shape (within a pixel of rounding).
        EXPECT_NEAR((double)got.width / got.height, 1.6, 1.6 / got.height + 1e-9);
        if (c.usable.width >= 320 + c.borders.left + c.borders.right &&
            c.usable.height >= 200 + c.borders.top + c.borders.bottom) {
            EXPECT_LE(got.width + c.borders.left + c.borders.right, c.usable.width);
            EXPECT_LE(got.height + c.borders.top + c.borders.bottom, c.usable.height);
        }
    }
    // Nothing known of the display (or no shape): the asked size, or the design size.
    EXPECT_EQ(GLWindow::fitToDisplay(WindowSize{640, 400}, WindowSize{0, 0}), (WindowSize{640, 400}));
    EXPECT_EQ(GLWindow::fitToDisplay(WindowSize{0, -5}, WindowSize{1280, 800}), (WindowSize{1280, 800}));
    // Another shape asked for keeps its own.
    EXPECT_EQ(GLWindow::fitToDisplay(WindowSize{1600, 900}, WindowSize{1920, 1200}), (WindowSize{1920, 1080}));
}

TEST(WindowSizeRules, ShapesOutsideTheAcceptedOnesComeBackToTheNearest) {
    const struct {
        WindowSize asked, expected;
    } cases[] = {
        {{1280, 800}, {1280, 800}},    // accepted as it is
        {{800, 1280}, {800, 1280}},    // tall, within 9:16
        {{3200, 900}, {3200, 900}},    // 32:9 exactly
        {{1280, 200}, {711, 200}},     // too wide: the width shrinks
        {{400, 1200}, {400, 711}},     // too tall: the height shrinks
        {{100, 50}, {320, 180}},       // below the smallest window
        {{5000, 100}, {640, 180}},     // both at once
        {{-3, 0}, {320, 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.width << " x " << c.asked.height);
        const WindowSize got = GLWindow::clampShape(c.asked);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(GLWindow::clampShape(got), got);  // a kept size stays kept
        const double aspect = (double)got.width / got.height;
        EXPECT_GE(aspect, GLWindow::kMinAspect - 1e-6);
        EXPECT_LE(aspect, GLWindow::kMaxAspect + 1e-6);
    }
}

// --- a real window under the test display ------------------------------------------------------

class GLWindowSize : public testing::Test {
protected:
    void SetUp() override {
        gltest::pauseLeakChecks();
        paused = true;
        std::string why;
        if (!gltest::ensureDisplay(why)) GTEST_SKIP() << "no display for the window tests: " << why;
        window = new GLWindow();
        if (!window->open("size test", 1280, 800)) {
            window->release();
            window = nullptr;
            GTEST_SKIP() << "the window cannot open under this display";
        }
        window->attachToDirector();
        Director::getInstance()->reset();
        settle();
    }
    void TearDown() override {
        if (window) {
            Director::getInstance()->reset();
            window->end();
            window->release();
        }
        if (paused) gltest::resumeLeakChecks();
    }
    /// Lets the display server and SDL catch up (each change answers with events).
    void settle() {
        for (int i = 0; i < 20; ++i) {
            SDL_Delay(10);
            SDL_PumpEvents();
            window->pollEvents();
        }
    }
    /// Waits (a bounded while) for `done`.
    bool settleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 100 && !done(); ++i) settle();
        return done();
    }
    WindowSize position() const {
        WindowSize p;
        SDL_GetWindowPosition(window->getSdlWindow(), &p.width, &p.height);
        return p;
    }
    /// The director's frame follows the drawable size the window reports.
    void expectDirectorFollowsTheDrawable() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window->getSdlWindow(), &w, &h);
        EXPECT_EQ(window->getPixelWidth(), w);
        EXPECT_EQ(window->getPixelHeight(), h);
        const Size frame = Director::getInstance()->getFrameSize();
        EXPECT_FLOAT_EQ(frame.width, (float)w);
        EXPECT_FLOAT_EQ(frame.height, (float)h);
        EXPECT_FLOAT_EQ(Director::getInstance()->getVisibleSize().width, 1280.f);
        EXPECT_NEAR(Director::getInstance()->getVisibleSize().height, 1280.f * h / w, 1e-2f);
    }
    GLWindow* window = nullptr;
    bool paused = false;
};

TEST_F(GLWindowSize, OpensAtTheLargestSixteenByTenThatFitsTheDisplay) {
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    WindowBorders b;
    SDL_GetWindowBordersSize(window->getSdlWindow(), &b.top, &b.left, &b.bottom, &b.right);
    const WindowSize expected = GLWindow::fitToDisplay(WindowSize{1280, 800}, WindowSize{usable.w, usable.h}, b);
    EXPECT_EQ(window->getWindowSize(), expected);
    expectDirectorFollowsTheDrawable();
    // The test display is 1280 × 800 without a window manager: the whole screen.
    if (usable.w == 1280 && usable.h == 800 && b.top == 0) {
        EXPECT_EQ(window->getWindowSize(), (WindowSize{1280, 800}));
    }
}

TEST_F(GLWindowSize, APlayerResizeKeepsWithinTheAcceptedShapes) {
    SDL_Window* sdl = window->getSdlWindow();
    // A tall window is fine: the visible height grows.
    SDL_SetWindowSize(sdl, 500, 800);
    ASSERT_TRUE(settleUntil([&] { return window->getWindowSize() == WindowSize{500, 800}; }));
    expectDirectorFollowsTheDrawable();
    EXPECT_NEAR(Director::getInstance()->getVisibleSize().height, 2048.f, 1e-2f);
    // A sliver is brought back to the widest accepted shape.
    SDL_SetWindowSize(sdl, 1200, 200);
    ASSERT_TRUE(settleUntil([&] { return window->getWindowSize() == GLWindow::clampShape({1200, 200}); }))
        << window->getWindowSize().width << " x " << window->getWindowSize().height;
    expectDirectorFollowsTheDrawable();
    EXPECT_GE(Director::getInstance()->getVisibleSize().height, 1280.f / GLWindow::kMaxAspect - 1.f);
}

TEST_F(GLWindowSize, FullScreenAndBackRestoresTheWindowsSizeAndPlace) {
    SDL_Window* sdl = window->getSdlWindow();
    SDL_SetWindowSize(sdl, 800, 500);
    SDL_SetWindowPosition(sdl, 120, 60);
    ASSERT_TRUE(settleUntil([&] { return window->getWindowSize() == WindowSize{800, 500}; }));
    settle();
    const WindowSize place = position();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window->setFullscreen(true);
        EXPECT_TRUE(window->isFullscreen());
        SDL_Rect bounds;
        ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
        EXPECT_TRUE(settleUntil([&] { return window->getWindowSize() == WindowSize{bounds.w, bounds.h}; }))
            << window->getWindowSize().width << " x " << window->getWindowSize().height;
        expectDirectorFollowsTheDrawable();

        window->setFullscreen(false);
        EXPECT_FALSE(window->isFullscreen());
        EXPECT_TRUE(settleUntil([&] { return window->getWindowSize() == WindowSize{800, 500}; }))
            << window->getWindowSize().width << " x " << window->getWindowSize().height;
        EXPECT_TRUE(settleUntil([&] { return position() == place; }))
            << position().width << ", " << position().height;
        expectDirectorFollowsTheDrawable();
        EXPECT_FLOAT_EQ(Director::getInstance()->getVisibleSize().height, 800.f);
    }
    // Asking for the state it is already in changes nothing.
    window->setFullscreen(false);
    settle();
    EXPECT_EQ(window->getWindowSize(), (WindowSize{800, 500}));
}

}  // namespace
