// The frame clip and the explosion sensor.
#include <limits>

#include "2d/SpriteFrameCache.h"
#include "HeroFixture.h"
#include "effects/MovieClip.h"
#include "events/Listener.h"
#include "physics/ExplosiveSensor.h"
#include "physics/FixtureUserData.h"

using namespace herotest;

namespace {

// The %d takes the picture number, counted up from the last argument of create, so with a first
// number of 1 the clip's index i shows picture i + 1.
constexpr const char* kBoum = "anims/explosion/boum_%d.png";

// Builds the same name a clip builds from kBoum and takes that picture from the shared cache, so a
// test can compare what a clip displays with a known picture number.
eng::SpriteFrame* boum(int number) {
    return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("anims/explosion/boum_" +
                                                                      std::to_string(number) + ".png");
}

// Adds nothing to HeroTest; it gives the clip tests a suite name of their own, since TEST_F uses
// the fixture's class name as the suite name.
class ClipTest : public HeroTest {};

}  // namespace

TEST_F(ClipTest, CreateNamesFramesFromTheFirstNumberAndShowsFrameZero) {
    MovieClip* clip = MovieClip::create(kBoum, 18, 30.f, false, 1);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getFrameCount(), 18);
    EXPECT_EQ(clip->getLastIndex(), 17);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_TRUE(clip->isLooping());
    EXPECT_TRUE(clip->isFrameDisplayed(boum(1)));

    // A count of 0 still yields one frame: the name holds no number to fill in and is used as it
    // stands.
    MovieClip* single = MovieClip::create("anims/explosion/boum_7.png", 0, 30.f, false, 0);
    EXPECT_EQ(single->getFrameCount(), 1);
    EXPECT_EQ(single->getLastIndex(), 0);
    EXPECT_TRUE(single->isFrameDisplayed(boum(7)));
}

TEST_F(ClipTest, LongFramesSkipSeveralPictures) {
    MovieClip* clip = MovieClip::create(kBoum, 18, 30.f, false, 1);
    clip->gotoAndPlay(0);
    // 0.1 s at 30 pictures a second is 3 pictures, so index 0 becomes 3, which is picture 4
    // because the numbering starts at 1.
    clip->update(0.1f);  // three frame durations at once
    EXPECT_EQ(clip->getCurrentIndex(), 3);
    EXPECT_TRUE(clip->isFrameDisplayed(boum(4)));
    // A picture changes once it has been shown a whole frame duration: one 60 Hz
    // frame is half of it, the second completes it.
    clip->update(1.f / 60.f);
    EXPECT_EQ(clip->getCurrentIndex(), 3);
    clip->update(1.f / 60.f);
    EXPECT_EQ(clip->getCurrentIndex(), 4);
}

// The time past a frame change counts towards the next one, so a clip keeps its
// own rate whatever the display's.
TEST_F(ClipTest, KeepsItsOwnFrameRateAtAnyDisplayRate) {
    // Pictures shown by a looping clip over `updates` updates of the given lengths.
    auto advanced = [](MovieClip* clip, int updates, std::initializer_list<float> dts) {
        int total = 0;
        for (int i = 0; i < updates; ++i)
            for (float dt : dts) {
                const int before = clip->getCurrentIndex();
                clip->update(dt);
                // A looping clip's index drops when it wraps, so the frame count is added before
                // the modulo: from 17 to 1 gives (1 - 17 + 18) % 18 = 2 pictures. This holds as
                // long as one update advances by fewer than 18.
                total += (clip->getCurrentIndex() - before + clip->getFrameCount()) % clip->getFrameCount();
            }
        return total;
    };
    // Most of these display rates are no whole multiple of the clip's: 30 on 144 Hz needs 4.8
    // updates a picture and 40 on 60 Hz needs 1.5. A clip that dropped the leftover time at a
    // picture change would run slow there.
    const struct {
        float clipRate, displayRate;
    } cases[] = {{30.f, 60.f}, {40.f, 60.f}, {30.f, 144.f}, {30.f, 50.f}, {24.f, 60.f}, {30.f, 30.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " fps clip at " << c.displayRate << " Hz");
        MovieClip* clip = MovieClip::create(kBoum, 18, c.clipRate, false, 1);
        clip->gotoAndPlay(0);
        // Adding 0.5 rounds to the nearest whole number before the cast cuts off the fraction.
        const int updates = static_cast<int>(c.displayRate + 0.5f);  // one second
        // One picture of tolerance, because rounding in the summed frame times can push the last
        // change just past the end of the second.
        EXPECT_NEAR(advanced(clip, updates, {1.f / c.displayRate}), c.clipRate, 1.f);
    }
    // Uneven frame times add up too: one second of 1/45 and 1/90 s in turn.
    MovieClip* uneven = MovieClip::create(kBoum, 18, 30.f, false, 1);
    uneven->gotoAndPlay(0);
    // 1/45 + 1/90 = 1/30 s, so a pair of updates completes one picture although neither does
    // alone, and 30 pairs make 30 pictures.
    EXPECT_NEAR(advanced(uneven, 30, {1.f / 45.f, 1.f / 90.f}), 30, 1);
}

TEST_F(ClipTest, BadFrameTimesChangeNothingAndAHugeOneLandsOnTheLastFrame) {
    MovieClip* clip = MovieClip::create(kBoum, 18, 30.f, false, 1);
    clip->gotoAndPlay(2);
    // NaN or infinity added to the clip's elapsed time would stay there for good, so such values
    // must be refused before the sum. The normal update that follows shows that the time was not
    // spoiled.
    for (float dt : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        clip->update(dt);
    EXPECT_EQ(clip->getCurrentIndex(), 2);
    clip->update(1.f / 30.f);
    EXPECT_EQ(clip->getCurrentIndex(), 3);  // time still counts after the bad ones
    // 1e30 s at 30 pictures a second is 3e31 pictures, far beyond what an int holds, so the step
    // has to be bounded before it can serve as an index. A small overshoot wraps to the start
    // instead.
    clip->update(1e30f);                   // looping: far past the end clamps to the last frame
    EXPECT_EQ(clip->getCurrentIndex(), 17);
    EXPECT_TRUE(clip->isPlaying());
}

TEST_F(ClipTest, OneShotHidingAtItsEndStopsPastTheLastFrame) {
    MovieClip* clip = MovieClip::create(kBoum, 18, 30.f, false, 1);
    clip->setLoop(false);
    clip->setHideOnAnimEnd(true);
    // Hidden beforehand so that the next check proves gotoAndPlay itself makes the clip visible.
    clip->setVisible(false);
    clip->gotoAndPlay(0);
    EXPECT_TRUE(clip->isVisible());
    int updates = 0;
    // The limit of 100 ends the loop, and fails the count below, if the clip does not stop by
    // itself.
    while (clip->isPlaying() && updates < 100) {
        EXPECT_TRUE(clip->isVisible());
        // 1/29 s is about 1.034 pictures: 17 updates make 17.6, still on index 17, and 18 make
        // 18.6, past the end. The surplus stays under one picture, so none is skipped.
        clip->update(1.f / 29.f);  // a little over one frame each
        ++updates;
    }
    EXPECT_EQ(updates, 18);  // the 18th update takes it past frame 17
    EXPECT_FALSE(clip->isVisible());
    EXPECT_EQ(clip->getCurrentIndex(), 17);

    // Without hiding it parks on the last frame, still playing.
    MovieClip* parked = MovieClip::create(kBoum, 18, 30.f, false, 1);
    parked->setLoop(false);
    parked->gotoAndPlay(0);
    parked->update(2.f);
    EXPECT_TRUE(parked->isPlaying());
    EXPECT_TRUE(parked->isVisible());
    EXPECT_EQ(parked->getCurrentIndex(), 17);
}

TEST_F(ClipTest, LoopWrapsToTheStartIndexAndOutOfRangeStartsAreIgnored) {
    MovieClip* clip = MovieClip::create(kBoum, 4, 10.f, false, 1);
    clip->gotoAndPlay(3);
    // A little over the 0.1 s of one picture at 10 a second, so that float rounding cannot leave
    // the change just short.
    clip->update(0.1001f);  // one past the last frame
    EXPECT_EQ(clip->getCurrentIndex(), 3);  // wraps to its own start, index 3
    clip->gotoAndPlay(0);
    clip->update(0.4001f);  // 4 frames: index 4 is one past the end
    EXPECT_EQ(clip->getCurrentIndex(), 0);
    EXPECT_TRUE(clip->isFrameDisplayed(boum(1)));

    clip->gotoAndPlay(2);
    clip->gotoAndPlay(4);   // last index is 3
    clip->gotoAndPlay(-1);
    EXPECT_EQ(clip->getCurrentIndex(), 2);
    // The start index is where a loop returns to, so a refused start must leave it alone as well
    // as the current index.
    EXPECT_EQ(clip->getStartIndex(), 2);
}

TEST_F(ClipTest, StopKeepsAHiddenClipHiddenUntilItPlaysAgain) {
    MovieClip* clip = MovieClip::create(kBoum, 18, 30.f, false, 1);
    clip->gotoAndPlay(5);
    clip->setVisible(false);
    // Stopping rewinds to index 0 and puts picture 1 back but leaves the visibility as it was; it
    // is gotoAndPlay that shows the clip again.
    clip->stop();
    EXPECT_FALSE(clip->isVisible());
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->getCurrentIndex(), 0);
    EXPECT_TRUE(clip->isFrameDisplayed(boum(1)));
    clip->update(1.f);
    EXPECT_EQ(clip->getCurrentIndex(), 0);
    clip->gotoAndPlay(0);
    EXPECT_TRUE(clip->isVisible());
    EXPECT_TRUE(clip->isPlaying());
}

TEST_F(ClipTest, UnknownFramesKeepTheirPlaceAndDoNotCrash) {
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& l) { lines.push_back(l); }, true);
    MovieClip* clip = MovieClip::create("no/such_%d.png", 3, 30.f, false, 0);
    EXPECT_EQ(clip->getFrameCount(), 3);
    clip->gotoAndPlay(0);
    // 0.05 s at 30 pictures a second is 1.5 pictures, so the index reaches 1: missing pictures
    // keep their share of the time, as found ones would.
    clip->update(0.05f);
    EXPECT_EQ(clip->getCurrentIndex(), 1);
    EXPECT_FALSE(lines.empty());
}

TEST_F(ClipTest, SelfUpdatingClipAdvancesWithTheEngine) {
    // With true as the fourth argument the engine's loop advances the clip once it is in the
    // scene; the clips made with false move when update is called on them.
    MovieClip* clip = MovieClip::create(kBoum, 18, 30.f, true, 1);
    layer->addChild(clip);
    clip->gotoAndPlay(0);
    // The extra 1e-4 s keeps every step above one picture's duration. Ten steps stay short of the
    // 18 pictures, so the index has not wrapped when it is checked.
    for (int i = 0; i < 10; ++i) eng::Director::getInstance()->mainLoop(1.f / 30.f + 1e-4f);
    EXPECT_GE(clip->getCurrentIndex(), 9);
}

// --- explosion sensor --------------------------------------------------------------

namespace {

// Gives the sensor tests a body at (300, 300) to explode on, an owner of the element type and a
// clip that does not update itself: the sensor's own update has to advance it.
class SensorTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        buildHero();
        bomb = addBlock(&owner, 300.f, 300.f, 32, 32);
        clip = MovieClip::create(kBoum, 18, 30.f, false, 1);
        layer->addChild(clip);
    }
    PhysicNode* bomb = nullptr;
    CountingCollider owner{Collider::COLLISION_ELEMENT};
    MovieClip* clip = nullptr;
};

// Counts the white flashes sent from its construction on, so it has to exist before the blast it
// is to count.
class FlashCounter : public Listener {
public:
    FlashCounter() : Listener(BaseEvent::WHITE_FLASH) {}
    void notify(BaseEvent&) override { ++count; }
    int count = 0;
};

// Walks Box2D's linked list of the body's fixtures and counts those marked as a blast. The user
// data is tested for null before its id is read.
int sensorFixtures(PhysicNode* node) {
    int n = 0;
    for (b2Fixture* f = node->getBody()->GetFixtureList(); f; f = f->GetNext())
        if (FixtureUserData::of(f) && FixtureUserData::of(f)->fixtureId == Collider::EXPLOSION_SENSOR_FIXTURE) ++n;
    return n;
}

}  // namespace

TEST_F(SensorTest, PowerFallsOffToZeroAtTheRadiusAndNeverGoesNegative) {
    ExplosiveSensor sensor(bomb, &owner, 8, clip, 250.f, 2.f, false);
    // Power is (radius - distance) × factor, held at 0 from the radius outwards: at 100 pixels
    // (250 - 100) × 2 = 300, while at 251 the formula alone would give -2.
    const struct {
        float distance, power;
    } cases[] = {{0.f, 500.f}, {100.f, 300.f}, {249.5f, 1.f}, {250.f, 0.f}, {251.f, 0.f}, {5000.f, 0.f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(sensor.getPower(eng::Vec2(300.f + c.distance, 300.f)), c.power) << c.distance;
    // The distance counts in any direction: 150 pixels straight down gives (250 - 150) × 2 = 200.
    EXPECT_FLOAT_EQ(sensor.getPower(eng::Vec2(300.f, 300.f - 150.f)), 200.f);
}

TEST_F(SensorTest, GoingOffAddsTheSensorFixtureFlashesAndShakes) {
    ExplosiveSensor sensor(bomb, &owner, 8, clip, 200.f, 1.f, false);
    EXPECT_FALSE(clip->isVisible());
    EXPECT_EQ(sensor.getState(), ExplosiveSensor::STATE_IDLE);
    FlashCounter flashes;
    sensor.createSensor();
    EXPECT_EQ(sensor.getState(), ExplosiveSensor::STATE_EXPLODING);
    EXPECT_EQ(flashes.count, 1);
    EXPECT_EQ(camera->getPendingShakes(), 1);
    EXPECT_FLOAT_EQ(camera->getShakeForce(), 2.f);
    EXPECT_TRUE(clip->isVisible());
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(clip->getPosition(), eng::Vec2(300.f, 300.f));
    ASSERT_EQ(sensorFixtures(bomb), 1);
    // The search below has no check for the list's end. It relies on the ASSERT above having found
    // a blast fixture, which an EXPECT would not guarantee.
    b2Fixture* f = bomb->getBody()->GetFixtureList();
    while (FixtureUserData::of(f)->fixtureId != Collider::EXPLOSION_SENSOR_FIXTURE) f = f->GetNext();
    EXPECT_TRUE(f->IsSensor());
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 3.f);  // 200 px: 6 whole metres across
    EXPECT_EQ(f->GetFilterData().categoryBits, Collider::COLLISION_ELEMENT);
    EXPECT_EQ(f->GetFilterData().maskBits, Collider::MASK_EXPLOSION_SENSOR);
    EXPECT_EQ(FixtureUserData::of(f)->collider, &owner);

    // Going off again without a reset never stacks a second fixture.
    sensor.createSensor();
    EXPECT_EQ(sensorFixtures(bomb), 1);
}

// After the eighth update the fixture is gone; the state is done only when the
// clip had already finished by then.
TEST_F(SensorTest, StateAfterTheEighthUpdateFollowsTheClip) {
    // Both rounds share the body and the clip, so the reset closing the first is what lets the
    // second start from a hidden clip.
    for (bool clipFinished : {true, false}) {
        SCOPED_TRACE(clipFinished ? "clip finished" : "clip running");
        ExplosiveSensor sensor(bomb, &owner, 8, clip, 250.f, 1.f, false);
        sensor.createSensor();
        const float dt = clipFinished ? 0.1f : 1.f / 60.f;  // 8 × 0.1 s outlasts the 0.6 s clip
        for (int i = 0; i < 7; ++i) {
            sensor.update(dt);
            EXPECT_EQ(sensorFixtures(bomb), 1) << i;
            // With steps of 0.1 s the clip runs out before the eighth update, yet the state stays
            // exploding: the lifetime in updates decides when it is looked at, not the clip's end.
            EXPECT_EQ(sensor.getState(), ExplosiveSensor::STATE_EXPLODING) << i;
        }
        sensor.update(dt);
        EXPECT_EQ(sensorFixtures(bomb), 0);
        EXPECT_EQ(clip->isPlaying(), !clipFinished);
        EXPECT_EQ(sensor.getState(), clipFinished ? ExplosiveSensor::STATE_DONE : ExplosiveSensor::STATE_EXPLODING);
        // Later updates do not revisit the state.
        for (int i = 0; i < 60; ++i) sensor.update(1.f / 60.f);
        EXPECT_EQ(sensor.getState(), clipFinished ? ExplosiveSensor::STATE_DONE : ExplosiveSensor::STATE_EXPLODING);
        // The sensor was built with false as its last argument, so the end of the blast leaves the
        // body enabled.
        EXPECT_TRUE(bomb->isEnabled());
        sensor.reset();
        EXPECT_EQ(sensor.getState(), ExplosiveSensor::STATE_IDLE);
        EXPECT_FALSE(clip->isVisible());
    }
}

TEST_F(SensorTest, DisableAtEndParksTheBodyWhenTheLifetimeEnds) {
    PhysicNode* grenade = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, true, &owner, 16,
                                                   Collider::COLLISION_PLAYER_BULLET, Collider::MASK_PLAYER_BULLET, 0,
                                                   false, false);
    bodies.push_back(grenade);
    ExplosiveSensor sensor(grenade, &owner, 8, clip, 250.f, 1.f, true);
    sensor.createSensor();
    // Seven of the eight updates, to show that the body stays active until the very update that
    // ends the lifetime.
    for (int i = 0; i < 7; ++i) sensor.update(kDt);
    EXPECT_TRUE(grenade->isEnabled());
    sensor.update(kDt);
    EXPECT_FALSE(grenade->isEnabled());
}

TEST_F(SensorTest, ResetOnAnIdleSensorOnlyHidesTheClip) {
    ExplosiveSensor sensor(bomb, &owner, 8, clip, 250.f, 1.f, false);
    clip->setVisible(true);
    // Counts all the body's fixtures, whatever their id, so that a reset which removed one of the
    // body's own would show up as a difference.
    const size_t fixtures = [&] {
        size_t n = 0;
        for (b2Fixture* f = bomb->getBody()->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }();
    sensor.reset();
    EXPECT_FALSE(clip->isVisible());
    EXPECT_EQ(sensor.getState(), ExplosiveSensor::STATE_IDLE);
    size_t after = 0;
    for (b2Fixture* f = bomb->getBody()->GetFixtureList(); f; f = f->GetNext()) ++after;
    EXPECT_EQ(after, fixtures);
    EXPECT_TRUE(bomb->isEnabled());
}
