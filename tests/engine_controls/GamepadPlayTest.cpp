// A game controller playing the real gameplay scene: jump, fire and aim with
// the sticks, Start and B, a pad that goes away mid-run; and the mouse (the
// desktop's finger 0) on every button of the screens.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "2d/Button.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "app/GamepadControls.h"
#include "app/Game.h"
#include "base/Log.h"
#include "events/Listener.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "physics/PhysicNode.h"
#include "player/Player.h"
#include "ui/PauseLayer.h"
#include "ui/TitleLayer.h"
#include "support/GameScene.h"

namespace {

using eng::ControllerAxis;
using eng::ControllerButton;
using gamescene::dispatcher;
using gamescene::frames;
using gamescene::framesUntil;

constexpr int kPad = 7;

/// Counts the PAUSE events sent.
class PauseCounter : public Listener {
public:
    PauseCounter() : Listener(BaseEvent::PAUSE) {}
    void notify(BaseEvent&) override { ++count; }
    int count = 0;
};

class GamepadPlay : public ::testing::Test {
protected:
    void TearDown() override { scene.stop(); }

    void start() {
        ASSERT_NO_FATAL_FAILURE(scene.start("gamepad"));
        game = scene.game;
        pad = game->getGamepad();
        ASSERT_NE(pad, nullptr);
        dispatcher()->dispatchControllerConnected(kPad);
        ASSERT_TRUE(framesUntil([&] { return game->getTitleLayer()->isReady(); }, 400));
    }

    /// From the title to a run with the hero on the ground, started with the pad's A.
    void startRunning() {
        ASSERT_NO_FATAL_FAILURE(start());
        press(ControllerButton::A);
        release(ControllerButton::A);
        ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
        Player* player = game->getPlayer();
        ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 600));
        // Landed for good (the first ground contact may come during the drop).
        ASSERT_TRUE(framesUntil(
            [&] { return player->getState() == Player::PLAYER_RUNNING && std::fabs(player->getPhysic()->getBody()->GetLinearVelocity().y) < 0.5f; },
            600));
    }

    void press(ControllerButton b, int id = kPad) { dispatcher()->dispatchControllerButton(id, b, true); }
    void release(ControllerButton b, int id = kPad) { dispatcher()->dispatchControllerButton(id, b, false); }
    void axis(ControllerAxis a, float v) { dispatcher()->dispatchControllerAxis(kPad, a, v); }

    gamescene::SceneRun scene;
    Game* game = nullptr;
    GamepadControls* pad = nullptr;
};

TEST_F(GamepadPlay, AJumpsInARun) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    Player* player = game->getPlayer();
    b2Body* body = player->getPhysic()->getBody();
    ASSERT_EQ(player->getState(), Player::PLAYER_RUNNING);
    const float vyBefore = body->GetLinearVelocity().y;
    press(ControllerButton::A);  // the jump's impulse is given at once
    EXPECT_EQ(player->getState(), Player::PLAYER_JUMPING);
    EXPECT_GT(body->GetLinearVelocity().y, vyBefore + 1.f);
    release(ControllerButton::A);
    // On a paused run A does nothing, nor do the fire buttons.
    ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 600));
    BaseEvent pause(BaseEvent::PAUSE);
    pause.dispatch();
    ASSERT_TRUE(game->getPauseLayer()->isDisplayed());
    press(ControllerButton::A);
    EXPECT_EQ(player->getState(), Player::PLAYER_RUNNING);
    press(ControllerButton::X);
    const int shots = pad->getShots();
    frames(5);
    EXPECT_EQ(pad->getShots(), shots);
}

TEST_F(GamepadPlay, SticksAimAndTheFireButtonsShoot) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    Player* player = game->getPlayer();
    // Each case: what is held, then whether the frame fires and in which direction from the gun.
    struct Case {
        const char* what;
        ControllerButton button;  // COUNT: none
        ControllerAxis axisX, axisY;
        float x, y;               // the stick, y up
        float trigger;
        bool fires;
        float dirX, dirY;
    };
    const ControllerAxis RX = ControllerAxis::RIGHT_X, RY = ControllerAxis::RIGHT_Y;
    const ControllerAxis LX = ControllerAxis::LEFT_X, LY = ControllerAxis::LEFT_Y;
    const ControllerButton none = ControllerButton::COUNT;
    const Case cases[] = {
        {"nothing held", none, RX, RY, 0.f, 0.f, 0.f, false, 0.f, 0.f},
        {"right stick up", none, RX, RY, 0.f, 1.f, 0.f, true, 0.f, 1.f},
        {"right stick ahead and up", none, RX, RY, 0.6f, 0.6f, 0.f, true, 0.7071f, 0.7071f},
        {"right stick within the dead zone", none, RX, RY, 0.2f, 0.1f, 0.f, false, 0.f, 0.f},
        {"X alone: straight ahead", ControllerButton::X, RX, RY, 0.f, 0.f, 0.f, true, 1.f, 0.f},
        {"RB along the left stick", ControllerButton::RIGHT_SHOULDER, LX, LY, -1.f, 0.f, 0.f, true, -1.f, 0.f},
        {"left stick without a fire button", none, LX, LY, 0.f, -1.f, 0.f, false, 0.f, 0.f},
        {"trigger pulled past half", none, RX, RY, 0.f, 0.f, 0.6f, true, 1.f, 0.f},
        {"trigger pulled a little", none, RX, RY, 0.f, 0.f, 0.4f, false, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.button != none) press(c.button);
        axis(c.axisX, c.x);
        axis(c.axisY, c.y);
        axis(ControllerAxis::TRIGGER_RIGHT, c.trigger);
        const int shots = pad->getShots();
        frames(1);
        ASSERT_EQ(pad->getShots(), shots + (c.fires ? 1 : 0));
        if (c.fires) {
            // The shot went from the gun (where the hero stood during the frame) along the stick.
            const eng::Vec2 gun(player->getPositionX(), player->getPositionY() + player->getGunYOffset());
            const eng::Vec2 d = pad->getLastTarget() - gun;
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            EXPECT_NEAR(len, GamepadControls::AIM_DISTANCE, 15.f);
            EXPECT_NEAR(d.x / len, c.dirX, 0.1f);
            EXPECT_NEAR(d.y / len, c.dirY, 0.1f);
        }
        // A stick that aims shows the crosshair; nothing held hides it.
        const bool aimed = c.fires && (c.x != 0.f || c.y != 0.f);
        EXPECT_EQ(game->getCrosshair()->isVisible(), aimed);
        if (c.button != none) release(c.button);
        axis(c.axisX, 0.f);
        axis(c.axisY, 0.f);
        axis(ControllerAxis::TRIGGER_RIGHT, 0.f);
        frames(1);
        EXPECT_FALSE(game->getCrosshair()->isVisible());
    }
}

TEST_F(GamepadPlay, APadThatGoesAwayMidRunPausesItAndLetsGo) {
    ASSERT_NO_FATAL_FAILURE(startRunning());
    PauseCounter pauses;
    // A second pad that never played: its going changes nothing.
    dispatcher()->dispatchControllerConnected(9);
    dispatcher()->dispatchControllerDisconnected(9);
    EXPECT_EQ(pauses.count, 0);

    press(ControllerButton::X);
    EXPECT_TRUE(pad->isFiring());
    dispatcher()->dispatchControllerDisconnected(kPad);
    EXPECT_EQ(pauses.count, 1);
    EXPECT_FALSE(pad->isFiring());  // the held fire went with the pad
    EXPECT_EQ(pad->getActivePad(), -1);
    const int shots = pad->getShots();
    frames(3);
    EXPECT_EQ(pad->getShots(), shots);
}

TEST_F(GamepadPlay, APadThatGoesAwayOnTheTitlePausesNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    PauseCounter pauses;
    dispatcher()->dispatchControllerDisconnected(kPad);
    EXPECT_EQ(pauses.count, 0);
    EXPECT_EQ(game->getState(), Game::GAME_STATE_TITLE);
}

TEST_F(GamepadPlay, StartPlaysFromTheTitleAndPausesTheRun) {
    ASSERT_NO_FATAL_FAILURE(start());
    press(ControllerButton::START);
    release(ControllerButton::START);
    ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
    frames(30);
    PauseCounter pauses;
    press(ControllerButton::START);
    release(ControllerButton::START);
    EXPECT_EQ(pauses.count, 1);
    PauseLayer* screen = game->getPauseLayer();
    ASSERT_TRUE(screen->isDisplayed());
    frames(40);  // the screen has dropped in
    press(ControllerButton::START);  // resumes: the screen rises, then the run goes on
    EXPECT_TRUE(screen->isRising());
    press(ControllerButton::START);  // a second press while it rises pauses nothing
    EXPECT_EQ(pauses.count, 1);
    ASSERT_TRUE(framesUntil([&] { return !screen->isDisplayed(); }, 60));
    press(ControllerButton::START);
    EXPECT_EQ(pauses.count, 2);
}

TEST_F(GamepadPlay, BIsTheBackKeyAndAnotherPadTakesOverByPressing) {
    ASSERT_NO_FATAL_FAILURE(start());
    // A listener in front of everything, as the screens' own back-key handling is.
    std::vector<std::pair<eng::KeyCode, bool>> keys;
    eng::Node* front = eng::Node::create();
    game->getParent()->addChild(front, 10000);
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyPressed = [&keys](eng::KeyCode k, eng::Event*) { keys.push_back({k, true}); };
    listener->onKeyReleased = [&keys](eng::KeyCode k, eng::Event* e) {
        keys.push_back({k, false});
        e->stopPropagation();  // the test's: the game's own back key is not under test here
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, front);

    const int other = kPad + 1;
    dispatcher()->dispatchControllerConnected(other);
    EXPECT_EQ(pad->getActivePad(), kPad);  // the first pad plays until another presses
    press(ControllerButton::B, other);
    release(ControllerButton::B, other);
    EXPECT_EQ(pad->getActivePad(), other);
    const std::vector<std::pair<eng::KeyCode, bool>> expected = {{eng::KeyCode::BACK, true},
                                                                 {eng::KeyCode::BACK, false}};
    EXPECT_EQ(keys, expected);
    // The pad that no longer plays is not heard.
    keys.clear();
    press(ControllerButton::B);
    EXPECT_EQ(pad->getActivePad(), kPad);  // pressing takes over again
    EXPECT_EQ(keys.size(), 1u);
}

/// Every shown, enabled button under `node`.
void collectButtons(eng::Node* node, std::vector<eng::Button*>& out) {
    if (!node->isVisible()) return;
    if (auto* b = dynamic_cast<eng::Button*>(node))
        if (b->isEnabled() && b->isTouchEnabled()) out.push_back(b);
    for (eng::Node* child : node->getChildren()) collectButtons(child, out);
}

TEST_F(GamepadPlay, TheMouseReachesEveryButtonOfTheTitleAndTheRun) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The desktop's mouse is finger 0 from press to release (the window's own tests show it).
    auto clickEach = [&](const char* screen) {
        std::vector<eng::Button*> buttons;
        collectButtons(game->getParent(), buttons);
        EXPECT_FALSE(buttons.empty()) << screen;
        for (eng::Button* b : buttons) {
            const eng::Vec2 centre = b->convertToWorldSpace(
                eng::Vec2(b->getContentSize().width / 2.f, b->getContentSize().height / 2.f));
            dispatcher()->handleTouchBegin(0, centre);
            EXPECT_TRUE(b->isHighlighted()) << screen << ": the button at " << centre.x << "," << centre.y;
            const int id = 0;
            dispatcher()->handleTouchesCancel(1, &id, &centre);
        }
    };
    clickEach("title");
    // (The title's buttons act as they are pressed: a new scene for the run's.)
    ASSERT_NO_FATAL_FAILURE(startRunning());
    clickEach("run");
}

}  // namespace
