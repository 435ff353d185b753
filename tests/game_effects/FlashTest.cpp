// The white flash on its own: a plain white sprite over the screen that a
// WHITE_FLASH event shows for three frames, fading out, armed by reset and
// disarmed by deactivate.
#include <gtest/gtest.h>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "app/RunStats.h"
#include "effects/ReducedFlash.h"
#include "effects/WhiteFlash.h"
#include "events/BaseEvent.h"
#include "game_world/AllocCounting.h"

namespace {

void sendFlash() {
    BaseEvent flash(BaseEvent::WHITE_FLASH);
    flash.dispatch();
}

// Each test gets a fresh flash armed by nobody: reset is left to the test, since the disarmed
// state is itself checked. The parent is held by retain from SetUp to the release in TearDown.
class FlashTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        // Both switches are static and outlive the fixture, so they are cleared before and after
        // each test; a value left on could change what the next test sees.
        ReducedFlash::setChosen(false);
        ReducedFlash::setForced(false);
        parent = eng::Node::create();
        parent->retain();
        flash = new WhiteFlash(parent);
        // A fatal failure here skips the test body, so the tests can use the sprite without
        // checking it, while TearDown still runs.
        ASSERT_NE(flash->getSprite(), nullptr);
    }
    void TearDown() override {
        // The flash goes first because its destructor takes the sprite off the parent, which must
        // still exist then.
        delete flash;
        parent->release();
        ReducedFlash::setChosen(false);
        ReducedFlash::setForced(false);
    }
    /// Opacity after each of `n` updates, 0 once the sprite is hidden.
    std::vector<int> fade(int n) {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            flash->update(1.f / 60.f);
            // Opacity alone can't tell that the flash is over, because a hidden sprite may stand
            // at 255 again after reset; hidden is therefore written as 0.
            seen.push_back(flash->isShowing() ? flash->getSprite()->getOpacity() : 0);
        }
        return seen;
    }

    eng::Node* parent = nullptr;
    WhiteFlash* flash = nullptr;
};

TEST_F(FlashTest, MadeOnceHiddenAndDisarmedOverTheWholeScreen) {
    eng::Sprite* sprite = flash->getSprite();
    EXPECT_EQ(sprite->getParent(), parent);
    EXPECT_EQ(sprite->getLocalZOrder(), WhiteFlash::Z_ORDER);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(sprite->getTextureRect().size, visible);
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(visible.width / 2.f, visible.height / 2.f));
    EXPECT_EQ(sprite->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_FALSE(flash->isShowing());
    EXPECT_FALSE(flash->isActive());

    // Not armed yet: the event does nothing.
    sendFlash();
    EXPECT_FALSE(flash->isShowing());
    flash->reset();
    sendFlash();
    EXPECT_TRUE(flash->isShowing());
    EXPECT_EQ(flash->getSprite(), sprite);  // the same sprite, not a new one
}

TEST_F(FlashTest, ShowsWhiteThenFadesOverThreeFramesAndIsCounted) {
    flash->reset();
    // The counter is shared by the whole run, so the tests compare differences and not absolute
    // values.
    const int before = RunStats::get().flashes;
    sendFlash();
    EXPECT_TRUE(flash->isShowing());
    EXPECT_EQ(flash->getSprite()->getOpacity(), 255);
    EXPECT_EQ(RunStats::get().flashes, before + 1);
    // Each update takes a third of 255: 170 with two frames left, 85 with one, then hidden. The
    // fourth update shows that it stays hidden.
    EXPECT_EQ(fade(4), (std::vector<int>{170, 85, 0, 0}));
    // Armed again once it is over.
    sendFlash();
    EXPECT_EQ(flash->getSprite()->getOpacity(), 255);
    EXPECT_EQ(fade(3), (std::vector<int>{170, 85, 0}));
    EXPECT_EQ(RunStats::get().flashes, before + 2);
}

TEST_F(FlashTest, ASecondFlashWhileOneShowsDoesNotRestartIt) {
    flash->reset();
    const int before = RunStats::get().flashes;
    sendFlash();
    sendFlash();  // the same frame
    EXPECT_EQ(fade(1), (std::vector<int>{170}));
    sendFlash();  // mid-fade
    // One of the three frames is spent. A restart would have put this back to 3 and the next fade
    // to 170 instead of 85.
    EXPECT_EQ(flash->getFramesLeft(), 2);
    EXPECT_EQ(fade(2), (std::vector<int>{85, 0}));
    EXPECT_EQ(RunStats::get().flashes, before + 1);
}

TEST_F(FlashTest, DeadHeroDisarmsItUntilTheNextReset) {
    flash->reset();
    sendFlash();
    ASSERT_EQ(fade(1), (std::vector<int>{170}));
    // The hero dies mid-fade: the game-over screen never updates the flash, so it goes now.
    flash->deactivate();
    EXPECT_FALSE(flash->isShowing());
    EXPECT_FALSE(flash->isActive());
    const int before = RunStats::get().flashes;
    for (int i = 0; i < 3; ++i) {
        sendFlash();
        EXPECT_FALSE(flash->isShowing());
        flash->update(1.f / 60.f);
    }
    EXPECT_EQ(RunStats::get().flashes, before);

    flash->reset();
    EXPECT_TRUE(flash->isActive());
    // The flash was cut at 170, so reset has to restore full opacity for the next one to start
    // whole.
    EXPECT_EQ(flash->getSprite()->getOpacity(), 255);
    sendFlash();
    EXPECT_TRUE(flash->isShowing());
}

TEST_F(FlashTest, ResetCutsARunningFlash) {
    flash->reset();
    sendFlash();
    // One update brings the opacity to 170, so the checks below can tell a real reset from a flash
    // that had not begun to fade.
    flash->update(1.f / 60.f);
    flash->reset();
    EXPECT_FALSE(flash->isShowing());
    EXPECT_EQ(flash->getFramesLeft(), 0);
    EXPECT_EQ(flash->getSprite()->getOpacity(), 255);
    // A new flash starts whole.
    sendFlash();
    EXPECT_EQ(fade(3), (std::vector<int>{170, 85, 0}));
}

TEST_F(FlashTest, ASpriteShownByAnythingElseIsHiddenAtTheNextUpdate) {
    flash->reset();
    flash->getSprite()->setVisible(true);
    sendFlash();  // already visible: no flash starts
    EXPECT_EQ(flash->getFramesLeft(), 0);
    flash->update(1.f / 60.f);
    EXPECT_FALSE(flash->isShowing());
}

TEST_F(FlashTest, FollowsTheScreenWhenTheWindowChangesShape) {
    flash->reset();
    // The flash was built for the old shape, so a match below means the size and position are
    // taken anew after the change, by the time the event has been handled.
    eng::Director::getInstance()->setFrameSize(1280.f, 1000.f);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    sendFlash();
    EXPECT_EQ(flash->getSprite()->getTextureRect().size, visible);
    EXPECT_EQ(flash->getSprite()->getPosition(), eng::Vec2(visible.width / 2.f, visible.height / 2.f));
}

TEST_F(FlashTest, DestroyedFlashLeavesItsParentAndStopsListening) {
    eng::Sprite* sprite = flash->getSprite();
    // This extra reference keeps the sprite alive past the flash, so its parent can still be asked
    // for.
    sprite->retain();
    delete flash;
    flash = nullptr;
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    sendFlash();  // nobody listens: no crash
    sprite->release();
    flash = new WhiteFlash(parent);
}

TEST_F(FlashTest, FlashesWithoutAllocating) {
    flash->reset();
    for (int i = 0; i < 4; ++i) {  // warm: the parent's draw list has seen the sprite both ways
        sendFlash();
        fade(4);
    }
    int shown = 0;
    // Counting starts after the warm-up. The loop calls update directly because fade builds a
    // vector, which would itself be counted.
    worldtest::AllocGate gate;
    for (int i = 0; i < 200; ++i) {
        sendFlash();
        for (int f = 0; f < 4; ++f) {
            // Looked at before each update, a flash is seen at 255, 170 and 85 and is hidden at
            // the fourth look, so it adds 3.
            shown += flash->isShowing();
            flash->update(1.f / 60.f);
        }
        // Rounds 0, 50, 100 and 150 also disarm and rearm; the flash is already over by then, so
        // the total is unchanged.
        if (i % 50 == 0) {
            flash->deactivate();
            flash->reset();
        }
    }
    EXPECT_EQ(gate.count(), 0u);
    EXPECT_EQ(shown, 200 * WhiteFlash::FLASH_FRAMES);
}

}  // namespace
