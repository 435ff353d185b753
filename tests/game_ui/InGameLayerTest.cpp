// The in-game HUD on its own: the formats of its labels, the ammunition gauge,
// the lives, the weapon icon, the pause button and the coin counter, and that a
// frame in which nothing changed rewrites nothing and allocates nothing.
#include <cmath>
#include <string>
#include <vector>

#include "../game_hero/HeroFixture.h"
#include "../game_world/AllocCounting.h"
#include "2d/Button.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "data/PlayerData.h"
#include "data/WeaponDescriptor.h"
#include "events/Listener.h"
#include "input/EventDispatcher.h"
#include "progression/ScoreInfo.h"
#include "state/CoinsInfo.h"
#include "ui/AmmoSource.h"
#include "ui/InGameLayer.h"
#include "ui/ProgressBar.h"

using namespace herotest;

namespace {

/// A gun as the HUD sees it.
struct FakeGun : AmmoSource {
    int getAmmoCount() const override { return count; }
    int getInitialAmmoCount() const override { return initial; }
    int count = -1;
    int initial = -1;
};

/// Counts the events of one type.
struct EventCounter : Listener {
    explicit EventCounter(BaseEvent::EVENT_TYPE type) : Listener(type) {}
    void notify(BaseEvent&) override { ++heard; }
    int heard = 0;
};

class InGameLayerTest : public HeroTest {
protected:
    void TearDown() override {
        if (hud) hud->removeFromParent();
        hud = nullptr;
        HeroTest::TearDown();
    }

    /// Game data with `playerValues` replaced, the hero, and the HUD shown for a run
    /// with the score at zero.
    void start(const std::vector<std::pair<std::string, std::string>>& playerValues = {}) {
        loadData(playerValues);
        buildHero();
        hud = InGameLayer::create();
        ASSERT_NE(hud, nullptr);
        scene->addChild(hud, 100);
        score()->resetScore();
        hud->display();
    }

    static ScoreInfo* score() { return GameInfo::getInstance()->getScoreInfo(); }
    void refresh() { hud->update(kDt, player); }
    /// Frames of the scene (the HUD's actions run), without the HUD's run update.
    static void tick(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(kDt);
    }
    /// What the gauge's fill shows, percent.
    float gaugePercent() const {
        ProgressBar* gauge = hud->getAmmoGauge();
        if (!gauge->getMiddle()->isVisible()) return 0.f;
        return gauge->getMiddle()->getScaleX() * gauge->getMiddle()->getContentSize().width / gauge->getFillWidth() *
               100.f;
    }

    InGameLayer* hud = nullptr;
};

TEST_F(InGameLayerTest, ScoreAndTempScoreAreZeroPaddedAndSpacePadded) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(hud->getScoreLabel()->getString(), "0000000");
    score()->addScore(1234, false);
    score()->resetCombo();  // banks the chain
    refresh();
    EXPECT_EQ(hud->getScoreLabel()->getString(), "0001234");

    score()->addScore(45, false);
    refresh();
    EXPECT_EQ(hud->getTempScoreLabel()->getString(), "   45");
    EXPECT_EQ(hud->getScoreLabel()->getString(), "0001234");  // the chain is not banked yet
    // Both stay right-aligned on the screen's edge whatever their width.
    const float right = eng::Director::getInstance()->getVisibleSize().width - 5.f;
    EXPECT_FLOAT_EQ(hud->getScoreLabel()->getBoundingBox().getMaxX(), right);
    EXPECT_FLOAT_EQ(hud->getTempScoreLabel()->getBoundingBox().getMaxX(), right);
}

TEST_F(InGameLayerTest, AComboOfTwoShowsWithThePulseAndTheTempScoreAndBackToOneHidesBoth) {
    ASSERT_NO_FATAL_FAILURE(start());
    refresh();
    EXPECT_FALSE(hud->getComboLabel()->isVisible());
    EXPECT_FALSE(hud->getTempScoreLabel()->isVisible());

    score()->addScore(10, true);
    ASSERT_EQ(score()->getCombo(), 2);
    refresh();
    eng::Label* combo = hud->getComboLabel();
    EXPECT_EQ(combo->getString(), "x2");
    EXPECT_TRUE(combo->isVisible());
    EXPECT_TRUE(hud->getTempScoreLabel()->isVisible());
    EXPECT_EQ(combo->getColor(), eng::Color3B(255, 0, 0));
    // The pulse swells it to 2 and brings it back to its resting 1.5.
    tick(6);
    EXPECT_GT(combo->getScale(), 1.6f);
    tick(12);
    EXPECT_FLOAT_EQ(combo->getScale(), 1.5f);

    score()->resetCombo();
    refresh();
    EXPECT_FALSE(combo->isVisible());
    EXPECT_FALSE(hud->getTempScoreLabel()->isVisible());
}

TEST_F(InGameLayerTest, AmmunitionTextAndGauge) {
    ASSERT_NO_FATAL_FAILURE(start());
    FakeGun gun;
    hud->setAmmoSource(&gun);
    struct Case {
        int count, initial;
        const char* text;
        float percent;
        bool unlimitedSign;
    };
    const Case cases[] = {
        {0, 30, "no ammo", 0.f, false},
        {7, 30, "7/30", 23.33f, false},
        {30, 30, "30/30", 100.f, false},
        {1, 60, "1/60", 1.67f, false},
        // A weapon that never runs out: the sign on a full gauge, no count and no "no ammo".
        {-1, -1, "", 100.f, true},
        {-1, 20, "", 100.f, true},
        // Faults in what a gun reports: more rounds than a full load, and rounds
        // with no full load (a weapon record whose count is 0 or below).
        {40, 30, "40/30", 100.f, false},
        {5, 0, "5", 100.f, false},
        {5, -1, "5", 100.f, false},
        {0, 0, "no ammo", 0.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " of " << c.initial);
        gun.count = c.count;
        gun.initial = c.initial;
        refresh();
        EXPECT_EQ(hud->getAmmoLabel()->getString(), c.text);
        EXPECT_NEAR(gaugePercent(), c.percent, 0.05f);
        EXPECT_EQ(hud->getUnlimitedSign()->isVisible(), c.unlimitedSign);
        EXPECT_TRUE(hud->getAmmoGauge()->getBack()->isVisible());
        // Nothing is drawn without a picture: the sign is a frame of the sheet.
        EXPECT_GT(hud->getUnlimitedSign()->getContentSize().width, 0.f);
    }
}

TEST_F(InGameLayerTest, TheHerosGunFillsTheGauge) {
    ASSERT_NO_FATAL_FAILURE(start());
    const WeaponDescriptor* weapon = player->getCurrentWeapon();
    ASSERT_NE(weapon, nullptr);
    ASSERT_LT(weapon->getAmmoCount(), 0);  // the shipped starting gun
    refresh();
    EXPECT_EQ(hud->getAmmoLabel()->getString(), "");
    EXPECT_TRUE(hud->getUnlimitedSign()->isVisible());
    EXPECT_NEAR(gaugePercent(), 100.f, 0.05f);

    // A weapon won for the run comes fully loaded.
    GameInfo::getInstance()->getPlayerInfo()->setNextWeaponIndex(1);
    player->reset();
    const WeaponDescriptor* won = player->getCurrentWeapon();
    ASSERT_GT(won->getAmmoCount(), 0);
    refresh();
    const std::string full = std::to_string(won->getAmmoCount());
    EXPECT_EQ(hud->getAmmoLabel()->getString(), full + "/" + full);
    EXPECT_FALSE(hud->getUnlimitedSign()->isVisible());
}

TEST_F(InGameLayerTest, TheLastLifeBlinksAndStopsAtFullOpacityWhenOneComesBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    const int maxLives = Gamedata::getInstance()->getPlayerData()->getMaxLives();
    ASSERT_EQ(hud->getLifeIconCount(), maxLives);
    auto fullLives = [&] {
        int n = 0;
        for (int i = 0; i < hud->getLifeIconCount(); ++i) {
            EXPECT_TRUE(hud->getLifeIcons(i).first->isVisible()) << "slot " << i;
            if (hud->getLifeIcons(i).second->isVisible()) ++n;
        }
        return n;
    };
    eng::Sprite* first = hud->getLifeIcons(0).second;

    player->setLife(3);
    refresh();
    EXPECT_EQ(fullLives(), 3);
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);

    player->setLife(1);
    refresh();
    EXPECT_EQ(fullLives(), 1);
    ASSERT_EQ(first->getNumberOfRunningActions(), 1u);
    tick(6);  // a tenth of a second into the fade out
    EXPECT_LT(first->getOpacity(), 255);

    player->setLife(2);
    refresh();
    EXPECT_EQ(fullLives(), 2);
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(first->getOpacity(), 255);

    // A life below zero shows as none, once.
    player->setLife(-3);
    refresh();
    EXPECT_EQ(fullLives(), 0);
    player->setLife(0);
    refresh();
    EXPECT_EQ(fullLives(), 0);
}

TEST_F(InGameLayerTest, TheWeaponIconFollowsTheHerosWeapon) {
    ASSERT_NO_FATAL_FAILURE(start());
    const PlayerData* data = Gamedata::getInstance()->getPlayerData();
    ASSERT_GE(data->getWeaponsCount(), 2);
    const std::string firstName = data->weaponAt(0).getName(), secondName = data->weaponAt(1).getName();
    eng::Sprite* gun = hud->getWeaponIcon(firstName);
    eng::Sprite* second = hud->getWeaponIcon(secondName);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(gun->isVisible());

    refresh();  // the run's first frame shows the weapon it starts with
    EXPECT_TRUE(gun->isVisible());
    GameInfo::getInstance()->getPlayerInfo()->setNextWeaponIndex(1);
    player->reset();
    refresh();
    EXPECT_FALSE(gun->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(hud->getWeaponIcon(InGameLayer::NO_WEAPON)->isVisible());

    // The icons share the row's left end, and the gauge follows the widest.
    EXPECT_FLOAT_EQ(gun->getBoundingBox().getMinX(), second->getBoundingBox().getMinX());
    for (const WeaponDescriptor& w : data->getWeapons())
        EXPECT_LT(hud->getWeaponIcon(w.getName())->getBoundingBox().getMaxX(),
                  hud->getAmmoGauge()->getBack()->getBoundingBox().getMinX())
            << w.getName();

    hud->minimize();
    EXPECT_FALSE(second->isVisible());
}

TEST_F(InGameLayerTest, AHeroWithoutAWeaponShowsTheKnifeFromTheFirstFrame) {
    ASSERT_NO_FATAL_FAILURE(start({{"weapons", "[]"}}));
    ASSERT_EQ(player->getCurrentWeapon(), nullptr);
    eng::Sprite* knife = hud->getWeaponIcon(InGameLayer::NO_WEAPON);
    ASSERT_NE(knife, nullptr);
    EXPECT_GT(knife->getContentSize().width, 0.f);  // "gui/knife.png" is a frame of the sheet
    refresh();
    EXPECT_TRUE(knife->isVisible());
    EXPECT_EQ(hud->getAmmoLabel()->getString(), "no ammo");
}

TEST_F(InGameLayerTest, BadLivesInTheDataGetACountThatFits) {
    struct Case {
        const char* maxLives;
        int icons;
    };
    for (const Case& c : {Case{"-1", 3}, Case{"0", 3}, Case{"1000", InGameLayer::MAX_LIFE_ICONS}}) {
        SCOPED_TRACE(c.maxLives);
        std::vector<std::string> lines;
        eng::setLogSink([&](const std::string& l) { lines.push_back(l); }, true);
        loadData({{"maxLives", c.maxLives}, {"initialLife", "3"}});
        InGameLayer* layer = InGameLayer::create();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLifeIconCount(), c.icons);
        bool named = false;
        for (const std::string& l : lines) named = named || l.find("maxLives") != std::string::npos;
        EXPECT_TRUE(named);
        eng::clearLogSink();
    }
}

TEST_F(InGameLayerTest, ThePauseButtonSendsPauseWhenTouchedDownAndHidesUntilResume) {
    ASSERT_NO_FATAL_FAILURE(start());
    EventCounter pauses(BaseEvent::PAUSE);
    eng::Button* pause = hud->getPauseButton();
    ASSERT_TRUE(pause->isVisible());
    const eng::Rect box = pause->getBoundingBox();
    const eng::Vec2 centre(box.getMidX(), box.getMidY());
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();

    d->handleTouchBegin(3, centre);
    EXPECT_EQ(pauses.heard, 1);
    EXPECT_FALSE(pause->isVisible());  // the HUD hears its own PAUSE
    d->handleTouchEnd(3, centre);
    EXPECT_EQ(pauses.heard, 1);

    BaseEvent resume(BaseEvent::RESUME);
    resume.dispatch();
    EXPECT_TRUE(pause->isVisible());

    // At game over the button stays hidden, whatever resumes.
    hud->minimize();
    resume.dispatch();
    EXPECT_FALSE(pause->isVisible());
}

TEST_F(InGameLayerTest, TheCoinCounterFollowsTheBalanceAndStaysAtGameOver) {
    ASSERT_NO_FATAL_FAILURE(start());
    CoinsInfo* coins = GameInfo::getInstance()->getCoinsInfo();
    coins->addCoins(12);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%7d", coins->getCoins());
    EXPECT_EQ(hud->getCoinLabel()->getString(), expected);
    EXPECT_EQ(hud->getCoinLabel()->getNumberOfRunningActions(), 1u);  // the pulse
    // Right-aligned just left of the coin.
    EXPECT_FLOAT_EQ(hud->getCoinLabel()->getBoundingBox().getMaxX(),
                    hud->getCoinIcon()->getBoundingBox().getMinX() - 5.f);

    hud->minimize();
    EXPECT_TRUE(hud->getCoinLabel()->isVisible());
    EXPECT_TRUE(hud->getCoinIcon()->isVisible());
    for (eng::Node* gone : {(eng::Node*)hud->getScoreLabel(), (eng::Node*)hud->getAmmoLabel(),
                            (eng::Node*)hud->getPauseButton(), (eng::Node*)hud->getAmmoGauge()->getBack(),
                            (eng::Node*)hud->getLifeIcons(0).first})
        EXPECT_FALSE(gone->isVisible());
}

TEST_F(InGameLayerTest, AFrameWithoutChangesRewritesNothingAndAChangeAllocatesNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    FakeGun gun;
    gun.count = 7;
    gun.initial = 30;
    hud->setAmmoSource(&gun);
    score()->addScore(10, true);
    refresh();
    tick(30);  // every pulse has ended
    std::vector<eng::Node*> labels = {hud->getScoreLabel(), hud->getTempScoreLabel(), hud->getComboLabel(),
                                      hud->getAmmoLabel(), hud->getLifeIcons(0).second};
    {
        worldtest::AllocGate gate;
        for (int i = 0; i < 120; ++i) refresh();
        EXPECT_EQ(gate.count(), 0u);
    }
    // Rewriting a label restarts its pulse: none did.
    for (eng::Node* n : labels) EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // Every value changes at once: formatted into the layer's own buffer, the pulses run again.
    {
        worldtest::AllocGate gate;
        score()->addScore(25, true);
        gun.count = 6;
        player->setLife(1);
        refresh();
        score()->resetCombo();
        refresh();
        gun.count = -1;
        refresh();
        EXPECT_EQ(gate.count(), 0u);
    }
    EXPECT_EQ(hud->getScoreLabel()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(hud->getLifeIcons(0).second->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(hud->getUnlimitedSign()->isVisible());
}

}  // namespace
