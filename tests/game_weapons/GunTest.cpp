// The gun: rate, ammunition, forced shots, the fan, shells, the muzzle flash and the sound.
#include <algorithm>
#include <cmath>
#include <memory>

#include "WeaponsFixture.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "effects/MovieClip.h"
#include "weapons/BulletShell.h"
#include "weapons/Gun.h"

using namespace weapontest;

namespace {

// Fires a Gun of its own in each test and checks what comes out of it. Time passes for the gun
// through its update() calls, and shoot() succeeds or refuses by that clock, the ammunition left
// and what the pool still has free, so a test advances the clock before it expects an unforced
// shot. Results are read from the pool's lists of what is in flight, the gun's own counters, its
// muzzle flash and the calls recorded by the audio backend. Resetting the pool between cases keeps
// the projectiles of one from being counted in the next.
class GunTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        // Built after the base SetUp, which provides the layer, the world and the pool handed over
        // here. The rate of 0.25 s and the 20 shots are what the tests count from until they call
        // updateWeapon().
        gun = std::make_unique<Gun>(0.25f, 20, Collider::COLLISION_PLAYER_BULLET, Collider::MASK_PLAYER_BULLET, layer,
                                    world, pool);
        muzzle = viewCentre();
    }
    void TearDown() override {
        // The gun goes first, while the layer, world and pool it was built with are still there.
        gun.reset();
        WeaponsTest::TearDown();
    }
    bool shoot(int type = Bullet::BULLET_STANDARD, int count = 1, bool force = false) {
        return gun->shoot(muzzle.x, muzzle.y, kAhead, 3, 50.f, type, count, force);
    }
    /// Shoot angles of the projectiles in flight, degrees from straight ahead, in firing order.
    std::vector<int> offsetsInFlight() const {
        std::vector<int> out;
        // The offset in radians is turned into whole degrees, so -0.0349 becomes -2. Rounding to
        // the nearest keeps a float result such as -1.9999 from being cut to -1.
        for (Bullet* b : pool->getBulletsInFlight())
            out.push_back((int)std::lround((b->getShootAngle() - kAhead) * 180.f / kPi));
        return out;
    }

    std::unique_ptr<Gun> gun;
    eng::Vec2 muzzle;
};

TEST_F(GunTest, FiresOnlyWhenMoreThanTheRateHasPassed) {
    EXPECT_FALSE(shoot()) << "a new gun's clock is at 0";
    // 0.25 is exact in binary, so the clock equals the rate here and the comparison has to be a
    // strict one.
    gun->update(0.25f, muzzle, 0.f, 0.f, 0.f);
    EXPECT_FALSE(shoot()) << "exactly the rate is not enough";
    gun->update(0.001f, muzzle, 0.f, 0.f, 0.f);
    EXPECT_TRUE(shoot());
    EXPECT_FLOAT_EQ(gun->getTimeSinceLastShot(), 0.f);
    EXPECT_FALSE(shoot()) << "the clock starts again at each shot";

    // Rate 0: every call after a frame that advanced the clock, never twice in one frame.
    gun->updateWeapon(0.f, Gun::UNLIMITED);
    // The clock is at 0 since the last shot, and 0 is not more than a rate of 0.
    EXPECT_FALSE(shoot());
    for (int i = 0; i < 3; ++i) {
        gun->update(kDt, muzzle, 0.f, 0.f, 0.f);
        EXPECT_TRUE(shoot());
        EXPECT_FALSE(shoot());
    }
    // A negative rate is no faster than 0.
    gun->updateWeapon(-1.f, Gun::UNLIMITED);
    EXPECT_FLOAT_EQ(gun->getGunRate(), 0.f);
    // The loop's last shot left the clock at 0. A rate kept at -1 would let this one through,
    // since 0 is more than -1.
    EXPECT_FALSE(shoot());
}

TEST_F(GunTest, ForcedShotsSkipTheRateButNeverFireWithoutAmmunition) {
    // With a rate of 10 s and no update() before them, the next two shots can pass by force alone.
    gun->updateWeapon(10.f, 2);
    EXPECT_TRUE(shoot(Bullet::BULLET_STANDARD, 1, true));
    EXPECT_TRUE(shoot(Bullet::BULLET_STANDARD, 1, true));
    EXPECT_EQ(gun->getAmmoCount(), 0);
    EXPECT_EQ(gun->getInitialAmmoCount(), 2);
    EXPECT_FALSE(shoot(Bullet::BULLET_STANDARD, 1, true));
    // 20 s is well past the rate, so the empty magazine is the one thing left to refuse the
    // unforced shot.
    gun->update(20.f, muzzle, 0.f, 0.f, 0.f);
    EXPECT_FALSE(shoot());
    EXPECT_EQ(pool->getInFlightCount(), 2);
}

TEST_F(GunTest, UnlimitedAmmunitionNeverGoesDown) {
    gun->updateWeapon(0.f, Gun::UNLIMITED);
    // Forty shots are twice the 20 the gun was built with, and more than the 15 standard bullets
    // the pool holds, hence the reset in each round.
    for (int i = 0; i < 40; ++i) {
        gun->update(kDt, muzzle, 0.f, 0.f, 0.f);
        EXPECT_TRUE(shoot());
        frame();
        pool->reset();  // keep projectiles free for the next shot
    }
    EXPECT_EQ(gun->getAmmoCount(), Gun::UNLIMITED);
    EXPECT_TRUE(gun->isUnlimited());
}

TEST_F(GunTest, FansProjectilesTwoDegreesApartAndShortensTheFanWhenThePoolRunsLow) {
    // The fan starts at -2 * (count / 2) degrees in whole-number division and goes up by 2. Four
    // start at -4 and end at 2, so an even count leans to one side; five start at -4 and end at 4.
    const struct {
        int count;
        std::vector<int> offsets;
    } cases[] = {{1, {0}}, {2, {-2, 0}}, {3, {-2, 0, 2}}, {4, {-4, -2, 0, 2}}, {5, {-4, -2, 0, 2, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        pool->reset();
        // Refills to 20 for each case, which is why 19 are left after one shot.
        gun->updateWeapon(0.f, 20);
        gun->update(kDt, muzzle, 0.f, 0.f, 0.f);
        ASSERT_TRUE(shoot(Bullet::BULLET_STANDARD, c.count));
        EXPECT_EQ(offsetsInFlight(), c.offsets);
        EXPECT_EQ(gun->getLastShotCount(), c.count);
        EXPECT_EQ(gun->getAmmoCount(), 19) << "one shot costs one, whatever its count";
    }

    // Only 3 bullets left free: a shotgun's five become the first three of its fan.
    pool->reset();
    // Takes 12 of the 15 without firing them. They count as in flight from the moment they are
    // handed out.
    for (int i = 0; i < BulletsPool::BULLETS_PER_TYPE - 3; ++i) ASSERT_NE(pool->getBulletByType(0), nullptr);
    // A copy, because the pool's own list grows with the next shot. What is in that list and not
    // in this one was fired by the gun.
    std::vector<Bullet*> taken(pool->getBulletsInFlight());
    gun->update(kDt, muzzle, 0.f, 0.f, 0.f);
    ASSERT_TRUE(shoot(Bullet::BULLET_STANDARD, 5));
    std::vector<int> fired;
    for (Bullet* b : pool->getBulletsInFlight())
        if (std::find(taken.begin(), taken.end(), b) == taken.end())
            fired.push_back((int)std::lround((b->getShootAngle() - kAhead) * 180.f / kPi));
    // The fan is laid out for the five asked for and then cut short. A shot of three would have
    // been centred, at -2, 0 and 2.
    EXPECT_EQ(fired, (std::vector<int>{-4, -2, 0}));
    EXPECT_EQ(gun->getLastShotCount(), 3);
}

TEST_F(GunTest, AKindWithNothingFreeDoesNotFireAndKeepsItsAmmunition) {
    gun->updateWeapon(0.f, 8);
    for (int i = 0; i < BulletsPool::BULLETS_PER_TYPE; ++i) {
        gun->update(kDt, muzzle, 0.f, 0.f, 0.f);
        ASSERT_TRUE(shoot(Bullet::BULLET_ROCKET)) << i;
        // Refilled after each shot, since 15 rockets are more than the 8 rounds. The last refill
        // also sets the 8 that the refused shot must leave untouched.
        gun->updateWeapon(0.f, 8);
    }
    EXPECT_EQ(pool->getFreeCount(Bullet::BULLET_ROCKET), 0);
    // Moves the clock past the rate, so the refusal can come from the empty pool alone.
    gun->update(kDt, muzzle, 0.f, 0.f, 0.f);
    EXPECT_FALSE(shoot(Bullet::BULLET_ROCKET));
    EXPECT_EQ(gun->getAmmoCount(), 8);
    // Other kinds still fire, and an unknown kind never does.
    EXPECT_TRUE(shoot(Bullet::BULLET_STANDARD));
    gun->update(kDt, muzzle, 0.f, 0.f, 0.f);
    EXPECT_FALSE(shoot(7));
    EXPECT_FALSE(shoot(-1));
    EXPECT_FALSE(shoot(Bullet::BULLET_STANDARD, 0)) << "a shot of no projectiles is no shot";
}

TEST_F(GunTest, ShellMuzzleFlashAndSoundFollowTheKindFired) {
    // The cast yields null unless the engine runs on the backend that records its calls, and
    // without that record there would be no sounds to count.
    auto* audio = dynamic_cast<eng::NullAudioBackend*>(&eng::AudioEngine::getInstance().getBackend());
    ASSERT_NE(audio, nullptr);
    gun->setGunSound("kalash.wav");
    const struct {
        int type;
        // The flash column also tells whether the sound is expected: the two go together, while
        // the shell differs for the rocket.
        bool shell, flash;
    } cases[] = {{Bullet::BULLET_STANDARD, true, true},
                 {Bullet::BULLET_HAND_GRENADE, false, false},
                 {Bullet::BULLET_GRENADE_LAUNCHED, true, true},
                 {Bullet::BULLET_ROCKET, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        pool->reset();
        // Hidden by hand, because a flash still playing from the case before would pass for a new
        // one.
        gun->getMuzzleFlash()->setVisible(false);
        audio->clearRecord();
        gun->update(1.f, muzzle, 0.f, 0.f, 0.f);
        ASSERT_TRUE(shoot(c.type));
        EXPECT_EQ(pool->getShellsInFlightCount(), c.shell ? 1 : 0);
        EXPECT_EQ(gun->getMuzzleFlash()->isVisible(), c.flash);
        EXPECT_EQ(audio->count(eng::NullAudioBackend::Call::PLAY_EFFECT), c.flash ? 1u : 0u);
        if (c.flash) {
            EXPECT_NE(audio->lastCall()->fileName().find("kalash.wav"), std::string::npos);
        }
    }
}

TEST_F(GunTest, MuzzleFlashSitsAtTheMuzzleAlongTheShotAndHidesWhenItEnds) {
    gun->update(1.f, muzzle, 0.f, 0.f, 0.f);
    ASSERT_TRUE(shoot());
    MovieClip* flash = gun->getMuzzleFlash();
    const eng::Vec2 body(100.f, 200.f);
    // The flash sits at the body plus the offset (20, 30) plus 40 along the shot. Straight ahead
    // gives x = 100 + 20 + 40 = 160 and y = 200 + 30 = 230; straight up, the 40 goes to y instead,
    // giving 120 and 270.
    gun->update(kDt, body, 20.f, 30.f, 40.f);
    EXPECT_NEAR(flash->getPositionX(), 160.f, 0.01f);
    EXPECT_NEAR(flash->getPositionY(), 230.f, 0.01f);
    EXPECT_NEAR(flash->getRotation(), 0.f, 0.01f);
    // Forced, because a single kDt has passed since the last shot and the rate is 0.25 s.
    ASSERT_TRUE(gun->shoot(0.f, 0.f, 0.f, 3, 50.f, Bullet::BULLET_STANDARD, 1, true));  // straight up
    gun->update(kDt, body, 20.f, 30.f, 40.f);
    EXPECT_NEAR(flash->getPositionX(), 120.f, 0.01f);
    EXPECT_NEAR(flash->getPositionY(), 270.f, 0.01f);
    // The rotation is the shoot angle in degrees less 90: 90 for straight ahead gives 0, and 0 for
    // straight up gives -90.
    EXPECT_NEAR(flash->getRotation(), -90.f, 0.01f);
    // Four frames at 40 per second, driven by the gun's update: gone after a tenth of a second.
    EXPECT_TRUE(flash->isVisible());
    for (int i = 0; i < 8; ++i) gun->update(kDt, body, 20.f, 30.f, 40.f);
    EXPECT_FALSE(flash->isPlaying());
    EXPECT_FALSE(flash->isVisible());
}

}  // namespace
