// Bursts, their timing and aim, and what a pattern does with bad values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PatternSupport.h"
#include "enemies/MultipleShootPattern.h"

using enemiestest::FakeShooter;
using enemiestest::LogCapture;
using enemiestest::Shot;

namespace {

constexpr float kPi = 3.14159265f;
const eng::Vec2 kGun(100.f, 50.f);
// Soldiers aim level: the target point has the gun's height.
const eng::Vec2 kLevelTarget(400.f, 50.f);

std::vector<ShootDescriptor> bursts(std::initializer_list<std::pair<int, int>> countAndType) {
    std::vector<ShootDescriptor> list;
    for (const auto& ct : countAndType) {
        ShootDescriptor d;
        d.count = ct.first;
        d.type = ct.second;
        list.push_back(d);
    }
    return list;
}

/// The unit direction of a shooting angle: (sin a, cos a).
eng::Vec2 direction(float angle) { return {std::sin(angle), std::cos(angle)}; }

}  // namespace

TEST(MultipleShootPattern, BurstsCycleWithTheirTimingAimAndProjectile) {
    MultipleShootPattern pattern(7, bursts({{3, 0}, {1, 2}}));
    FakeShooter soldier(0.5f);
    pattern.init(nullptr, &soldier, "shoot_gun");

    // First decision: three level bullets at 0, 0.1 and 0.2 s (within a frame).
    pattern.shoot(kGun, kLevelTarget, 25.f);
    ASSERT_EQ(1u, soldier.shots.size());  // the first shot leaves at once
    soldier.run(pattern, 0.55f);  // past the gun's rate
    ASSERT_EQ(3u, soldier.shots.size());
    for (int i = 0; i < 3; ++i) {
        const Shot& s = soldier.shots[static_cast<size_t>(i)];
        EXPECT_NEAR(0.1f * static_cast<float>(i), s.time, 0.011f) << i;
        EXPECT_NEAR(kPi / 2.f, s.angle, 1e-5f) << i;  // level, to the right
        EXPECT_EQ(ShootPatternShooter::PROJECTILE_STANDARD, s.projectile) << i;
        EXPECT_EQ(kGun, s.from) << i;
        EXPECT_FLOAT_EQ(25.f, s.force) << i;
    }
    EXPECT_EQ(std::vector<std::string>(3, "shoot_gun"), soldier.animations);
    EXPECT_EQ(0, pattern.getShotsLeft());

    // Second: one grenade, lobbed upwards at atan2(dx, 100).
    ASSERT_FALSE(pattern.isShooting());
    pattern.shoot(kGun, kLevelTarget, 18.f);
    soldier.run(pattern, 0.6f);
    ASSERT_EQ(4u, soldier.shots.size());
    EXPECT_EQ(ShootPatternShooter::PROJECTILE_HAND_GRENADE, soldier.shots[3].projectile);
    EXPECT_NEAR(std::atan2(300.f, 100.f), soldier.shots[3].angle, 1e-5f);
    EXPECT_GT(direction(soldier.shots[3].angle).y, 0.f);

    // Third: the first burst again.
    pattern.shoot(kGun, kLevelTarget, 25.f);
    soldier.run(pattern, 0.3f);
    ASSERT_EQ(7u, soldier.shots.size());
    for (size_t i = 4; i < 7; ++i) EXPECT_EQ(ShootPatternShooter::PROJECTILE_STANDARD, soldier.shots[i].projectile);
}

TEST(MultipleShootPattern, BusyForTheGunRateFromTheStartOfABurst) {
    // A burst of 0.1 s does not let a 2 s gun start the next one sooner.
    MultipleShootPattern pattern(1, bursts({{2, 0}}));
    FakeShooter soldier(2.f);
    pattern.init(nullptr, &soldier, "shoot_kalash");
    EXPECT_FALSE(pattern.isShooting());
    pattern.shoot(kGun, kLevelTarget, 30.f);
    EXPECT_TRUE(pattern.isShooting());
    soldier.run(pattern, 1.95f);
    EXPECT_EQ(2u, soldier.shots.size());
    EXPECT_TRUE(pattern.isShooting());
    soldier.run(pattern, 0.1f);
    EXPECT_FALSE(pattern.isShooting());
}

TEST(MultipleShootPattern, LateShotsDoNotDelayTheRestOfTheBurst) {
    // Frames of 0.045 s: each shot leaves at the first frame at or after its
    // time (0.1, 0.2, 0.3 s), not three frames after the one before.
    MultipleShootPattern pattern(12, bursts({{4, 0}}));
    FakeShooter soldier(1.f);
    pattern.init(nullptr, &soldier, "shoot_gun");
    pattern.shoot(kGun, kLevelTarget, 25.f);
    soldier.run(pattern, 0.6f, 0.045f);
    ASSERT_EQ(4u, soldier.shots.size());
    const float expected[] = {0.f, 0.135f, 0.225f, 0.315f};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(expected[i], soldier.shots[i].time, 1e-3f) << i;
}

// Angles go from straight up towards the right, and (sin a, cos a) must point
// from the gun at the aim point: the target, or 100 pixels above it for types
// 1 and 2. A target above the gun is aimed upwards, one below downwards.
TEST(MultipleShootPattern, AimPointsAtTheTargetAboveAndBelow) {
    struct Case {
        const char* name;
        eng::Vec2 target;  // relative to the gun
        int type;
        eng::Vec2 aimPoint;  // relative to the gun
    };
    const Case cases[] = {
        {"level right", {300.f, 0.f}, 0, {300.f, 0.f}},
        {"level left", {-300.f, 0.f}, 0, {-300.f, 0.f}},
        {"above right", {200.f, 200.f}, 0, {200.f, 200.f}},
        {"below right", {200.f, -200.f}, 0, {200.f, -200.f}},
        {"above left", {-200.f, 120.f}, 0, {-200.f, 120.f}},
        {"below left", {-200.f, -120.f}, 0, {-200.f, -120.f}},
        {"straight above", {0.f, 80.f}, 0, {0.f, 80.f}},
        {"raised, level", {300.f, 0.f}, 1, {300.f, 100.f}},
        {"raised, above", {300.f, 60.f}, 1, {300.f, 160.f}},
        {"raised, far below", {300.f, -250.f}, 1, {300.f, -150.f}},
        {"grenade, level", {300.f, 0.f}, 2, {300.f, 100.f}},
        {"grenade, below", {-150.f, -400.f}, 2, {-150.f, -300.f}},
        {"unknown type aims as 0", {200.f, 200.f}, 9, {200.f, 200.f}},
        {"negative type aims as 0", {200.f, -200.f}, -1, {200.f, -200.f}},
    };
    for (const Case& c : cases) {
        const float angle = MultipleShootPattern::aimAngle(kGun, kGun + c.target, c.type);
        const eng::Vec2 want = c.aimPoint.getNormalized();
        const eng::Vec2 got = direction(angle);
        EXPECT_NEAR(want.x, got.x, 1e-5f) << c.name;
        EXPECT_NEAR(want.y, got.y, 1e-5f) << c.name;
    }

    // Fired through the pattern too: the shots climb to a target above and
    // drop to one below.
    MultipleShootPattern pattern(2, bursts({{1, 0}}));
    FakeShooter soldier(0.1f);
    pattern.init(nullptr, &soldier, "shoot_gun");
    pattern.shoot(kGun, kGun + eng::Vec2(200.f, 200.f), 25.f);
    soldier.run(pattern, 0.2f);
    pattern.shoot(kGun, kGun + eng::Vec2(200.f, -200.f), 25.f);
    ASSERT_EQ(2u, soldier.shots.size());
    EXPECT_NEAR(kPi / 4.f, soldier.shots[0].angle, 1e-5f);
    EXPECT_NEAR(3.f * kPi / 4.f, soldier.shots[1].angle, 1e-5f);
}

TEST(MultipleShootPattern, ProjectileOfEachAimType) {
    EXPECT_EQ(ShootPatternShooter::PROJECTILE_STANDARD, MultipleShootPattern::projectileOf(0));
    EXPECT_EQ(ShootPatternShooter::PROJECTILE_STANDARD, MultipleShootPattern::projectileOf(1));
    EXPECT_EQ(ShootPatternShooter::PROJECTILE_HAND_GRENADE, MultipleShootPattern::projectileOf(2));
    EXPECT_EQ(ShootPatternShooter::PROJECTILE_STANDARD, MultipleShootPattern::projectileOf(3));
    EXPECT_EQ(ShootPatternShooter::PROJECTILE_STANDARD, MultipleShootPattern::projectileOf(-2));
}

TEST(MultipleShootPattern, CountsBelowOneFireTheirImmediateShotOnly) {
    for (int count : {0, -3}) {
        MultipleShootPattern pattern(3, bursts({{count, 0}, {2, 1}}));
        FakeShooter soldier(0.2f);
        pattern.init(nullptr, &soldier, "shoot_gun");
        pattern.shoot(kGun, kLevelTarget, 25.f);
        soldier.run(pattern, 0.5f);
        EXPECT_EQ(1u, soldier.shots.size()) << count;
        // The next decision plays the next burst as usual.
        pattern.shoot(kGun, kLevelTarget, 25.f);
        soldier.run(pattern, 0.5f);
        EXPECT_EQ(3u, soldier.shots.size()) << count;
    }
}

TEST(MultipleShootPattern, RefusedShotsPlayNoAnimationAndTheBurstGoesOn) {
    MultipleShootPattern pattern(4, bursts({{3, 0}}));
    FakeShooter soldier(1.f);
    soldier.gunFires = false;  // no projectile free, or no ammunition
    pattern.init(nullptr, &soldier, "shoot_gun");
    pattern.shoot(kGun, kLevelTarget, 25.f);
    soldier.run(pattern, 0.15f);
    soldier.gunFires = true;
    soldier.run(pattern, 0.1f);
    EXPECT_EQ(3u, soldier.shots.size());       // three tries, as timed
    EXPECT_EQ(1u, soldier.animations.size());  // only the one that left
    EXPECT_TRUE(pattern.isShooting());
}

TEST(MultipleShootPattern, InitStartsAgainAtTheFirstBurstWithTheNewSoldier) {
    MultipleShootPattern pattern(5, bursts({{3, 0}, {1, 2}}));
    FakeShooter first(0.05f), second(0.05f);
    pattern.init(nullptr, &first, "shoot_gun");
    pattern.shoot(kGun, kLevelTarget, 25.f);  // burst 0 starts, two shots still due
    EXPECT_EQ(1, pattern.getNextBurstIndex());

    pattern.init(nullptr, &second, "shoot_kalash");
    EXPECT_FALSE(pattern.isShooting());
    EXPECT_EQ(0, pattern.getShotsLeft());
    second.run(pattern, 0.5f);
    EXPECT_TRUE(second.shots.empty());  // the old burst does not go on
    pattern.shoot(kGun, kLevelTarget, 30.f);
    second.run(pattern, 0.3f);
    ASSERT_EQ(3u, second.shots.size());
    EXPECT_EQ(ShootPatternShooter::PROJECTILE_STANDARD, second.shots[0].projectile);
    EXPECT_EQ(std::vector<std::string>(3, "shoot_kalash"), second.animations);
    EXPECT_EQ(1u, first.shots.size());
}

TEST(MultipleShootPattern, GunRatesNotAboveZeroGiveNoBusyTimeAndOneLogLine) {
    for (float rate : {0.f, -1.5f, std::numeric_limits<float>::quiet_NaN()}) {
        LogCapture log;
        MultipleShootPattern pattern(6, bursts({{1, 0}}));
        FakeShooter soldier(rate);
        pattern.init(nullptr, &soldier, "shoot_laser");
        for (int i = 0; i < 3; ++i) {
            pattern.shoot(kGun, kLevelTarget, 25.f);
            EXPECT_FALSE(pattern.isShooting()) << rate;
            soldier.run(pattern, 0.1f);
        }
        EXPECT_EQ(3u, soldier.shots.size()) << rate;
        EXPECT_EQ(1, log.count({"shoot pattern 6", "shoot_laser", "gun rate"})) << rate;
    }
}

TEST(MultipleShootPattern, WithoutShooterOrBurstsNothingFires) {
    MultipleShootPattern lonely(8, bursts({{3, 0}}));
    lonely.init(nullptr, nullptr, "shoot_gun");
    lonely.shoot(kGun, kLevelTarget, 25.f);
    lonely.update(0.2f);
    EXPECT_FALSE(lonely.isShooting());

    MultipleShootPattern empty(9, {});
    FakeShooter soldier(1.f);
    empty.init(nullptr, &soldier, "shoot_gun");
    empty.shoot(kGun, kLevelTarget, 25.f);
    soldier.run(empty, 0.5f);
    EXPECT_TRUE(soldier.shots.empty());
    EXPECT_FALSE(empty.isShooting());
}

TEST(ShootPattern, BaseIsBusyForTheRateAndFiresNothing) {
    ShootPattern pattern(11);
    FakeShooter soldier(0.3f);
    pattern.init(nullptr, &soldier, "shoot_gun");
    pattern.shoot(kGun, kLevelTarget, 25.f);
    EXPECT_TRUE(pattern.isShooting());
    soldier.run(pattern, 0.25f);
    EXPECT_TRUE(pattern.isShooting());
    soldier.run(pattern, 0.1f);
    EXPECT_FALSE(pattern.isShooting());
    EXPECT_TRUE(soldier.shots.empty());
    EXPECT_TRUE(soldier.animations.empty());
}
