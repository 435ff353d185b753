#pragma once
// The game-over screen's pieces on their own: a running scene on the null
// back-end with the shipped content and game data, an in-memory store, and
// helpers to touch the screen and run frames at the game's fixed 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "events/Listener.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"

namespace views {

constexpr float kDt = 1.f / 60.f;

/// Counts the events of one type.
struct EventCounter : Listener {
    explicit EventCounter(BaseEvent::EVENT_TYPE type) : Listener(type) {}
    void notify(BaseEvent&) override { ++heard; }
    int heard = 0;
};

class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().open(":memory:");
        savedPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::setLogSink([this](const std::string& line) { log += line + "\n"; }, true);
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        std::string raw;
        ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", raw));
        Gamedata::getInstance()->initFromText(raw);
        GameInfo::getInstance()->reload();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->mainLoop(0.f);
        screen = eng::Layer::create();
        scene->addChild(screen);
    }

    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().open(":memory:");
        eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        eng::clearLogSink();
    }

    static CoinsInfo* coins() { return GameInfo::getInstance()->getCoinsInfo(); }
    /// Sets the balance (and saves it).
    static void setBalance(int balance) {
        coins()->removeCoins(coins()->getCoins());
        coins()->addCoins(balance);
        coins()->saveCoins();
    }
    static eng::EventDispatcher* input() { return eng::Director::getInstance()->getEventDispatcher(); }
    /// A touch that begins and ends at `at` (screen coordinates).
    static void tap(const eng::Vec2& at, int id = 3) {
        input()->handleTouchBegin(id, at);
        input()->handleTouchEnd(id, at);
    }
    /// The screen position of a node's anchor.
    static eng::Vec2 onScreen(const eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(kDt);
    }
    static void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }
    static float width() { return eng::Director::getInstance()->getVisibleSize().width; }
    static float height() { return eng::Director::getInstance()->getVisibleSize().height; }

    eng::Scene* scene = nullptr;
    eng::Layer* screen = nullptr;  ///< what the panels open over
    std::vector<std::string> savedPaths;
    std::string log;
};

}  // namespace views
