// The gameplay scene follows the window's shape: when the window is resized,
// the sky gradient behind the world still covers the whole visible area.
#include <gtest/gtest.h>

#include <string>

#include "app/Director.h"
#include "app/Game.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "ui/GradientSprite.h"

namespace {

class WindowShape : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::Director::getInstance()->setFrameSize(1280.f, 800.f);
        eng::KeyValueStore::getInstance().open(":memory:");
        savedPaths_ = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::setLogSink([](const std::string&) {}, true);
        eng::Director::getInstance()->runWithScene(Game::createScene());
        eng::Director::getInstance()->mainLoop(0.f);
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::FileUtils::getInstance().setSearchPaths(savedPaths_);
        eng::clearLogSink();
    }

    /// The sky: the gradient sprite behind the world.
    static GradientSprite* sky() {
        Game* game = Game::current();
        return game ? game->getBackground() : nullptr;
    }

private:
    std::vector<std::string> savedPaths_;
};

}  // namespace

TEST_F(WindowShape, SkyCoversTheVisibleAreaAfterEveryResize) {
    eng::Director* director = eng::Director::getInstance();
    ASSERT_NE(Game::current(), nullptr);
    ASSERT_NE(sky(), nullptr);
    // Taller and taller windows, a wide one, then back to the first shape.
    const eng::Size frames[] = {{1280.f, 800.f}, {1280.f, 1280.f}, {1000.f, 2000.f},
                                {2560.f, 800.f}, {1280.f, 800.f}};
    for (const eng::Size& frame : frames) {
        director->setFrameSize(frame.width, frame.height);
        for (int i = 0; i < 2; ++i) director->mainLoop(1.f / 60.f);
        const eng::Size visible = director->getVisibleSize();
        const eng::Rect box = sky()->getBoundingBox();
        const std::string shape = std::to_string((int)frame.width) + "x" + std::to_string((int)frame.height);
        EXPECT_LE(box.getMinX(), 0.f) << shape;
        EXPECT_LE(box.getMinY(), 0.f) << shape;
        EXPECT_GE(box.getMaxX(), visible.width) << shape;
        EXPECT_GE(box.getMaxY(), visible.height) << shape << ": the top of the screen has no sky";
        // Still half again as tall as the screen, centred on it.
        EXPECT_FLOAT_EQ(box.size.height, visible.height * 1.5f) << shape;
        EXPECT_FLOAT_EQ(box.getMidY(), visible.height / 2.f) << shape;
    }
}
