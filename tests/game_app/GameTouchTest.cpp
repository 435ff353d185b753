// The gameplay scene's touch schemes, run through the real scene: which touch
// aims, which jumps, where the shot goes each frame, and which lifted finger
// stops what.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "2d/Button.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "app/Game.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "input/EventDispatcher.h"
#include "input/Touch.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "player/Player.h"
#include "gl/GLWindow.h"
#include "ui/BlinkingButton.h"
#include "ui/TitleLayer.h"
#include "support/GameScene.h"

namespace {

using gamescene::dispatcher;
using gamescene::frames;
using gamescene::framesUntil;
using gamescene::kDt;
using gamescene::replaceValue;

/// The gameplay scene built from the shipped data with a chosen control scheme.
class GameTouchTest : public ::testing::Test {
protected:
    void TearDown() override {
        eng::Director::getInstance()->reset();
        if (!savedPaths.empty()) eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        eng::clearLogSink();
        std::error_code ec;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    }

    /// Builds the scene with `gameplay_type` set to `scheme` in a window of `frame` pixels;
    /// the log lines of creation go to `lines`.
    void start(int scheme, eng::Size frame = eng::Size(1280.f, 800.f)) {
        eng::Director::getInstance()->reset();
        eng::Director::getInstance()->setFrameSize(frame.width, frame.height);
        eng::KeyValueStore::getInstance().open(":memory:");
        dataDir = std::filesystem::temp_directory_path() / ("rr_app_touch_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        std::string text;
        ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", text));
        replaceValue(text, "\"gameplay_type\":", std::to_string(scheme));
        // A camera spring stiff enough to keep up with the demo, so the world streams under the hero.
        replaceValue(text, "\"camera_force_coef\":", "5.0");
        ASSERT_NO_FATAL_FAILURE(gamescene::useGameData(dataDir, text, savedPaths));
        ASSERT_EQ(Gamedata::getInstance()->getGameplayData()->getGameplayType(), scheme);
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); }, true);
        eng::Director::getInstance()->runWithScene(Game::createScene());
        eng::Director::getInstance()->mainLoop(0.f);
        game = Game::current();
        ASSERT_NE(game, nullptr);
        player = game->getPlayer();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->getParent(), game->getWorldLayer());
    }

    /// From the title to a run with the hero running on the ground.
    void startRunning(int scheme) {
        ASSERT_NO_FATAL_FAILURE(start(scheme));
        ASSERT_TRUE(framesUntil([&] { return game->getTitleLayer()->isReady(); }, 400));
        dispatcher()->handleTouchBegin(90, eng::Vec2(700.f, 500.f));
        dispatcher()->handleTouchEnd(90, eng::Vec2(700.f, 500.f));
        ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
        ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 600));
        ASSERT_EQ(game->getAimTouch(), nullptr);
    }

    eng::Vec2 worldOffset() const { return game->getWorldLayer()->getPosition(); }
    /// Where the gun's straight-ahead point is this frame (world units).
    eng::Vec2 ahead() const {
        return eng::Vec2(player->getPositionX() + 150.f, player->getPositionY() + player->getGunYOffset());
    }

    std::filesystem::path dataDir;
    std::vector<std::string> savedPaths;
    std::vector<std::string> lines;
    Game* game = nullptr;
    Player* player = nullptr;
};

TEST_F(GameTouchTest, CreationSignsInToTheLeaderboard) {
    ASSERT_NO_FATAL_FAILURE(start(Game::GAMEPLAY_JUMP_BUTTON));
    int signIns = 0;
    for (const std::string& line : lines) signIns += line.find("sign-in") != std::string::npos;
    EXPECT_EQ(signIns, 1);
}

TEST_F(GameTouchTest, FirstSchemeAimsAtTheFingerWhileHeld) {
    ASSERT_NO_FATAL_FAILURE(startRunning(Game::GAMEPLAY_JUMP_BUTTON));
    const eng::Vec2 finger(900.f, 420.f);
    dispatcher()->handleTouchBegin(1, finger);
    ASSERT_NE(game->getAimTouch(), nullptr);
    EXPECT_FALSE(game->getCrosshair()->isVisible());  // nothing aimed during the run so far
    const int shots = game->getTouchShots();
    // The camera moves the world layer after the frame's update: the shot uses the offset from before.
    const eng::Vec2 expected = finger - worldOffset();
    frames(1);
    EXPECT_EQ(game->getTouchShots(), shots + 1);
    EXPECT_EQ(game->getCrosshair()->getPosition(), finger);
    EXPECT_TRUE(game->getCrosshair()->isVisible());
    EXPECT_NEAR(game->getLastTouchTarget().x, expected.x, 1e-3f);
    EXPECT_NEAR(game->getLastTouchTarget().y, expected.y, 1e-3f);

    // Moving re-aims at the new point; lifting stops the fire.
    dispatcher()->handleTouchMove(1, eng::Vec2(1000.f, 300.f));
    frames(1);
    EXPECT_EQ(game->getCrosshair()->getPosition(), eng::Vec2(1000.f, 300.f));
    dispatcher()->handleTouchEnd(1, eng::Vec2(1000.f, 300.f));
    EXPECT_EQ(game->getAimTouch(), nullptr);
    EXPECT_FALSE(game->getCrosshair()->isVisible());  // lifting the finger takes the mark away
    const int held = game->getTouchShots();
    frames(3);
    EXPECT_EQ(game->getTouchShots(), held);
    EXPECT_FALSE(game->getCrosshair()->isVisible());
}

TEST_F(GameTouchTest, SecondSchemeJumpsInsideTheCircleAndFiresOutside) {
    ASSERT_NO_FATAL_FAILURE(startRunning(Game::GAMEPLAY_TOUCH_CIRCLE));
    const float radius = (float)Gamedata::getInstance()->getGameplayData()->getTouchCircleRadius();
    ASSERT_GT(radius, 20.f);
    // Inside the circle, measured in world units around the hero: a jump, no aim.
    const eng::Vec2 near = player->getPosition() + worldOffset() + eng::Vec2(radius - 10.f, 0.f);
    dispatcher()->handleTouchBegin(1, near);
    EXPECT_EQ(player->getState(), Player::PLAYER_JUMPING);
    EXPECT_EQ(game->getAimTouch(), nullptr);
    const int shots = game->getTouchShots();
    frames(1);
    EXPECT_EQ(game->getTouchShots(), shots);
    dispatcher()->handleTouchMove(1, near + eng::Vec2(300.f, 0.f));  // a jump finger never starts aiming
    EXPECT_EQ(game->getAimTouch(), nullptr);
    dispatcher()->handleTouchEnd(1, near + eng::Vec2(300.f, 0.f));

    ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 600));
    // Beyond the circle: aims at the finger, no jump.
    const eng::Vec2 far = player->getPosition() + worldOffset() + eng::Vec2(radius + 60.f, 0.f);
    dispatcher()->handleTouchBegin(2, far);
    EXPECT_NE(player->getState(), Player::PLAYER_JUMPING);
    ASSERT_NE(game->getAimTouch(), nullptr);
    frames(1);
    EXPECT_EQ(game->getTouchShots(), shots + 1);
    EXPECT_EQ(game->getCrosshair()->getPosition(), far);
    dispatcher()->handleTouchEnd(2, far);
    EXPECT_EQ(game->getAimTouch(), nullptr);
}

TEST_F(GameTouchTest, ThirdSchemeFiresAheadFromTheRightHalfAndJumpsFromTheLeft) {
    ASSERT_NO_FATAL_FAILURE(startRunning(Game::GAMEPLAY_SPLIT_AHEAD));
    const float half = eng::Director::getInstance()->getVisibleSize().width / 2.f;
    dispatcher()->handleTouchBegin(1, eng::Vec2(half + 100.f, 200.f));
    ASSERT_NE(game->getAimTouch(), nullptr);
    EXPECT_EQ(game->getStickCentre(), eng::Vec2(half - 100.f, 200.f));
    EXPECT_NE(player->getState(), Player::PLAYER_JUMPING);
    const eng::Vec2 offset = worldOffset();  // the world layer's position while the frame aims
    frames(1);
    const eng::Vec2 target = ahead();
    EXPECT_NEAR(game->getLastTouchTarget().x, target.x, 1e-3f);
    EXPECT_NEAR(game->getLastTouchTarget().y, target.y, 1e-3f);
    // The crosshair lives on the screen: the world target plus the world layer's offset,
    // which lies on screen, ahead of the hero.
    const eng::Vec2 mark = game->getCrosshair()->getPosition();
    EXPECT_NEAR(mark.x, target.x + offset.x, 1e-3f);
    EXPECT_NEAR(mark.y, target.y + offset.y, 1e-3f);
    EXPECT_TRUE(game->getCrosshair()->isVisible());
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    EXPECT_GT(mark.x, player->getPositionX() + offset.x);
    EXPECT_TRUE(eng::Rect(0.f, 0.f, visible.width, visible.height).containsPoint(mark)) << mark.x << "," << mark.y;

    // A second finger on the right takes the aim over; lifting the first does not stop the fire.
    dispatcher()->handleTouchBegin(2, eng::Vec2(half + 300.f, 500.f));
    dispatcher()->handleTouchEnd(1, eng::Vec2(half + 100.f, 200.f));
    ASSERT_NE(game->getAimTouch(), nullptr);
    EXPECT_EQ(game->getAimTouch()->getId(), 2);
    int shots = game->getTouchShots();
    frames(1);
    EXPECT_EQ(game->getTouchShots(), shots + 1);

    // Sliding onto the left half stops aiming.
    dispatcher()->handleTouchMove(2, eng::Vec2(half - 50.f, 500.f));
    EXPECT_EQ(game->getAimTouch(), nullptr);
    EXPECT_FALSE(game->getCrosshair()->isVisible());
    shots = game->getTouchShots();
    frames(1);
    EXPECT_EQ(game->getTouchShots(), shots);
    dispatcher()->handleTouchEnd(2, eng::Vec2(half - 50.f, 500.f));

    // The left half jumps; that finger is the jump until it lifts.
    dispatcher()->handleTouchBegin(3, eng::Vec2(100.f, 200.f));
    EXPECT_EQ(player->getState(), Player::PLAYER_JUMPING);
    ASSERT_NE(game->getJumpTouch(), nullptr);
    EXPECT_EQ(game->getAimTouch(), nullptr);
    dispatcher()->handleTouchEnd(3, eng::Vec2(120.f, 220.f));
    EXPECT_EQ(game->getJumpTouch(), nullptr);
}

TEST_F(GameTouchTest, FourthSchemeAimsAlongTheStickBeyondItsDeadZone) {
    ASSERT_NO_FATAL_FAILURE(startRunning(Game::GAMEPLAY_SPLIT_STICK));
    const float half = eng::Director::getInstance()->getVisibleSize().width / 2.f;
    const eng::Vec2 down(half + 250.f, 300.f);
    dispatcher()->handleTouchBegin(1, down);
    ASSERT_NE(game->getAimTouch(), nullptr);
    const eng::Vec2 centre = down - eng::Vec2(200.f, 0.f);
    EXPECT_EQ(game->getStickCentre(), centre);
    const eng::Vec2 offset = worldOffset();
    frames(1);
    // 200 units from the centre: along the stick from the hero, at gun height.
    eng::Vec2 target = player->getPosition() + (down - centre) + eng::Vec2(0.f, player->getGunYOffset());
    EXPECT_NEAR(game->getLastTouchTarget().x, target.x, 1e-3f);
    EXPECT_NEAR(game->getLastTouchTarget().y, target.y, 1e-3f);
    // The crosshair marks where the stick aims, on the screen (not under the finger).
    EXPECT_TRUE(game->getCrosshair()->isVisible());
    EXPECT_NEAR(game->getCrosshair()->getPositionX(), game->getLastTouchTarget().x + offset.x, 1e-3f);
    EXPECT_NEAR(game->getCrosshair()->getPositionY(), game->getLastTouchTarget().y + offset.y, 1e-3f);

    // Moving keeps the same aiming finger; within 50 units of the centre it fires straight ahead.
    const eng::Vec2 close = centre + eng::Vec2(30.f, 30.f);
    dispatcher()->handleTouchMove(1, close);
    ASSERT_NE(game->getAimTouch(), nullptr);
    frames(1);
    target = ahead();
    EXPECT_NEAR(game->getLastTouchTarget().x, target.x, 1e-3f);
    EXPECT_NEAR(game->getLastTouchTarget().y, target.y, 1e-3f);
    // Just beyond 50 the stick aims again.
    const eng::Vec2 edge = centre + eng::Vec2(0.f, 51.f);
    dispatcher()->handleTouchMove(1, edge);
    frames(1);
    target = player->getPosition() + eng::Vec2(0.f, 51.f + player->getGunYOffset());
    EXPECT_NEAR(game->getLastTouchTarget().x, target.x, 1e-3f);
    EXPECT_NEAR(game->getLastTouchTarget().y, target.y, 1e-3f);
    // Sliding onto the left half does not drop the stick (only the third scheme checks moves).
    dispatcher()->handleTouchMove(1, eng::Vec2(100.f, 300.f));
    EXPECT_NE(game->getAimTouch(), nullptr);
    const int id = 1;
    const eng::Vec2 at(100.f, 300.f);
    dispatcher()->handleTouchesCancel(1, &id, &at);
    EXPECT_EQ(game->getAimTouch(), nullptr);
    EXPECT_FALSE(game->getCrosshair()->isVisible());
}

// A finger still down when the hero dies leaves no mark on the game-over screen,
// nor on the title after it; the next aiming touch brings the mark back.
TEST_F(GameTouchTest, CrosshairHidesOnGameOverAndTheNextTitle) {
    ASSERT_NO_FATAL_FAILURE(startRunning(Game::GAMEPLAY_JUMP_BUTTON));
    dispatcher()->handleTouchBegin(1, eng::Vec2(900.f, 420.f));
    frames(1);
    ASSERT_TRUE(game->getCrosshair()->isVisible());
    player->kill();
    ASSERT_TRUE(framesUntil([&] { return game->getState() == Game::GAME_STATE_GAME_OVER; }, 600));
    EXPECT_FALSE(game->getCrosshair()->isVisible());
    frames(30);  // the finger is still down behind the game-over screen
    EXPECT_FALSE(game->getCrosshair()->isVisible());
    dispatcher()->handleTouchEnd(1, eng::Vec2(900.f, 420.f));

    game->initTitle();  // the game-over screen's call-back
    ASSERT_EQ(game->getState(), Game::GAME_STATE_TITLE);
    EXPECT_FALSE(game->getCrosshair()->isVisible());
    dispatcher()->handleTouchBegin(2, eng::Vec2(900.f, 420.f));  // on the title a touch does not aim
    frames(2);
    EXPECT_FALSE(game->getCrosshair()->isVisible());
    dispatcher()->handleTouchEnd(2, eng::Vec2(900.f, 420.f));
}

TEST_F(GameTouchTest, TouchesOutsideARunNeitherAimNorJump) {
    ASSERT_NO_FATAL_FAILURE(start(Game::GAMEPLAY_SPLIT_AHEAD));
    ASSERT_EQ(game->getState(), Game::GAME_STATE_TITLE);
    dispatcher()->handleTouchBegin(1, eng::Vec2(100.f, 200.f));
    dispatcher()->handleTouchBegin(2, eng::Vec2(1100.f, 200.f));
    EXPECT_EQ(game->getAimTouch(), nullptr);
    EXPECT_EQ(game->getJumpTouch(), nullptr);
    const int shots = game->getTouchShots();
    frames(2);
    EXPECT_EQ(game->getTouchShots(), shots);
}

// On the title the round jump button and the character button lie apart at
// every window shape the host allows, so a tap on the jump button reaches it.
TEST_F(GameTouchTest, TheJumpButtonTakesItsOwnTapsOnTheTitleAtEveryWindowShape) {
    const eng::Size frames[] = {{1280.f, 800.f},
                                {1280.f, 720.f},
                                {800.f, 1280.f},
                                {1280.f * eng::GLWindow::kMaxAspect, 1280.f},
                                {1280.f * eng::GLWindow::kMinAspect, 1280.f}};
    for (const eng::Size& frame : frames) {
        SCOPED_TRACE(testing::Message() << frame.width << " x " << frame.height);
        ASSERT_NO_FATAL_FAILURE(start(Game::GAMEPLAY_JUMP_BUTTON, frame));
        eng::Button* jump = game->getJumpButton();
        ASSERT_NE(jump, nullptr);
        TitleLayer* title = game->getTitleLayer();
        eng::Button* character = title->getCharacterButton()->getButton();
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        const eng::Rect screen(0.f, 0.f, visible.width, visible.height);
        const std::pair<const char*, eng::Rect> boxes[] = {{"jump button", jump->getBoundingBox()},
                                                           {"character button", character->getBoundingBox()},
                                                           {"jump hint", title->getJumpHint()->getBoundingBox()},
                                                           {"aim hint", title->getAimHint()->getBoundingBox()}};
        for (size_t i = 0; i < std::size(boxes); ++i) {
            const eng::Rect& a = boxes[i].second;
            EXPECT_TRUE(screen.containsPoint(a.origin) && screen.containsPoint(eng::Vec2(a.getMaxX(), a.getMaxY())))
                << boxes[i].first;
            for (size_t j = i + 1; j < std::size(boxes); ++j) {
                const eng::Rect& b = boxes[j].second;
                EXPECT_FALSE(a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
                             b.getMinY() < a.getMaxY())
                    << boxes[i].first << " overlaps " << boxes[j].first;
            }
        }
        // The hint saying JUMP stands above the jump button.
        EXPECT_GE(title->getJumpHint()->getBoundingBox().getMinY(), jump->getBoundingBox().getMaxY());
        EXPECT_LE(title->getJumpHint()->getBoundingBox().getMinX(), jump->getBoundingBox().getMidX());

        ASSERT_TRUE(framesUntil([&] { return title->isReady(); }, 400));
        const eng::Vec2 centre(jump->getBoundingBox().getMidX(), jump->getBoundingBox().getMidY());
        dispatcher()->handleTouchBegin(5, centre);
        EXPECT_TRUE(jump->isHighlighted());
        EXPECT_FALSE(character->isHighlighted());
        dispatcher()->handleTouchEnd(5, centre);
        // The button kept the tap: the title's tap-anywhere did not start the run.
        EXPECT_EQ(game->getState(), Game::GAME_STATE_TITLE);
        EXPECT_FALSE(title->isCharacterLayerOpen());
    }
}

}  // namespace
