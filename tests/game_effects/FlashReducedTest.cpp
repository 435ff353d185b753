// The setting for players sensitive to flashes: stored under "reduced_flash"
// (off by default) or forced on by the host for one process; with it on, no
// white flash shows and camera shakes are half as strong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/Node.h"
#include "app/Director.h"
#include "app/RunStats.h"
#include "base/Ref.h"
#include "base/Log.h"
#include "effects/ReducedFlash.h"
#include "effects/WhiteFlash.h"
#include "events/BaseEvent.h"
#include "io/KeyValueStore.h"
#include "player/PlayerCamera.h"

namespace {

class FlashReducedTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::KeyValueStore::getInstance().open(":memory:");
        ReducedFlash::setChosen(false);
        ReducedFlash::setForced(false);
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); }, true);
    }
    void TearDown() override {
        eng::clearLogSink();
        ReducedFlash::setChosen(false);
        ReducedFlash::setForced(false);
        eng::KeyValueStore::getInstance().close();
    }
    eng::KeyValueStore& store() { return eng::KeyValueStore::getInstance(); }
    bool logged(const std::string& part) const {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;
};

/// A camera on a layer following a still node, with no spring: only shake kicks move it.
struct ShakeProbe {
    ShakeProbe() {
        hero->retain();
        layer->retain();
        camera = PlayerCamera::create(hero);
        camera->retain();
        camera->startWithTarget(layer);
        camera->setParameters(1.f, 0.f, 4.f, 2.f);
    }
    ~ShakeProbe() {
        camera->release();
        layer->release();
        hero->release();
        eng::AutoreleasePool::getInstance().drain();
    }
    eng::Node* hero = eng::Node::create();
    eng::Layer* layer = eng::Layer::create();
    PlayerCamera* camera = nullptr;
};

/// How the flash answers an event and how strong a shake is, with the setting as it stands.
struct Effects {
    bool flashShows;
    float kick;  ///< speed the first kick of shakeScreen(2) gives a camera with multiplier 4
};

Effects measure() {
    Effects e{};
    eng::Node* parent = eng::Node::create();
    parent->retain();
    {
        WhiteFlash flash(parent);
        flash.reset();
        BaseEvent event(BaseEvent::WHITE_FLASH);
        event.dispatch();
        e.flashShows = flash.isShowing();
    }
    parent->release();
    eng::AutoreleasePool::getInstance().drain();

    ShakeProbe probe;
    probe.camera->shakeScreen(2.f);
    e.kick = probe.camera->getVelocity().length();
    return e;
}

TEST_F(FlashReducedTest, OffByDefaultTheGameFlashesAndShakesInFull) {
    ReducedFlash::load();
    EXPECT_FALSE(ReducedFlash::isOn());
    const Effects e = measure();
    EXPECT_TRUE(e.flashShows);
    EXPECT_NEAR(e.kick, 8.f, 1e-3f);
    EXPECT_FALSE(logged("reduced_flash"));
}

TEST_F(FlashReducedTest, OnNoFlashAndHalfShakesWhetherStoredOrForced) {
    // Chosen by the player (read from the store) or forced by the host: the same effects.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "stored");
        ReducedFlash::setForced(forced);
        store().setBoolForKey(ReducedFlash::KEY, !forced);
        ReducedFlash::load();
        ASSERT_TRUE(ReducedFlash::isOn());
        const int before = RunStats::get().flashes;
        const Effects e = measure();
        EXPECT_FALSE(e.flashShows);
        EXPECT_EQ(RunStats::get().flashes, before);
        EXPECT_NEAR(e.kick, 4.f, 1e-3f);
    }
}

TEST_F(FlashReducedTest, BothKicksOfAShakeAreHalved) {
    ReducedFlash::setChosen(true);
    ShakeProbe probe;
    PlayerCamera* camera = probe.camera;
    camera->shakeScreen(3.f);
    EXPECT_FLOAT_EQ(camera->getShakeForce(), 1.5f);
    const eng::Vec2 first = camera->getVelocity();
    EXPECT_NEAR(first.length(), 6.f, 1e-3f);
    camera->step(0.11f);  // the second kick is due
    EXPECT_EQ(camera->getPendingShakes(), 0);
    EXPECT_NEAR((camera->getVelocity() - first).length(), 6.f, 1e-3f);
}

struct StoredValue {
    const char* text;  ///< written as text; null: the key is missing
    bool on;
    bool logs;
};

TEST_F(FlashReducedTest, ReadsTheStoredChoiceAndLogsAValueItCannotRead) {
    const StoredValue cases[] = {
        {nullptr, false, false}, {"1", true, false},    {"0", false, false},    {"true", true, false},
        {"FALSE", false, false}, {"2.5", true, false},  {"maybe", false, true}, {"", false, true},
    };
    for (const StoredValue& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        lines.clear();
        ReducedFlash::setChosen(!c.on);  // whatever was in memory before is replaced
        if (c.text)
            store().setStringForKey(ReducedFlash::KEY, c.text);
        else
            store().deleteKey(ReducedFlash::KEY);
        ReducedFlash::load();
        EXPECT_EQ(ReducedFlash::isOn(), c.on);
        EXPECT_EQ(logged("reduced_flash"), c.logs);
    }
}

TEST_F(FlashReducedTest, SavesThePlayersChoiceNotTheHostsForcing) {
    ReducedFlash::setForced(true);
    ReducedFlash::save();
    EXPECT_FALSE(store().getBoolForKey(ReducedFlash::KEY, true));
    ReducedFlash::setChosen(true);
    ReducedFlash::save();
    ReducedFlash::setForced(false);
    ReducedFlash::setChosen(false);
    ReducedFlash::load();
    EXPECT_TRUE(ReducedFlash::isOn());
    // Not versioned: a new save version keeps the setting.
    EXPECT_TRUE(store().hasKey("reduced_flash"));
}

}  // namespace
