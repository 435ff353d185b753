// The options panel in the real gameplay scene over a save file of its own:
// the three switches take effect and are saved at once and read back, and the
// two key buttons move jump and fire, which a run then uses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "2d/Label.h"
#include "app/Director.h"
#include "app/Game.h"
#include "app/RunStats.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "effects/ReducedFlash.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "physics/PhysicNode.h"
#include "player/Player.h"
#include "state/GameInfo.h"
#include "state/KeyMap.h"
#include "state/PlayerInfo.h"
#include "support/GameScene.h"
#include "ui/GameOver.h"
#include "ui/OnOffButton.h"
#include "ui/OptionLayer.h"
#include "ui/TitleLayer.h"

using gamescene::dispatcher;
using gamescene::frames;
using gamescene::framesUntil;

namespace {

class OptionLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("rr_options_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        eng::Director::getInstance()->reset();
        ASSERT_TRUE(eng::KeyValueStore::getInstance().open((dir / "save.db").string()));
        savedPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); }, true);
        GameInfo::getInstance()->reload();  // this test's store, not an earlier test's switches
        eng::Director::getInstance()->runWithScene(Game::createScene());
        eng::Director::getInstance()->mainLoop(0.f);
        game = Game::current();
        ASSERT_NE(game, nullptr);
        lines.clear();  // the start-up's own lines
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().open(":memory:");
        KeyMap::getInstance().resetToDefaults();
        ReducedFlash::setChosen(false);
        eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        eng::clearLogSink();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    /// Opens the panel over the game and lets it slide in.
    OptionLayer* open() {
        OptionLayer* layer = OptionLayer::create();
        game->addChild(layer, 300);
        frames(40);
        return layer;
    }
    void tap(eng::Node* node) {
        const eng::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
        dispatcher()->handleTouchBegin(5, at);
        dispatcher()->handleTouchEnd(5, at);
    }
    void key(eng::KeyCode code) {
        dispatcher()->dispatchKey(code, true);
        dispatcher()->dispatchKey(code, false);
    }
    /// Option panels among the game's children.
    int openPanels() const {
        int n = 0;
        for (eng::Node* child : game->getChildren()) n += dynamic_cast<OptionLayer*>(child) != nullptr;
        return n;
    }
    static PlayerInfo* info() { return GameInfo::getInstance()->getPlayerInfo(); }
    static bool stored(const char* key) { return eng::KeyValueStore::getInstance().getBoolForKey(key, true); }

    /// From the title into a run, the hero on the ground.
    void runUntilRunning() {
        ASSERT_TRUE(framesUntil([&] { return game->getTitleLayer()->isReady(); }, 600));
        const eng::Vec2 at(700.f, 500.f);
        dispatcher()->handleTouchBegin(9, at);
        dispatcher()->handleTouchEnd(9, at);
        ASSERT_EQ(game->getState(), Game::GAME_STATE_PLAYING);
        ASSERT_TRUE(framesUntil([&] { return game->getPlayer()->getState() == Player::PLAYER_RUNNING; }, 600));
    }

    std::filesystem::path dir;
    std::vector<std::string> savedPaths;
    std::vector<std::string> lines;
    Game* game = nullptr;
};

/// Which pair is active: 0 "on", 1 "off", -1 neither or both.
int active(const OptionLayer::Pair& pair) {
    if (pair.size() != 2 || pair[0]->isOn() == pair[1]->isOn()) return -1;
    return pair[0]->isOn() ? 0 : 1;
}

TEST_F(OptionLayerTest, EachSwitchTakesEffectIsSavedAtOnceAndIsReadBack) {
    struct Switch {
        const char* name;
        const OptionLayer::Pair& (OptionLayer::*pair)() const;
        bool (*inForce)();  ///< what the game plays with now
        bool (*read)();     ///< what a fresh launch reads from the store
        bool startsOn;
    };
    const Switch switches[] = {
        {"sound", &OptionLayer::getSoundButtons,
         [] { return eng::AudioEngine::getInstance().getEffectsVolume() == 1.f && info()->isSoundActive(); },
         [] { return stored(PlayerInfo::SOUND_KEY); }, true},
        {"music", &OptionLayer::getMusicButtons, [] { return info()->isMusicActive(); },
         [] { return stored(PlayerInfo::MUSIC_KEY); }, true},
        {"reduced flash", &OptionLayer::getReducedFlashButtons, [] { return ReducedFlash::isOn(); },
         [] {
             ReducedFlash::load();
             return ReducedFlash::isChosen();
         },
         false},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        OptionLayer* layer = open();
        const OptionLayer::Pair& pair = (layer->*s.pair)();
        ASSERT_EQ(active(pair), s.startsOn ? 0 : 1);

        // Off, then on again: both buttons stay touchable, the store follows each touch.
        tap(pair[1]);
        EXPECT_EQ(active(pair), 1);
        EXPECT_FALSE(s.inForce());
        EXPECT_FALSE(s.read());
        tap(pair[0]);
        EXPECT_EQ(active(pair), 0);
        EXPECT_TRUE(s.inForce());
        EXPECT_TRUE(s.read());

        // Off, the panel closed and opened again: it shows off.
        tap(pair[1]);
        layer->back();
        frames(40);
        ASSERT_EQ(openPanels(), 0) << "closed and gone";
        OptionLayer* again = open();
        EXPECT_EQ(active((again->*s.pair)()), 1);
        again->back();
        frames(40);
    }
    const PlayerInfo launched;  // reads the store as the next launch does
    EXPECT_FALSE(launched.isSoundActive());
    EXPECT_FALSE(launched.isMusicActive());
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(OptionLayerTest, TouchingTheActiveButtonSetsAndSavesAgain) {
    OptionLayer* layer = open();
    ASSERT_EQ(active(layer->getSoundButtons()), 0);
    eng::AudioEngine::getInstance().setEffectsVolume(0.25f);
    eng::KeyValueStore::getInstance().setBoolForKey(PlayerInfo::SOUND_KEY, false);  // as if written elsewhere
    tap(layer->getSoundButtons()[0]);
    EXPECT_EQ(eng::AudioEngine::getInstance().getEffectsVolume(), 1.f);
    EXPECT_TRUE(stored(PlayerInfo::SOUND_KEY));
    EXPECT_EQ(active(layer->getSoundButtons()), 0);
}

TEST_F(OptionLayerTest, AKeyButtonBindsTheNextKeyWhichTheGameUnderItNeverHears) {
    runUntilRunning();
    Player* player = game->getPlayer();
    OptionLayer* layer = open();
    ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 200));
    ASSERT_NE(layer->getKeyLabel(KeyMap::FIRE), nullptr);
    EXPECT_EQ(layer->getKeyLabel(KeyMap::FIRE)->getString(), "SHIFT");

    tap(layer->getKeyButton(KeyMap::FIRE));
    EXPECT_EQ(layer->getWaitingAction(), KeyMap::FIRE);
    EXPECT_EQ(layer->getKeyLabel(KeyMap::FIRE)->getString(), OptionLayer::WAITING_TEXT);
    // Space is the jump key: taken for fire, jump gets Shift, and the hero did not jump.
    dispatcher()->dispatchKey(eng::KeyCode::SPACE, true);
    EXPECT_EQ(player->getState(), Player::PLAYER_RUNNING);
    dispatcher()->dispatchKey(eng::KeyCode::SPACE, false);
    EXPECT_EQ(layer->getWaitingAction(), KeyMap::ACTION_COUNT);
    EXPECT_EQ(KeyMap::getInstance().getKey(KeyMap::FIRE), eng::KeyCode::SPACE);
    EXPECT_EQ(KeyMap::getInstance().getKey(KeyMap::JUMP), eng::KeyCode::SHIFT_LEFT);
    EXPECT_EQ(layer->getKeyLabel(KeyMap::FIRE)->getString(), "SPACE");
    EXPECT_EQ(layer->getKeyLabel(KeyMap::JUMP)->getString(), "SHIFT");
    EXPECT_EQ(eng::KeyValueStore::getInstance().getStringForKey(KeyMap::KEY), R"({"jump":"SHIFT","fire":"SPACE"})");

    // Closed: the run plays with the new keys, and so does the next launch.
    layer->back();
    frames(40);
    const int shotsBefore = RunStats::get().shots;
    dispatcher()->dispatchKey(eng::KeyCode::SPACE, true);
    frames(30);
    dispatcher()->dispatchKey(eng::KeyCode::SPACE, false);
    EXPECT_GT(RunStats::get().shots, shotsBefore) << "space fires";
    EXPECT_NE(player->getState(), Player::PLAYER_JUMPING) << "space no longer jumps";
    ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 300));
    dispatcher()->dispatchKey(eng::KeyCode::SHIFT_RIGHT, true);
    EXPECT_EQ(player->getState(), Player::PLAYER_JUMPING) << "either Shift jumps";
    dispatcher()->dispatchKey(eng::KeyCode::SHIFT_RIGHT, false);

    KeyMap read;
    read.load();
    EXPECT_EQ(read, KeyMap::getInstance());
}

TEST_F(OptionLayerTest, WhileWaitingEscapeKeepsTheKeyAndAFixedKeyIsRefused) {
    OptionLayer* layer = open();
    tap(layer->getKeyButton(KeyMap::JUMP));
    ASSERT_EQ(layer->getWaitingAction(), KeyMap::JUMP);

    key(eng::KeyCode::K);
    EXPECT_EQ(layer->getWaitingAction(), KeyMap::JUMP) << "still waiting";
    EXPECT_EQ(KeyMap::getInstance(), KeyMap());
    ASSERT_NE(layer->getMessageLabel(), nullptr);
    EXPECT_NE(layer->getMessageLabel()->getString().find("K"), std::string::npos);

    key(eng::KeyCode::BACK);
    EXPECT_EQ(layer->getWaitingAction(), KeyMap::ACTION_COUNT);
    EXPECT_FALSE(layer->isClosing()) << "the first Escape only stops the waiting";
    EXPECT_EQ(layer->getKeyLabel(KeyMap::JUMP)->getString(), "SPACE");
    EXPECT_FALSE(eng::KeyValueStore::getInstance().hasKey(KeyMap::KEY));

    // A second touch on the waiting button stops the waiting too.
    tap(layer->getKeyButton(KeyMap::FIRE));
    tap(layer->getKeyButton(KeyMap::FIRE));
    EXPECT_EQ(layer->getWaitingAction(), KeyMap::ACTION_COUNT);

    key(eng::KeyCode::BACK);
    EXPECT_TRUE(layer->isClosing()) << "not waiting, Escape closes the panel";
}

TEST_F(OptionLayerTest, TheGameOverOptionsButtonOpensThePanelOverTheScreenItLeavesUntouched) {
    runUntilRunning();
    Player* player = game->getPlayer();
    player->getPhysic()->setPosition(player->getPositionX(), -200.f);  // into a hole
    GameOver* over = game->getGameOverLayer();
    ASSERT_TRUE(framesUntil([&] { return over->isVisible(); }, 30));
    frames(70);  // the screen has faded in
    tap(over->getOptionsButton());
    OptionLayer* panel = nullptr;
    for (eng::Node* child : over->getChildren())
        if (auto* p = dynamic_cast<OptionLayer*>(child)) panel = p;
    ASSERT_NE(panel, nullptr);
    frames(40);

    // The start button lies under the panel: a touch there is the panel's.
    tap(over->getStartButton());
    EXPECT_EQ(game->getState(), Game::GAME_STATE_GAME_OVER);
    tap(panel->getSoundButtons()[1]);
    EXPECT_FALSE(stored(PlayerInfo::SOUND_KEY));

    // Closed, the screen under it answers again.
    tap(panel->getBackButton());
    frames(40);
    tap(over->getStartButton());
    EXPECT_EQ(game->getState(), Game::GAME_STATE_TITLE);
}

}  // namespace
