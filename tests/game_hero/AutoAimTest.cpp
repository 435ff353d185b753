// The hero's aims: when they search, which enemy they choose, the point and
// angle without a target, the spread, the crosshair, the grenade launcher's lob.
#include <cmath>
#include <set>

#include "2d/Sprite.h"
#include "CombatFixture.h"

using namespace herotest;

namespace {

constexpr float kHalfPi = 3.14159265f / 2.f;
constexpr float kGunY = 30.f;  // the muzzle above the body, pixels

class AimTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        buildArmedHero();
    }
};

TEST_F(AimTest, SearchesOnlyOneFrameInSixAndOnlyWithAWeapon) {
    AutoAim* aim = makeAim(false);
    StandInEnemy* first = enemyAt({300.f, 0.f});
    const std::vector<Ennemy*> seen = {first};

    for (int i = 0; i < 5; ++i) {
        aim->update(kDt, true, kGunY, player->getPhysic(), seen);
        EXPECT_EQ(aim->getTarget(), nullptr) << "frame " << i + 1;
    }
    aim->update(kDt, true, kGunY, player->getPhysic(), seen);
    EXPECT_EQ(aim->getTarget(), first) << "the sixth frame searches";

    // A nearer enemy shows up: the aim keeps the first until its next search, six frames on.
    StandInEnemy* nearer = enemyAt({150.f, 0.f});
    const std::vector<Ennemy*> both = {first, nearer};
    const float angle = aim->getShootAngle();
    for (int i = 0; i < 5; ++i) {
        aim->update(kDt, true, kGunY, player->getPhysic(), both);
        EXPECT_EQ(aim->getTarget(), first) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(aim->getShootAngle(), angle);
    }
    aim->update(kDt, true, kGunY, player->getPhysic(), both);
    EXPECT_EQ(aim->getTarget(), nearer);

    // Without a weapon nothing is searched, however long.
    AutoAim* unarmed = makeAim(false);
    for (int i = 0; i < 60; ++i) unarmed->update(kDt, false, kGunY, player->getPhysic(), both);
    EXPECT_EQ(unarmed->getTarget(), nullptr);
    EXPECT_EQ(unarmed->getSearchCounter(), 0);
}

// Of the enemies ahead, in sight and on screen, the nearest; at equal distance the one
// earlier in the list.
TEST_F(AimTest, ChoosesTheNearestAndKeepsTheEarlierOfTwoAtTheSameDistance) {
    StandInEnemy* near = enemyAt({200.f, 0.f});
    StandInEnemy* far = enemyAt({500.f, 0.f});
    StandInEnemy* above = enemyAt({300.f, 400.f});
    StandInEnemy* below = enemyAt({300.f, -400.f});  // as far as `above`
    const struct {
        const char* what;
        std::vector<Ennemy*> list;
        Ennemy* chosen;
    } cases[] = {
        {"near first", {near, far}, near},
        {"near last", {far, near}, near},
        {"tie, above first", {above, below}, above},
        {"tie, below first", {below, above}, below},
        {"a dead nearer one", {far, near}, far},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "a dead nearer one") near->kill();
        AutoAim* aim = makeAim(false);
        searchOnce(aim, c.list);
        EXPECT_EQ(aim->getTarget(), c.chosen);
        ASSERT_TRUE(aim->hasTarget());
        const eng::Vec2& aimed = c.chosen->getRealPosition();
        EXPECT_EQ(aim->getTargetPos(), aimed);
        // Straight at it from the muzzle.
        EXPECT_NEAR(aim->getShootAngle(), std::atan2(aimed.x - body().x, aimed.y - (body().y + kGunY)), 1e-5);
    }
}

TEST_F(AimTest, NeverChoosesAnEnemyBehindOffScreenOrOutOfSight) {
    const struct {
        const char* what;
        eng::Vec2 offset;
    } hidden[] = {
        {"just behind", {-40.f, 0.f}},
        {"right above", {0.f, 60.f}},
        {"past the right edge of the screen", {850.f, 0.f}},
    };
    for (const auto& c : hidden) {
        SCOPED_TRACE(c.what);
        AutoAim* aim = makeAim(false);
        StandInEnemy* enemy = enemyAt(c.offset);
        searchOnce(aim, {enemy});
        EXPECT_EQ(aim->getTarget(), nullptr);
        enemy->getBody()->setEnabled(false);  // out of the next cases' rays
    }

    // A ground tile between them hides an enemy; an element or an enemy's bullet does not.
    CountingCollider tile(Collider::COLLISION_GROUND), barrel(Collider::COLLISION_ELEMENT),
        bullet(Collider::COLLISION_ENEMY_BULLET);
    const struct {
        const char* what;
        Collider* between;
        bool seen;
    } screens[] = {{"a ground tile", &tile, false}, {"an element", &barrel, true}, {"an enemy bullet", &bullet, true}};
    for (const auto& c : screens) {
        SCOPED_TRACE(c.what);
        StandInEnemy* enemy = enemyAt({300.f, 100.f});
        const eng::Vec2 mid = (body() + enemy->getRealPosition()) * 0.5f;
        PhysicNode* screen = addBlock(c.between, mid.x, mid.y, 32, 32);
        AutoAim* aim = makeAim(false);
        searchOnce(aim, {enemy});
        EXPECT_EQ(aim->getTarget() == enemy, c.seen);
        screen->setEnabled(false);
        enemy->getBody()->setEnabled(false);
    }
}

TEST_F(AimTest, WithoutATargetAimsFourHundredPixelsAheadAtMuzzleHeightWithTheSpread) {
    AutoAim* plain = makeAim(false);
    searchOnce(plain, {enemyAt({-100.f, 0.f})});
    EXPECT_EQ(plain->getTargetPos(), eng::Vec2(body().x + 400.f, body().y + kGunY));
    EXPECT_FLOAT_EQ(plain->getShootAngle(), kHalfPi);
    EXPECT_FALSE(plain->hasTarget());
    ASSERT_NE(plain->getCrosshair(), nullptr);
    EXPECT_FALSE(plain->getCrosshair()->isVisible());

    // The spread: one of -2.5, -1.5, -0.5, +0.5, +1.5 degrees at each search, all of them in time.
    AutoAim* spread = makeAim(true);
    std::set<int> tenthsOfDegrees;
    for (int i = 0; i < 200; ++i) {
        searchOnce(spread, {});
        const float deviation = (spread->getShootAngle() - kHalfPi) / 3.14159f * 180.f;
        ASSERT_GE(deviation, -2.5f - 1e-3f);
        ASSERT_LE(deviation, 1.5f + 1e-3f);
        tenthsOfDegrees.insert(static_cast<int>(std::lround(deviation * 10.f)));
    }
    EXPECT_EQ(tenthsOfDegrees, (std::set<int>{-25, -15, -5, 5, 15}));
    EXPECT_FALSE(spread->getCrosshair()->isVisible());
}

TEST_F(AimTest, TheCrosshairSitsOnTheTargetPulsesAndHidesWhenItDies) {
    AutoAim* aim = makeAim(false);
    eng::Sprite* crosshair = aim->getCrosshair();
    ASSERT_NE(crosshair, nullptr);
    EXPECT_EQ(crosshair->getParent(), layer);
    EXPECT_EQ(crosshair->getLocalZOrder(), AutoAim::CROSSHAIR_Z);
    EXPECT_EQ(aim->getCrosshairName(), "crosshair.png");

    StandInEnemy* enemy = enemyAt({300.f, 50.f});
    searchOnce(aim, {enemy});
    EXPECT_TRUE(crosshair->isVisible());
    EXPECT_EQ(crosshair->getPosition(), enemy->getRealPosition());
    // It follows the enemy between searches.
    enemy->moveTo(enemy->getRealPosition() + eng::Vec2(10.f, 0.f));
    aim->update(kDt, true, kGunY, player->getPhysic(), {enemy});
    EXPECT_EQ(crosshair->getPosition(), enemy->getRealPosition());

    // About 0.5 to 2.5, at 10 a second (a frame's step past a turn at most).
    float lowest = 10.f, highest = 0.f;
    float last = aim->getCrosshairScale();
    for (int i = 0; i < 120; ++i) {
        aim->update(kDt, true, kGunY, player->getPhysic(), {enemy});
        const float scale = aim->getCrosshairScale();
        EXPECT_NEAR(std::fabs(scale - last), 10.f * kDt, 1e-4f);
        EXPECT_FLOAT_EQ(crosshair->getScale(), scale);
        last = scale;
        lowest = std::min(lowest, scale);
        highest = std::max(highest, scale);
    }
    EXPECT_LE(lowest, 0.5f);
    EXPECT_GE(lowest, 0.5f - 10.f * kDt);
    EXPECT_GE(highest, 2.5f);
    EXPECT_LE(highest, 2.5f + 10.f * kDt);

    enemy->kill();
    aim->update(kDt, true, kGunY, player->getPhysic(), {enemy});
    EXPECT_FALSE(crosshair->isVisible());
    EXPECT_FALSE(aim->hasTarget());

    aim->reset();
    EXPECT_EQ(aim->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(aim->getCrosshairScale(), 1.f);
    EXPECT_EQ(aim->getSearchCounter(), 0);
}

TEST_F(AimTest, AMissingCrosshairFrameIsLoggedAndTheAimWorksWithoutOne) {
    std::vector<std::string> logs;
    eng::setLogSink([&](const std::string& line) { logs.push_back(line); }, true);
    AutoAim* aim = makeAim(false);
    aim->setCrosshair("no_such_crosshair.png");
    EXPECT_EQ(aim->getCrosshair(), nullptr);
    bool named = false;
    for (const std::string& line : logs) named = named || line.find("no_such_crosshair.png") != std::string::npos;
    EXPECT_TRUE(named);
    StandInEnemy* enemy = enemyAt({300.f, 0.f});
    searchOnce(aim, {enemy});
    EXPECT_EQ(aim->getTarget(), enemy);
    aim->setDefaultCrosshair();
    EXPECT_NE(aim->getCrosshair(), nullptr);
}

// The launcher lobs at a target farther than 400 pixels by aiming 120 pixels above it. Only
// the target's own distance counts: not that of another enemy looked at after it, and with
// no target the point ahead stays at muzzle height.
TEST_F(AimTest, TheGrenadeLauncherLobsAtAFarTargetOnly) {
    StandInEnemy* near = enemyAt({300.f, 0.f});
    StandInEnemy* far = enemyAt({600.f, 100.f});
    StandInEnemy* farBehind = enemyAt({-600.f, 0.f});
    const eng::Vec2 ahead(body().x + 400.f, body().y + kGunY);
    const struct {
        const char* what;
        std::vector<Ennemy*> list;
        eng::Vec2 aimed;
    } cases[] = {
        {"a near target", {near}, near->getRealPosition()},
        {"a far target", {far}, far->getRealPosition() + eng::Vec2(0.f, 120.f)},
        {"a near target, a farther one looked at last", {near, far}, near->getRealPosition()},
        {"no target, a far enemy behind", {farBehind}, ahead},
        {"a near target, a far enemy behind looked at last", {near, farBehind}, near->getRealPosition()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AutoAim* aim = makeLauncherAim();
        EXPECT_FALSE(aim->hasSpread());
        searchOnce(aim, c.list);
        EXPECT_EQ(aim->getTargetPos(), c.aimed);
        EXPECT_NEAR(aim->getShootAngle(), std::atan2(c.aimed.x - body().x, c.aimed.y - (body().y + kGunY)), 1e-5);
    }
}

}  // namespace
