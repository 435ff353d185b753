// The HUD in the real gameplay scene: hidden on the title, shown and fed while
// playing, shrunk to the coins at game over; laid out apart from everything
// else on the screen at every window shape the window accepts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "2d/Button.h"
#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "app/Game.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/PlayerData.h"
#include "data/WeaponDescriptor.h"
#include "gl/GLWindow.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "player/Player.h"
#include "progression/ScoreInfo.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"
#include "ui/AmmoSource.h"
#include "ui/InGameLayer.h"
#include "ui/ProgressBar.h"
#include "ui/TitleLayer.h"
#include "weapons/Gun.h"
#include "support/GameScene.h"

namespace {

using gamescene::dispatcher;
using gamescene::frames;
using gamescene::framesUntil;
using gamescene::kDt;
using gamescene::replaceValue;

/// The smallest box holding both.
eng::Rect unite(const eng::Rect& a, const eng::Rect& b) {
    // Works from the outer corners, so a gap between the two boxes is covered too: (0, 0) sized 10
    // x 10 with (20, 5) sized 10 x 10 gives (0, 0) sized 30 x 15.
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

// Empty but limited: a count of 0 makes the HUD write "no ammo", while a negative count would
// bring up the unlimited sign instead.
struct EmptyGun : AmmoSource {
    int getAmmoCount() const override { return 0; }
    int getInitialAmmoCount() const override { return 60; }
};

// Tests call start() and then, for a run, play(), each wrapped in ASSERT_NO_FATAL_FAILURE because
// a fatal failure inside a helper returns only from that helper.
class GameHudTest : public ::testing::Test {
protected:
    // The layout test also calls this by hand after each window shape, so the scene is stopped a
    // second time when the framework makes its own call.
    void TearDown() override { scene.stop(); }

    /// The gameplay scene from the shipped data in a window of `frame` pixels, the
    /// starting gun given `startingAmmo` rounds when not 0.
    void start(eng::Size frame = eng::Size(1280.f, 800.f), int startingAmmo = 0) {
        auto ammo = [&](std::string& text) {
            // The first weapon's ammunition.
            if (startingAmmo != 0) gamescene::replaceValue(text, "\"ammoCount\":", std::to_string(startingAmmo));
        };
        // Stops here if the scene did not come up, before its game pointer is read.
        ASSERT_NO_FATAL_FAILURE(scene.start("ui_hud", ammo, {}, frame));
        game = scene.game;
        hud = game->getInGameLayer();
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(hud->getParent(), game);
    }

    /// From the title into a run.
    void play() {
        // The tap is sent only once the title reports ready; 400 frames bound the wait so that a
        // stuck title fails instead of hanging.
        ASSERT_TRUE(framesUntil([&] { return game->getTitleLayer()->isReady(); }, 400));
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        const eng::Vec2 centre(visible.width / 2.f, visible.height / 2.f);
        // Begin and end carry the same touch id, which makes them one tap.
        dispatcher()->handleTouchBegin(90, centre);
        dispatcher()->handleTouchEnd(90, centre);
        // No frame runs between the tap and this check, so handling the touch must itself change
        // the state.
        ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
    }

    /// Shown, and every parent up to the scene shown.
    static bool onScreen(const eng::Node* n) {
        // A node's own flag says nothing of a hidden parent, hence the walk up from the node
        // itself. A null node runs no step and counts as shown.
        for (; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    }

    gamescene::SceneRun scene;
    // Both pointers are set by start() and belong to the running scene, so they must not be used
    // once it has been stopped.
    Game* game = nullptr;
    InGameLayer* hud = nullptr;
};

TEST_F(GameHudTest, HiddenOnTheTitleShownAndFedInTheRunCoinsOnlyAtGameOver) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(onScreen(hud));
    ASSERT_NO_FATAL_FAILURE(play());
    frames(1);
    EXPECT_TRUE(onScreen(hud->getScoreLabel()));
    EXPECT_EQ(hud->getScoreLabel()->getString(), "0000000");
    EXPECT_TRUE(onScreen(hud->getPauseButton()));
    // The second sprite of a pair shows only for a life the hero holds; the first is the slot,
    // which stays during a run whatever the lives.
    EXPECT_TRUE(onScreen(hud->getLifeIcons(0).second));
    // The shipped starting gun never runs out, and says so.
    EXPECT_TRUE(onScreen(hud->getUnlimitedSign()));
    EXPECT_EQ(hud->getAmmoLabel()->getString(), "");

    // The run's frames feed it: points banked show on the next frame.
    ScoreInfo* score = GameInfo::getInstance()->getScoreInfo();
    // The points go into the current chain, and resetCombo() banks them. Without that call the
    // score label would stay at zero.
    score->addScore(1234, false);
    score->resetCombo();
    frames(1);
    EXPECT_EQ(hud->getScoreLabel()->getString(), "0001234");

    game->getPlayer()->kill();
    ASSERT_TRUE(framesUntil([&] { return game->getState() == Game::GAME_STATE_GAME_OVER; }, 300));
    frames(2);
    EXPECT_TRUE(onScreen(hud->getCoinLabel()));
    EXPECT_TRUE(onScreen(hud->getCoinIcon()));
    EXPECT_FALSE(onScreen(hud->getScoreLabel()));
    EXPECT_FALSE(onScreen(hud->getPauseButton()));
    EXPECT_FALSE(onScreen(hud->getLifeIcons(0).first));
    EXPECT_FALSE(onScreen(hud->getAmmoGauge()->getBack()));
    EXPECT_FALSE(onScreen(hud->getUnlimitedSign()));

    // Start again: the title hides it.
    game->initTitle();
    // Checked without running a frame: initTitle() has to hide the HUD at once.
    EXPECT_FALSE(onScreen(hud));
}

TEST_F(GameHudTest, ShotsOfTheHerosGunEmptyTheGauge) {
    // The shipped gun is unlimited and shows no count, so this run gives it 30 rounds.
    ASSERT_NO_FATAL_FAILURE(start(eng::Size(1280.f, 800.f), 30));
    ASSERT_NO_FATAL_FAILURE(play());
    frames(1);
    EXPECT_EQ(hud->getAmmoLabel()->getString(), "30/30");
    ProgressBar* gauge = hud->getAmmoGauge();
    // Measured while the gauge stands at 30/30, as the reference for the fill checked after the
    // shots.
    const float full = gauge->getMiddle()->getScaleX();
    // Fire straight ahead with the key until a few rounds are gone.
    dispatcher()->dispatchKey(eng::KeyCode::SHIFT_LEFT, true);
    // At least seven of the 30 rounds must go. The count is read again below, since it may have
    // dropped past 23.
    ASSERT_TRUE(framesUntil([&] { return game->getPlayer()->getGun()->getAmmoCount() <= 23; }, 600));
    dispatcher()->dispatchKey(eng::KeyCode::SHIFT_LEFT, false);
    frames(1);
    const int left = game->getPlayer()->getGun()->getAmmoCount();
    EXPECT_EQ(hud->getAmmoLabel()->getString(), std::to_string(left) + "/30");
    // The fill scales with the rounds left: 23 of 30 gives about 0.767 of the full scale, with a
    // tolerance of one percent of full.
    EXPECT_NEAR(gauge->getMiddle()->getScaleX(), full * (float)left / 30.f, full * 0.01f);
}

TEST_F(GameHudTest, LaidOutApartInsideTheScreenAtEveryWindowShape) {
    // The last two entries are the widest and narrowest shapes the window accepts. Within this
    // test the array hides the frames() helper, so the HUD is refreshed by calling update()
    // directly.
    const eng::Size frames[] = {{1280.f, 800.f},
                                {1280.f, 720.f},
                                {800.f, 1280.f},
                                {1280.f * eng::GLWindow::kMaxAspect, 1280.f},
                                {1280.f * eng::GLWindow::kMinAspect, 1280.f}};
    EmptyGun gun;
    for (const eng::Size& frame : frames) {
        SCOPED_TRACE(testing::Message() << frame.width << " x " << frame.height);
        ASSERT_NO_FATAL_FAILURE(start(frame));
        ASSERT_NO_FATAL_FAILURE(play());
        // The widest texts each label can show in a run.
        CoinsInfo* coins = GameInfo::getInstance()->getCoinsInfo();
        // Tops the balance up to seven digits whatever it was: from 250 coins it adds 9999749.
        coins->addCoins(9999999 - coins->getCoins());
        ScoreInfo* score = GameInfo::getInstance()->getScoreInfo();
        // Banked by the reset below to fill the score label; the 99999 added afterwards stays in
        // the chain and fills the temporary score.
        score->addScore(9999999, false);
        score->resetCombo();
        score->addScore(99999, true);
        // Adding zero points works on the combo alone, which has to read x5 below.
        for (int i = 0; i < 4; ++i) score->addScore(0, true);
        hud->setAmmoSource(&gun);
        game->getPlayer()->setLife((int)hud->getLifeIconCount());
        // The zero time step brings the new values into the labels without advancing time.
        hud->update(0.f, game->getPlayer());
        // These checks guard the measurements: with shorter texts the boxes would be smaller and
        // the overlap test would prove less.
        ASSERT_EQ(hud->getComboLabel()->getString(), "x5");
        ASSERT_EQ(hud->getAmmoLabel()->getString(), "no ammo");
        ASSERT_EQ(hud->getCoinLabel()->getString().size(), 7u);

        std::vector<std::pair<std::string, eng::Rect>> boxes = {
            {"coin", hud->getCoinIcon()->getBoundingBox()},
            {"coin counter", hud->getCoinLabel()->getBoundingBox()},
            {"score", hud->getScoreLabel()->getBoundingBox()},
            {"temp score", hud->getTempScoreLabel()->getBoundingBox()},
            {"combo", hud->getComboLabel()->getBoundingBox()},
            {"pause", hud->getPauseButton()->getBoundingBox()},
        };
        for (int i = 0; i < hud->getLifeIconCount(); ++i)
            boxes.push_back({"life " + std::to_string(i), hud->getLifeIcons(i).first->getBoundingBox()});
        // The weapon icons share one place; the count is written on the gauge.
        eng::Rect icons = hud->getWeaponIcon(InGameLayer::NO_WEAPON)->getBoundingBox();
        // Merged into one box because the icons lie on top of each other and would otherwise be
        // reported as overlapping.
        for (const WeaponDescriptor& w : Gamedata::getInstance()->getPlayerData()->getWeapons())
            icons = unite(icons, hud->getWeaponIcon(w.getName())->getBoundingBox());
        boxes.push_back({"weapon icons", icons});
        boxes.push_back({"gauge and count", unite(hud->getAmmoGauge()->getBack()->getBoundingBox(),
                                                 hud->getAmmoLabel()->getBoundingBox())});
        boxes.push_back({"unlimited sign", hud->getUnlimitedSign()->getBoundingBox()});
        // The game may have no jump button, in which case there is nothing to measure.
        if (eng::Button* jump = game->getJumpButton()) boxes.push_back({"jump button", jump->getBoundingBox()});

        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        const eng::Rect screen(0.f, 0.f, visible.width, visible.height);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const eng::Rect& a = boxes[i].second;
            // Two opposite corners are enough, as both the box and the screen are upright
            // rectangles.
            EXPECT_TRUE(screen.containsPoint(a.origin) && screen.containsPoint(eng::Vec2(a.getMaxX(), a.getMaxY())))
                << boxes[i].first;
            // Starting at i + 1 compares each pair once and no box with itself.
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                if (boxes[i].first == "unlimited sign" || boxes[j].first == "unlimited sign") {
                    // Shown on the gauge, in place of the count: only the gauge may hold it.
                    if (boxes[i].first == "gauge and count" || boxes[j].first == "gauge and count") continue;
                }
                const eng::Rect& b = boxes[j].second;
                // Boxes overlap only if their ranges cross on both axes. The strict comparisons
                // let edges touch: one ending at x = 100 and another starting there pass.
                EXPECT_FALSE(a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
                             b.getMinY() < a.getMaxY())
                    << boxes[i].first << " overlaps " << boxes[j].first;
            }
        }
        // The corners: coins and score top right, lives and weapon top left, pause top centre.
        EXPECT_GT(hud->getCoinIcon()->getPositionX(), visible.width * 0.9f);
        EXPECT_GT(hud->getCoinIcon()->getPositionY(), visible.height - 60.f);
        EXPECT_LT(hud->getLifeIcons(0).first->getPositionX(), 40.f);
        EXPECT_GT(hud->getLifeIcons(0).first->getPositionY(), visible.height - 40.f);
        EXPECT_FLOAT_EQ(hud->getPauseButton()->getPositionX(), visible.width / 2.f);
        // Stops this scene so that the next shape starts from a fresh one.
        TearDown();
    }
}

TEST_F(GameHudTest, ANewWindowShapeInTheRunMovesTheHudToTheNewTop) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(play());
    frames(1);
    eng::Director::getInstance()->setFrameSize(1280.f, 540.f);
    frames(1);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // The limits below are taken from this height, so they mean something only if the resize has
    // reached the visible size.
    ASSERT_FLOAT_EQ(visible.height, 540.f);
    // Together with the next check this holds the coin's top edge between 520 and 540; a coin left
    // at the height of the taller window would fail here.
    EXPECT_LT(hud->getCoinIcon()->getBoundingBox().getMaxY(), visible.height);
    EXPECT_GT(hud->getCoinIcon()->getBoundingBox().getMaxY(), visible.height - 20.f);
    EXPECT_LT(hud->getPauseButton()->getBoundingBox().getMaxY(), visible.height);
    EXPECT_GT(hud->getLifeIcons(0).first->getPositionY(), visible.height - 40.f);
}

}  // namespace
