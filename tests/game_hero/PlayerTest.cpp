// The hero as a moving body: body, jumps, landing, climbing, the demo run,
// death by falling, the landing explosion.
#include <cmath>

#include "HeroFixture.h"
#include "SkeletonNode.h"
#include "actions/Actions.h"
#include "data/PlayerData.h"
#include "data/WeaponDescriptor.h"
#include "effects/MovieClip.h"
#include "events/Listener.h"
#include "physics/ExplosiveSensor.h"
#include "physics/FixtureUserData.h"

using namespace herotest;

namespace {

// Holds copies of the values, not pointers into Box2D, so a snapshot can still be compared after
// the body has dropped the fixture.
struct FixtureInfo {
    int id;
    float radius;  // metres
    b2Vec2 centre;
    // Box2D lets two fixtures touch when each one's mask contains the other's category, so the
    // tests check both halves of the filter.
    uint16_t category, mask;
};

// Walks the linked list of the body. Box2D puts a new fixture at its head, so the order is not the
// order of creation and callers look fixtures up by id.
std::vector<FixtureInfo> fixturesOf(PhysicNode* node) {
    std::vector<FixtureInfo> out;
    for (b2Fixture* f = node->getBody()->GetFixtureList(); f; f = f->GetNext()) {
        // The cast is unchecked: each fixture on the hero's body has to be a circle, the landing
        // blast included.
        auto* circle = static_cast<b2CircleShape*>(f->GetShape());
        FixtureUserData* data = FixtureUserData::of(f);
        // A fixture without user data is kept with id -1, so it still counts when a test checks
        // the number of fixtures.
        out.push_back({data ? data->fixtureId : -1, circle->m_radius, circle->m_p, f->GetFilterData().categoryBits,
                       f->GetFilterData().maskBits});
    }
    return out;
}

// Returns the first match as a pointer into the caller's vector, so that vector must be a named
// local that outlives the pointer. Null means no such fixture, which the landing test uses to show
// that the blast is gone.
const FixtureInfo* find(const std::vector<FixtureInfo>& all, int id) {
    for (const auto& f : all)
        if (f.id == id) return &f;
    return nullptr;
}

// Counts the events of one type during its own lifetime. Create it right before the step under
// test, so that events from the set-up do not count.
class EventCounter : public Listener {
public:
    explicit EventCounter(BaseEvent::EVENT_TYPE type) : Listener(type) {}
    void notify(BaseEvent&) override { ++count; }
    int count = 0;
};

}  // namespace

TEST_F(HeroTest, BodyHasThreeCirclesWithThePlayersFilterAfterReset) {
    buildHero();
    auto all = fixturesOf(player->getPhysic());
    ASSERT_EQ(all.size(), 3u);
    const FixtureInfo* main = find(all, 0);
    const FixtureInfo* front = find(all, Player::FRONT_FIXTURE);
    const FixtureInfo* head = find(all, Player::HEAD_FIXTURE);
    // Fatal on purpose, because the three pointers are dereferenced below.
    ASSERT_TRUE(main && front && head);
    // 45 pixels across at 32 pixels per metre: the radius is 22.5 / 32 = 0.703 m.
    EXPECT_NEAR(main->radius, 45.f / 64.f, 1e-5);
    // 35 pixels: 35 / 32 = 1 whole metre across, so 0.5 m, not 0.547.
    EXPECT_FLOAT_EQ(front->radius, 0.5f);
    EXPECT_FLOAT_EQ(head->radius, 0.5f);
    // Offsets from the body's centre keep their fraction, unlike the radii: 20 pixels ahead is
    // 0.625 m and 35 pixels up is 1.094 m.
    EXPECT_FLOAT_EQ(front->centre.x, 20.f / 32.f);
    EXPECT_FLOAT_EQ(head->centre.y, 35.f / 32.f);
    for (const auto& f : all) {
        EXPECT_EQ(f.category, Collider::COLLISION_PLAYER) << f.id;
        EXPECT_EQ(f.mask, Collider::MASK_PLAYER) << f.id;
    }
    EXPECT_EQ(player->getState(), Player::PLAYER_IDLE);
    EXPECT_EQ(player->getLife(), 3);
    EXPECT_FLOAT_EQ(player->getPositionY(), 1300.f);
    EXPECT_FLOAT_EQ(player->getPositionX(), eng::Director::getInstance()->getVisibleSize().width / 2.f);
    ASSERT_NE(player->getCurrentWeapon(), nullptr);
    EXPECT_EQ(player->getCurrentWeapon()->getName(), "gun");
}

// Covers both ways of being in the air without having jumped: still idle after the reset, and
// falling.
TEST_F(HeroTest, JumpRightAfterResetOrWhileFallingDoesNothing) {
    buildHero();
    // Just reset: dropping in, idle.
    player->startJump();
    EXPECT_EQ(player->getState(), Player::PLAYER_IDLE);
    EXPECT_FLOAT_EQ(player->getSpeedY(), 0.f);

    ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_FALLING; }, 60));
    EXPECT_EQ(player->getCurrentAnime(0), Player::ANIME_JUMP_DOWN);
    // No world step runs between this reading and the comparison, so even a small jump impulse
    // would show as a difference.
    const float vy = player->getSpeedY();
    player->startJump();
    EXPECT_EQ(player->getState(), Player::PLAYER_FALLING);
    EXPECT_FLOAT_EQ(player->getSpeedY(), vy);
}

TEST_F(HeroTest, LandingRunsAndAJumpFromTheGroundRisesAndLandsAgain) {
    buildHero();
    landOnGround();
    EXPECT_EQ(player->getCurrentAnime(0), "run_gun");
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_GT(player->getSpeedX(), 0.f);
    // Capped at 20 m/s by the update; this frame's push comes on top until the next one.
    const PlayerData* data = Gamedata::getInstance()->getPlayerData();
    // The running force acts as an impulse, which changes the speed by force / mass at once. The
    // bound is therefore the cap plus one such push, with a little room for rounding.
    EXPECT_LE(player->getSpeedX(), 20.f + data->getRunningForce() / player->getPhysic()->getBody()->GetMass() + 1e-3f);
    EXPECT_GT(player->getSpeedX(), 19.f);

    const float groundY = player->getPositionY();
    player->startJump();
    EXPECT_EQ(player->getState(), Player::PLAYER_JUMPING);
    EXPECT_EQ(player->getCurrentAnime(0), Player::ANIME_JUMP);
    float top = groundY;
    // The condition also records the highest point, as it sees the hero's position while the
    // frames pass. The limit of 240 frames is four seconds.
    bool landed = framesUntil(
        [&] {
            top = std::max(top, player->getPositionY());
            return player->getState() == Player::PLAYER_RUNNING;
        },
        240);
    EXPECT_TRUE(landed);
    // 64 pixels are 2 m, so a mere hop off the ground is not enough.
    EXPECT_GT(top, groundY + 64.f);
    EXPECT_GT(player->getTimeSinceJump(), Player::JUMP_GUARD_TIME);
}

// Contacts are fed in by hand through collided(), so that only the time since the jump decides
// whether they count as a landing.
TEST_F(HeroTest, LandingWithinPointThreeSecondsOfAJumpDoesNotRun) {
    buildHero();
    landOnGround();
    player->startJump();
    frame();
    // Still touching the ground right after the take-off.
    player->collided(0, &ground, 0);
    player->collided(Player::HEAD_FIXTURE, &ground, 0);
    EXPECT_EQ(player->getState(), Player::PLAYER_JUMPING);

    for (int i = 0; i < 20; ++i) frame();  // 0.35 s in the air
    ASSERT_GT(player->getTimeSinceJump(), Player::JUMP_GUARD_TIME);
    // The same contact as before is now accepted. It is the age of the jump that made the
    // difference, as 21 frames are 0.35 s against the guard's 0.3 s.
    player->collided(0, &ground, 0);
    EXPECT_EQ(player->getState(), Player::PLAYER_RUNNING);
}

// The same jump, once tapped and once held (the jump button repeats startJump on
// every move of the finger and releases late): the flights are identical.
TEST_F(HeroTest, HoldingTheJumpChangesNothing) {
    // Each flight gets a newly built hero and tears him down afterwards, so both start from the
    // same state and the input is the only difference.
    auto flight = [&](bool held) {
        buildHero();
        landOnGround();
        std::vector<eng::Vec2> path;
        player->startJump();
        for (int i = 0; i < 30; ++i) {
            // The tap is released after one frame; the held jump is released after 30 frames,
            // halfway through the recorded path.
            if (i == 1 && !held) player->endJump();
            if (held) player->startJump();
            frame();
            path.push_back(player->getPosition());
        }
        if (held) player->endJump();
        for (int i = 0; i < 30; ++i) {
            frame();
            path.push_back(player->getPosition());
        }
        destroyHero();
        return path;
    };
    const std::vector<eng::Vec2> tapped = flight(false);
    const std::vector<eng::Vec2> held = flight(true);
    // Fatal, because the loop below indexes both paths with the size of the first.
    ASSERT_EQ(tapped.size(), held.size());
    for (size_t i = 0; i < tapped.size(); ++i) {
        // Compared exactly, not within a tolerance: the same steps from the same start give the
        // same floats, so any difference comes from the button.
        EXPECT_EQ(tapped[i].x, held[i].x) << i;
        EXPECT_EQ(tapped[i].y, held[i].y) << i;
    }
}

// A wall 3 blocks high in the hero's way: with "autoClimb" on he climbs it
// frame by frame, with it off the wall is only an obstacle.
TEST_F(HeroTest, AutoClimbDecidesWhetherAWallIsClimbed) {
    for (bool autoClimb : {true, false}) {
        SCOPED_TRACE(autoClimb ? "autoClimb on" : "autoClimb off");
        // Loaded before the hero is built, so that he is built and run under this setting.
        loadData({{"autoClimb", autoClimb ? "1" : "0"}});
        buildHero();
        landOnGround(1000.f);
        const float standY = player->getPositionY();
        const float wallLeft = player->getPositionX() + 150.f;
        CountingCollider wall(Collider::COLLISION_GROUND);
        // Blocks are placed by their centre: 200 wide at wallLeft + 100 puts the left face at
        // wallLeft, and 192 high at 1000 + 96 makes it stand on the ground at 1000 and end at
        // 1192.
        addBlock(&wall, wallLeft + 100.f, 1000.f + 96.f, 200, 192);

        bool climbed = false;
        float highest = standY;
        for (int i = 0; i < 240; ++i) {
            frame();
            // Latched over the frames, because climbing can give way to idle within a single
            // update and the state at the end would not show it.
            climbed = climbed || player->getState() == Player::PLAYER_CLIMBING || player->isClimbing();
            highest = std::max(highest, player->getPositionY());
        }
        // Proves that he reached the wall in both passes. Without it the "off" pass would also
        // succeed if he had never got there.
        EXPECT_GT(wall.contacts, 0);
        if (autoClimb) {
            EXPECT_TRUE(climbed);
            EXPECT_GT(highest, standY + 192.f);  // over the top
            EXPECT_GT(player->getPositionX(), wallLeft);
        } else {
            EXPECT_FALSE(climbed);
            EXPECT_LT(highest, standY + 5.f);
            EXPECT_LT(player->getPositionX(), wallLeft);
            EXPECT_EQ(player->getState(), Player::PLAYER_RUNNING);
        }
        // The wall's collider is a local of this pass, so what was built around it is torn down
        // before it goes out of scope.
        destroyHero();
    }
}

// The contact only sets the climbing state; the push itself waits for the update, which also ends
// the state.
TEST_F(HeroTest, AClimbPushComesInTheNextUpdateThenIdle) {
    buildHero();
    landOnGround();
    player->collided(Player::FRONT_FIXTURE, &ground, 0);
    EXPECT_EQ(player->getState(), Player::PLAYER_CLIMBING);
    EXPECT_TRUE(player->isClimbing());
    const float vy = player->getSpeedY();
    // A bare update instead of a whole frame: no world step means no gravity and no new contacts,
    // so the gain in speed is the climb push alone.
    player->update(kDt);
    EXPECT_EQ(player->getState(), Player::PLAYER_IDLE);
    EXPECT_GT(player->getSpeedY(), vy + 1.f);
    EXPECT_FLOAT_EQ(player->getCurrentPush(), Gamedata::getInstance()->getPlayerData()->getClimbForce().x);
}

// A hit makes the hero blink until his invincibility runs out; a run that ends
// first (into a hole, blinking) must not hand the blink to the next run, whose
// reset clears the timer that would have stopped it.
TEST_F(HeroTest, ResetEndsTheBlinkOfAHitFromTheLastRun) {
    buildHero();
    eng::Node* skeleton = player->getSkeleton();
    // Stands in for the blink of a hit: an endless fade with a period of 0.3 s that does not stop
    // by itself.
    skeleton->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::FadeOut::create(0.15f), eng::FadeIn::create(0.15f)})));
    // Five frames are about 0.08 s, inside the first 0.15 s fade-out, so the opacity is partway
    // down.
    for (int i = 0; i < 5; ++i) eng::Director::getInstance()->mainLoop(kDt);
    ASSERT_LT(skeleton->getOpacity(), 255);  // blinking

    player->reset();
    EXPECT_EQ(skeleton->getOpacity(), 255);
    // Half a second is longer than one blink period. A reset that restored the opacity but left
    // the action running would pass the check above and fail here.
    for (int i = 0; i < 30; ++i) {
        eng::Director::getInstance()->mainLoop(kDt);
        player->update(kDt);
        EXPECT_EQ(skeleton->getOpacity(), 255) << i;
    }
}

TEST_F(HeroTest, FallingBelowMinusOneHundredEndsTheRunWithLivesLeft) {
    buildHero();
    ASSERT_EQ(player->getLife(), 3);
    // The two heights lie one pixel either side of the limit of -100. Only update() is called, so
    // no step moves him off them.
    player->getPhysic()->setPosition(640.f, -99.f);
    player->update(kDt);
    EXPECT_FALSE(player->isDead());
    EXPECT_EQ(player->getLife(), 3);
    player->getPhysic()->setPosition(640.f, -101.f);
    player->update(kDt);
    // The fall takes all three lives at once instead of one.
    EXPECT_EQ(player->getLife(), 0);
    EXPECT_TRUE(player->isDead());
}

TEST_F(HeroTest, KilledHeroIsDyingForSixtyFramesThenDead) {
    buildHero();
    landOnGround();
    EventCounter freezes(BaseEvent::FRAME_FREEZE);
    player->kill();
    EXPECT_EQ(freezes.count, 1);
    EXPECT_EQ(player->getState(), Player::PLAYER_DYING);
    EXPECT_EQ(player->getCurrentAnime(0), Player::ANIME_DEAD_BULLETS);
    // The filter must change on each of his circles, since one left with the old mask would go on
    // touching things as a living hero.
    for (b2Fixture* f = player->getPhysic()->getBody()->GetFixtureList(); f; f = f->GetNext())
        EXPECT_EQ(f->GetFilterData().maskBits, Collider::MASK_PLAYER_DYING);
    player->startJump();
    EXPECT_EQ(player->getState(), Player::PLAYER_DYING);
    int dyingFrames = 0;
    // The cap of 100 ends the loop if dying never does; the count below then fails instead of the
    // test hanging.
    while (player->isDying() && dyingFrames < 100) {
        EXPECT_FALSE(player->isDead());
        frame();
        ++dyingFrames;
    }
    // 60 frames are one second. Dying and dead exclude each other, and the second begins as the
    // first ends.
    EXPECT_EQ(dyingFrames, 60);
    EXPECT_TRUE(player->isDead());
    player->kill();  // already dying: no second death
    EXPECT_EQ(freezes.count, 1);
}

TEST_F(HeroTest, DemoRunHangsBobbingWhileMovingAtOneThousandPixelsPerSecond) {
    buildHero();
    player->setDemoMode(true);
    player->reset();
    EXPECT_TRUE(player->isDemoMode());
    EXPECT_EQ(player->getCurrentAnime(0), Player::ANIME_DEMO);
    // The block spans y 1275 to 1325, around the whole bobbing range, and reaches x = 2640, so
    // from 640 he flies inside it for about two seconds.
    addBlock(&ground, 640.f, 1300.f, 4000, 50);  // even ground right through him is ignored

    float lowest = 1e9f, highest = -1e9f;
    float lastX = player->getPositionX();
    for (int i = 0; i < 600; ++i) {
        frame();
        const float y = player->getPositionY();
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        // 1000 pixels per second are 16.67 pixels in each frame. The step is checked every time,
        // so a jerk that evens out later is still caught.
        EXPECT_NEAR(player->getPositionX() - lastX, 1000.f * kDt, 1e-2f) << i;
        lastX = player->getPositionX();
    }
    // Ten seconds of bobbing must reach exactly 10 pixels either side of the hanging height of
    // 1300, and never pass it.
    EXPECT_FLOAT_EQ(lowest, 1290.f);
    EXPECT_FLOAT_EQ(highest, 1310.f);
    EXPECT_EQ(player->getState(), Player::PLAYER_IDLE);
    EXPECT_EQ(ground.contacts, 0);
    // The demo does not use up the first landing; it stays due for the moment he drops.
    EXPECT_TRUE(player->isFirstLandingPending());
}

// Leaving the demo the hero drops; his first touch of the ground sets off the
// landing explosion once: a sensor of 3.5 m on his body for 8 frames, touching
// the ground on each of them.
TEST_F(HeroTest, FirstLandingAfterTheDemoExplodesOnce) {
    buildHero();
    player->setDemoMode(true);
    player->reset();
    for (int i = 0; i < 10; ++i) frame();
    EventCounter flashes(BaseEvent::WHITE_FLASH);
    player->setDemoMode(false);
    // Read before any frame has run: leaving the demo itself sends him forward and down.
    EXPECT_GT(player->getSpeedX(), 0.f);
    EXPECT_LT(player->getSpeedY(), 0.f);
    for (b2Fixture* f = player->getPhysic()->getBody()->GetFixtureList(); f; f = f->GetNext())
        EXPECT_EQ(f->GetFilterData().maskBits, Collider::MASK_PLAYER);

    // The top of this ground is at 900 + 100 = 1000 and it spans x -2000 to 6000, so he comes down
    // on it while still moving forward.
    addBlock(&ground, 2000.f, 900.f, 8000, 200);
    ExplosiveSensor* sensor = player->getFallSensor();
    // Stops at the first exploding frame, so the checks that follow see the blast while its
    // fixture is still on the body.
    ASSERT_TRUE(framesUntil([&] { return sensor->getState() == ExplosiveSensor::STATE_EXPLODING; }, 300));
    EXPECT_FALSE(player->isFirstLandingPending());
    EXPECT_EQ(flashes.count, 1);
    EXPECT_EQ(camera->getPendingShakes(), 1);
    EXPECT_TRUE(player->getLandingClip()->isVisible());
    const std::vector<FixtureInfo> during = fixturesOf(player->getPhysic());
    const FixtureInfo* blast = find(during, Collider::EXPLOSION_SENSOR_FIXTURE);
    ASSERT_NE(blast, nullptr);
    EXPECT_FLOAT_EQ(blast->radius, 3.5f);

    // Well past the 8 frames of the blast, and he is on the ground meanwhile, so a second
    // explosion would show in the counts below.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(ground.sensorContacts, 8);
    const std::vector<FixtureInfo> after = fixturesOf(player->getPhysic());
    EXPECT_EQ(find(after, Collider::EXPLOSION_SENSOR_FIXTURE), nullptr);
    EXPECT_EQ(flashes.count, 1);
    EXPECT_EQ(player->getState(), Player::PLAYER_RUNNING);
    EXPECT_TRUE(player->getPhysic()->isEnabled());  // the hero's body stays on
}

TEST_F(HeroTest, SavedSkinIsWornAndAnEmptyOneFallsBackToTheDataSkin) {
    buildHero();
    PlayerInfo* info = GameInfo::getInstance()->getPlayerInfo();
    // GameInfo is shared by the whole process, so the skin is put back at the end for the tests
    // that follow.
    const std::string saved = info->getCurrentSkin();
    info->setCurrentSkin("robocop");  // SKIN_CHANGED
    EXPECT_EQ(player->getSkeleton()->getSkinName(), "robocop");
    info->setCurrentSkin("");
    player->reset();
    EXPECT_EQ(player->getSkeleton()->getSkinName(), "sprinta");
    info->setCurrentSkin(saved);
}

// The expected ids follow the remainder of r by 4: 0 and 1 give 1, 2 gives 2 and 3 gives 3. The
// last case is the largest number lrand48 can return, and 2147483647 % 4 = 3.
TEST(PlayerVehicleDraw, JetpackOnHalfTheDrawsMotorbikeAndJeepOnAQuarterEach) {
    const struct {
        long r;
        int id;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 1}, {6, 2}, {7, 3}, {2147483647L, 3}};
    for (const auto& c : cases) EXPECT_EQ(Player::vehicleIdFromRandom(c.r), c.id) << c.r;
}

// The index is consumed by the reset. One outside the weapon list, above it or negative, falls
// back to the first weapon.
TEST_F(HeroTest, ResetArmsTheWeaponWonForTheRunOnceThenTheFirst) {
    buildHero();
    PlayerInfo* info = GameInfo::getInstance()->getPlayerInfo();
    const struct {
        int nextWeapon;
        const char* expected;
    } cases[] = {{2, "pompe"}, {0, "gun"}, {99, "gun"}, {-3, "gun"}};
    for (const auto& c : cases) {
        info->setNextWeaponIndex(c.nextWeapon);
        player->reset();
        ASSERT_NE(player->getCurrentWeapon(), nullptr);
        EXPECT_EQ(player->getCurrentWeapon()->getName(), c.expected) << c.nextWeapon;
        EXPECT_EQ(info->getNextWeaponIndex(), 0) << c.nextWeapon;  // used once
        // Shooting is animated on track 1, apart from the body's movement on track 0, so he can
        // run and aim at the same time.
        EXPECT_EQ(player->getCurrentAnime(1), std::string("shoot_") + c.expected + "_front");
    }
    // The weapon sets the gun's place and the run animation.
    info->setNextWeaponIndex(2);
    player->reset();
    // The weapon's own bullet offset is added to a fixed 20 and 30, the same pair that remains
    // when he has no weapon.
    EXPECT_FLOAT_EQ(player->getGunXOffset(), player->getCurrentWeapon()->getBulletOffset().x + 20.f);
    EXPECT_FLOAT_EQ(player->getGunYOffset(), player->getCurrentWeapon()->getBulletOffset().y + 30.f);
    // Called directly because the reset leaves him idle, and the weapon's run animation only shows
    // once he runs.
    player->run();
    EXPECT_EQ(player->getCurrentAnime(0), "run_pompe");
}

TEST_F(HeroTest, WithoutWeaponsTheHeroRunsBareHanded) {
    loadData({{"weapons", "[]"}});
    buildHero();
    EXPECT_EQ(player->getCurrentWeapon(), nullptr);
    EXPECT_FLOAT_EQ(player->getGunXOffset(), 20.f);
    EXPECT_FLOAT_EQ(player->getGunYOffset(), 30.f);
    landOnGround();
    EXPECT_EQ(player->getCurrentAnime(0), Player::ANIME_RUN);
    player->fireGun(player->getPosition() + eng::Vec2(150.f, 0.f));  // nothing to fire: no crash
    EXPECT_EQ(player->getState(), Player::PLAYER_RUNNING);
}
