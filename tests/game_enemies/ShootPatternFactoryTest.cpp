// Lending and taking back patterns, bad pattern data, the shipped patterns,
// and no allocation while soldiers borrow, fire and give back.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../game_world/AllocCounting.h"
#include "PatternSupport.h"
#include "data/Gamedata.h"
#include "data/ObjectsData.h"
#include "enemies/MultipleShootPattern.h"
#include "enemies/ShootPatternFactory.h"
#include "io/FileUtils.h"

using worldtest::AllocGate;
using enemiestest::FakeShooter;
using enemiestest::LogCapture;
using enemiestest::patternsFromJson;

namespace {

const eng::Vec2 kGun(0.f, 0.f);
const eng::Vec2 kTarget(300.f, 0.f);

// The two bursts of id 1 differ in count and projectile, so a test can tell a restart from a
// continuation by the shots alone. Id 2 is there to show that work on one id leaves the other
// untouched.
const char* const kPatterns = R"({
    "1": [{"count": 3, "type": 0}, {"count": 1, "type": 2}],
    "2": [{"count": 2, "type": 1}]
})";

}  // namespace

TEST(ShootPatternFactory, TenSoldiersOnOneIdThenAllFreeForReuse) {
    const ShootPatternData data = patternsFromJson(kPatterns);
    ShootPatternFactory factory(&data);
    // One pattern per usable id is built with the factory, before anyone asks for it.
    EXPECT_EQ(1, factory.getBuiltCount(1));
    EXPECT_EQ(1, factory.getFreeCount(1));

    FakeShooter soldiers[10];
    ShootPattern* lent[10];
    std::set<ShootPattern*> distinct;
    // The first loan takes the pattern already built and the other nine find none free, so each
    // adds one: ten built, none free.
    for (int i = 0; i < 10; ++i) {
        lent[i] = factory.getPattern(1, nullptr, &soldiers[i], "shoot_gun");
        ASSERT_NE(nullptr, lent[i]);
        EXPECT_EQ(&soldiers[i], lent[i]->getShooter());
        // A pattern lent to two soldiers at once would collapse into one entry and leave the set
        // smaller than ten.
        distinct.insert(lent[i]);
    }
    EXPECT_EQ(10u, distinct.size());
    EXPECT_EQ(10, factory.getBuiltCount(1));
    EXPECT_EQ(0, factory.getFreeCount(1));

    // Given back in another order: lent again first back first out, none built.
    for (int i = 9; i >= 0; --i) factory.setPatternAvaialble(1, lent[i]);
    EXPECT_EQ(10, factory.getFreeCount(1));
    // The free patterns form a queue. lent[9] went back first and must come out first; a stack
    // would hand out lent[0] instead.
    for (int i = 9; i >= 0; --i) EXPECT_EQ(lent[i], factory.getPattern(1, nullptr, &soldiers[0], "shoot_gun"));
    EXPECT_EQ(10, factory.getBuiltCount(1));
    // The other id kept its own.
    EXPECT_EQ(1, factory.getFreeCount(2));
}

TEST(ShootPatternFactory, GivenBackAndLentAgainStartsAtItsFirstBurstWithTheNewSoldier) {
    const ShootPatternData data = patternsFromJson(kPatterns);
    ShootPatternFactory factory(&data);
    FakeShooter first(0.05f), second(0.05f);
    int target = 0;  // any node stands for the target: the pattern only keeps it
    // The pointer is only compared, never followed. A pattern that read its target here would need
    // a real node.
    auto* node = reinterpret_cast<eng::Node*>(&target);

    ShootPattern* pattern = factory.getPattern(1, nullptr, &first, "shoot_gun");
    pattern->shoot(kGun, kTarget, 25.f);  // burst 0 (three bullets) starts
    // 0.3 s covers the bullets at 0, 0.1 and 0.2 s and the 0.05 s gun rate, so the pattern is idle
    // again and the next shoot() takes burst 1.
    first.run(*pattern, 0.3f);
    pattern->shoot(kGun, kTarget, 25.f);  // burst 1 (the grenade)
    // No time has passed since the grenade left, so the pattern goes back while still busy. The
    // idle check after the next loan depends on that.
    factory.setPatternAvaialble(1, pattern);

    ASSERT_EQ(pattern, factory.getPattern(1, node, &second, "shoot_kalash"));
    EXPECT_EQ(node, pattern->getTarget());
    EXPECT_EQ("shoot_kalash", pattern->getAnimationName());
    EXPECT_FALSE(pattern->isShooting());
    pattern->shoot(kGun, kTarget, 30.f);
    second.run(*pattern, 0.3f);
    ASSERT_EQ(3u, second.shots.size());  // burst 0 again, not the grenade
    for (const auto& shot : second.shots) {
        EXPECT_EQ(ShootPatternShooter::PROJECTILE_STANDARD, shot.projectile);
        EXPECT_FLOAT_EQ(30.f, shot.force);
    }
    // Three bullets and the grenade. A fifth shot would mean the pattern still fired through its
    // former soldier.
    EXPECT_EQ(4u, first.shots.size());
}

TEST(ShootPatternFactory, MissingOrEmptyPatternsLendNothingLoggedOncePerId) {
    const ShootPatternData data = patternsFromJson(R"({"0": [], "1": [{"count": 1}], "4": {"count": 2}})");
    // Capture starts after the data is read and before the factory is built, so lines logged while
    // building count towards the one allowed per id.
    LogCapture log;
    ShootPatternFactory factory(&data);
    FakeShooter soldier;
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(nullptr, factory.getPattern(0, nullptr, &soldier, "shoot_gun"));   // empty list
        EXPECT_EQ(nullptr, factory.getPattern(4, nullptr, &soldier, "shoot_gun"));   // not an array: empty
        EXPECT_EQ(nullptr, factory.getPattern(42, nullptr, &soldier, "shoot_gun"));  // not in the data
    }
    EXPECT_NE(nullptr, factory.getPattern(1, nullptr, &soldier, "shoot_gun"));
    // The space after the number matters: without it, "shoot pattern 4" would also match the line
    // for id 42.
    EXPECT_EQ(1, log.count({"shoot pattern 0 ", "no bursts"}));
    EXPECT_EQ(1, log.count({"shoot pattern 4 ", "no bursts"}));
    EXPECT_EQ(1, log.count({"shoot pattern 42 ", "not in the game data"}));
    EXPECT_EQ(0, factory.getBuiltCount(0));

    LogCapture noData;
    ShootPatternFactory none(nullptr);
    EXPECT_EQ(nullptr, none.getPattern(1, nullptr, &soldier, "shoot_gun"));
    EXPECT_EQ(1, noData.count({"game data has no \"shootPatterns\""}));
}

TEST(ShootPatternFactory, BadBurstsAreLoggedOnceAndFireTheirDefault) {
    // Capture starts before the data is read here, so a complaint is held whether reading or
    // building logs it.
    LogCapture log;
    const ShootPatternData data = patternsFromJson(R"({
        "5": [{"count": 0, "type": 0}, {"count": -2, "type": 1}, {"type": 0}, {"count": 2, "type": 7}]})");
    ShootPatternFactory factory(&data);
    EXPECT_EQ(1, log.count({"shootPatterns \"5\" burst 0", "count 0"}));
    EXPECT_EQ(1, log.count({"shootPatterns \"5\" burst 1", "count -2"}));
    EXPECT_EQ(1, log.count({"shootPatterns \"5\" burst 2", "count 0"}));  // "count" missing
    EXPECT_EQ(1, log.count({"shootPatterns \"5\" burst 3", "type 7"}));
    const size_t logged = log.lines.size();

    FakeShooter soldier(0.05f);
    ShootPattern* pattern = factory.getPattern(5, nullptr, &soldier, "shoot_gun");
    ASSERT_NE(nullptr, pattern);
    // One decision per burst. Each run outlasts the burst and the gun rate, so the next shoot()
    // finds the pattern idle. The shots add up as 1 + 1 + 1 + 2 = 5, which puts the unknown type
    // at indexes 3 and 4.
    for (int burst = 0; burst < 4; ++burst) {
        pattern->shoot(kGun, kTarget, 25.f);
        soldier.run(*pattern, 0.3f);
    }
    // One shot for each count below 1, then two level bullets for the unknown type.
    ASSERT_EQ(5u, soldier.shots.size());
    for (size_t i = 3; i < 5; ++i) {
        EXPECT_EQ(ShootPatternShooter::PROJECTILE_STANDARD, soldier.shots[i].projectile);
        // The level target tells the aims apart: type 0 gives pi/2, about 1.571, while types 1 and
        // 2 aim 100 higher, at atan2(300, 100), about 1.249.
        EXPECT_NEAR(MultipleShootPattern::aimAngle(kGun, kTarget, 0), soldier.shots[i].angle, 1e-6f);
    }
    EXPECT_EQ(logged, log.lines.size());  // nothing more while firing
}

TEST(ShootPatternFactory, GivingBackIgnoresNullTwiceAndForeignPatterns) {
    const ShootPatternData data = patternsFromJson(kPatterns);
    ShootPatternFactory factory(&data);
    FakeShooter soldier;
    ShootPattern* one = factory.getPattern(1, nullptr, &soldier, "shoot_gun");
    ShootPattern* two = factory.getPattern(2, nullptr, &soldier, "shoot_gun");
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);

    LogCapture log;
    factory.setPatternAvaialble(1, nullptr);
    EXPECT_TRUE(log.lines.empty());
    factory.setPatternAvaialble(1, one);
    factory.setPatternAvaialble(1, one);
    // A second entry for the same pattern would let two soldiers borrow it at once, each resetting
    // the other's burst.
    EXPECT_EQ(1, factory.getFreeCount(1));
    EXPECT_EQ(1, log.count({"given back twice"}));

    // Given back under the wrong id, it still goes to its own.
    factory.setPatternAvaialble(1, two);
    EXPECT_EQ(1, factory.getFreeCount(1));
    EXPECT_EQ(1, factory.getFreeCount(2));
    EXPECT_EQ(two, factory.getPattern(2, nullptr, &soldier, "shoot_gun"));

    // It carries the valid id 1, so the factory has to know its patterns by object, not by id. It
    // also lives on the stack: a factory that kept it would hold a dangling pointer.
    MultipleShootPattern stranger(1, {});
    factory.setPatternAvaialble(1, &stranger);
    EXPECT_EQ(1, factory.getFreeCount(1));
    EXPECT_EQ(1, log.count({"not lent by this factory"}));
}

TEST(ShootPatternFactory, ShippedPatternsServeEverySoldierWithoutComplaint) {
    std::string text;
    ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", text));
    Gamedata* gamedata = Gamedata::getInstance();
    gamedata->initFromText(text);
    ASSERT_NE(nullptr, gamedata->getShootPatternData());
    ASSERT_NE(nullptr, gamedata->getEnnemisData());

    LogCapture log;
    ShootPatternFactory factory(gamedata->getShootPatternData());
    int soldiers = 0;
    for (const auto& entry : *gamedata->getEnnemisData()) {
        // The cast is unchecked and relies on every entry of this table being an EnnemiData.
        const auto* enemy = static_cast<const EnnemiData*>(entry.second);
        if (enemy->getType() != 1) continue;  // only human soldiers fire through patterns
        ++soldiers;
        FakeShooter soldier(enemy->getGunRate());
        ShootPattern* pattern =
            factory.getPattern(enemy->getShootPatternType(), nullptr, &soldier, "shoot_" + enemy->getWeapon());
        ASSERT_NE(nullptr, pattern) << entry.first;
        pattern->shoot(kGun, kTarget, static_cast<float>(enemy->getBulletForce()));
        // No time is run, so this needs a gun rate above zero in the data; the first shot leaves
        // within shoot() itself.
        EXPECT_TRUE(pattern->isShooting()) << entry.first;
        EXPECT_EQ(1u, soldier.shots.size()) << entry.first;
        // The soldier dies at the end of this pass while the pattern may still point to it. That
        // holds only because nothing updates the pattern before the next loan gives it a new
        // shooter.
        factory.setPatternAvaialble(enemy->getShootPatternType(), pattern);
    }
    // Without this, data with no human soldiers would pass having checked nothing.
    EXPECT_GT(soldiers, 0);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(ShootPatternFactory, LendingFiringAndGivingBackAllocateNothing) {
    const ShootPatternData data = patternsFromJson(kPatterns);
    ShootPatternFactory factory(&data, 8);  // as many as soldiers can be out at once
    FakeShooter soldiers[8];
    ShootPattern* lent[8] = {};
    // A name past every library's short-string room (15 characters here, 10 in the browser's):
    // lending copies it into the pattern, which must have the room for it already.
    const std::string animation = "shoot_" + std::string(30, 'w');
    // Keeping the long names would allocate inside the fake soldier and be counted against the
    // patterns.
    for (FakeShooter& s : soldiers) s.keepNames = false;
    uint64_t allocations = 0;
    {
        // Everything that may allocate is set up before the gate. The block holds no test macros,
        // and the count is read before the gate goes away.
        AllocGate gate;
        for (int placement = 0; placement < 20; ++placement) {
            // Even placements use id 1 and odd ones id 2, so both pools are drained to zero and
            // refilled ten times.
            const int id = 1 + placement % 2;
            for (int i = 0; i < 8; ++i) lent[i] = factory.getPattern(id, nullptr, &soldiers[i], animation);
            for (int frame = 0; frame < 120; ++frame) {
                for (int i = 0; i < 8; ++i) {
                    if (lent[i] == nullptr) continue;
                    if (!lent[i]->isShooting()) lent[i]->shoot(kGun, kTarget, 25.f);
                    lent[i]->update(1.f / 60.f);
                }
            }
            for (int i = 0; i < 8; ++i) factory.setPatternAvaialble(id, lent[i]);
            // clear() keeps the room reserved by the constructor, so the few shots of each
            // two-second placement never make the vector grow.
            for (FakeShooter& s : soldiers) {
                s.shots.clear();
                s.animations.clear();
            }
        }
        allocations = gate.count();
    }
    EXPECT_EQ(0u, allocations);
    EXPECT_EQ(8, factory.getBuiltCount(1));
    EXPECT_EQ(8, factory.getBuiltCount(2));
    // These are the id 2 patterns of the last placement. They have been given back, but the
    // factory still owns them, so the pointers stay valid and the name from that loan can be read.
    for (int i = 0; i < 8; ++i) ASSERT_NE(nullptr, lent[i]);
    // Shows that shots really left; a loop that fired nothing would also allocate nothing.
    EXPECT_GT(soldiers[0].animationsPlayed, 0);
    EXPECT_EQ(animation, lent[0]->getAnimationName());
}
