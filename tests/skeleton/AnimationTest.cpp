// Posing and the animation state: interpolation, tracks, end callbacks, time
// scale, entry handles, skins, bone values set by the game, slot timelines.
#include <cmath>

#include "AnimationState.h"
#include "Skeleton.h"
#include "SkeletonTestUtil.h"

using namespace skeltest;

namespace {

struct Rig : ::testing::Test {
    std::shared_ptr<skel::SkeletonData> data = makeData();
    skel::Skeleton skeleton{data};
    skel::AnimationState state{data};
    struct Ended {
        int track;
        std::string name;
    };
    std::vector<Ended> ended;

    void SetUp() override {
        state.setEndListener([this](skel::TrackEntry& e) { ended.push_back({e.getTrackIndex(), e.getAnimationName()}); });
    }
    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) {
            state.update(dt);
            state.apply(skeleton);
        }
    }
    float rot(const char* bone) { return skeleton.findBone(bone)->getRotation(); }
};

}  // namespace

TEST_F(Rig, SetupPoseWorldTransforms) {
    skeleton.updateWorldTransform();
    EXPECT_EQ(skeleton.findBone("arm")->getWorldPosition(), eng::Vec2(5.f, 10.f));
    EXPECT_EQ(skeleton.findBone("head")->getWorldPosition(), eng::Vec2(0.f, 40.f));
    // The arm's picture is centred 8 along the arm: 16 x 8 around (13, 10).
    const skel::Slot* arm = skeleton.findSlot("arm");
    ASSERT_NE(arm->getAttachment(), nullptr);
    eng::AffineTransform t = skeleton.getAttachmentTransform(*arm);
    eng::Vec2 bl = t.apply({-8.f, -4.f}), tr = t.apply({8.f, 4.f});
    EXPECT_FLOAT_EQ(bl.x, 5.f);
    EXPECT_FLOAT_EQ(bl.y, 6.f);
    EXPECT_FLOAT_EQ(tr.x, 21.f);
    EXPECT_FLOAT_EQ(tr.y, 14.f);
    EXPECT_EQ(skeleton.findSlot("hat")->getAttachment(), nullptr);
}

TEST_F(Rig, LinearSteppedAndShortestWayInterpolation) {
    state.setAnimation(0, "wave", true);
    step(0.25f);
    EXPECT_NEAR(rot("arm"), 22.5f, 1e-4);

    state.setAnimation(0, "shoot", false);
    step(0.25f);
    EXPECT_NEAR(rot("arm"), 30.f, 1e-4);  // stepped: holds until the next key
    EXPECT_NEAR(skeleton.findBone("body")->getX(), 5.f, 1e-4);
    EXPECT_NEAR(skeleton.findBone("body")->getY(), 8.f, 1e-4);  // setup 10 + (-2)
    step(0.5f);
    EXPECT_NEAR(rot("arm"), 60.f, 1e-4);  // past the end: the last key holds

    state.setAnimation(0, "spin", true);
    step(0.5f);
    // 350 -> 10 turns through 0, not through 180.
    const eng::AffineTransform& w = skeleton.findBone("body")->getWorldTransform();
    EXPECT_NEAR(w.a, 2.f, 1e-3);  // cos(0) x scale 2
    EXPECT_NEAR(w.b, 0.f, 1e-3);
    EXPECT_NEAR(skeleton.findBone("body")->getScaleY(), 0.75f, 1e-5);
}

TEST_F(Rig, OneShotEndCallsTheListenerOnceAndHoldsTheLastPose) {
    skel::TrackEntry* e = state.setAnimation(1, "shoot", false);
    ASSERT_NE(e, nullptr);
    step(0.3f);
    EXPECT_TRUE(ended.empty());
    EXPECT_FALSE(e->hasEnded());
    step(0.3f);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].track, 1);
    EXPECT_EQ(ended[0].name, "shoot");
    step(0.3f, 5);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(state.getCurrent(1), e);  // stays on its track
    EXPECT_NEAR(rot("arm"), 60.f, 1e-4);
    // Replacing an entry that already ended reports nothing more.
    state.setAnimation(1, "wave", true);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(Rig, ReplacingAnEntryEndsItBeforeSetAnimationReturns) {
    state.setAnimation(0, "wave", true);
    step(0.1f);
    std::string currentDuringCallback;
    state.setEndListener([&](skel::TrackEntry& e) {
        ended.push_back({e.getTrackIndex(), e.getAnimationName()});
        currentDuringCallback = state.getCurrent(0)->getAnimationName();
    });
    skel::TrackEntry* shoot = state.setAnimation(0, "shoot", false);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].name, "wave");
    EXPECT_EQ(currentDuringCallback, "shoot");
    // The same one-shot again restarts it from the beginning and ends the old one.
    step(0.2f);
    skel::TrackEntry* again = state.setAnimation(0, "shoot", false);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1].name, "shoot");
    EXPECT_FLOAT_EQ(again->getTrackTime(), 0.f);
    (void)shoot;
}

TEST_F(Rig, LoopingNeverEndsAndWraps) {
    skel::TrackEntry* e = state.setAnimation(0, "wave", true);
    step(0.25f, 10);  // 2.5 s
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(e->isComplete());
    EXPECT_FALSE(e->hasEnded());
    EXPECT_NEAR(rot("arm"), 45.f, 1e-3);  // 0.5 s into the third loop
}

TEST_F(Rig, TimeScaleTwoPlaysTwiceAsFast) {
    state.setTimeScale(2.f);
    skel::TrackEntry* e = state.setAnimation(1, "shoot", false);
    step(0.2f);
    EXPECT_TRUE(ended.empty());
    EXPECT_NEAR(e->getTrackTime(), 0.4f, 1e-6);
    step(0.05f);
    EXPECT_EQ(ended.size(), 1u);  // 0.5 s of animation after 0.25 s

    // Entry scale multiplies the state's.
    skel::TrackEntry* w = state.setAnimation(0, "wave", true);
    w->setTimeScale(0.5f);
    step(0.25f);
    EXPECT_NEAR(rot("arm"), 60.f, 1e-3);  // track 1 ("shoot" held at 60) is applied over track 0
    state.clearTrack(1);
    state.apply(skeleton);
    EXPECT_NEAR(rot("arm"), 22.5f, 1e-3);  // wave at 0.25 s
}

TEST_F(Rig, HandlesOutliveRecycledEntries) {
    skel::TrackEntry* first = state.setAnimation(0, "shoot", false);
    skel::TrackEntryHandle h = first->getHandle();
    EXPECT_FALSE(state.hasEnded(h));
    EXPECT_EQ(state.resolve(h), first);
    step(0.1f);
    state.setAnimation(0, "wave", true);  // replaces and recycles the one-shot
    EXPECT_EQ(state.resolve(h), nullptr);
    EXPECT_TRUE(state.hasEnded(h));
    // Many later entries reuse the pool; the old handle never comes back to life.
    for (int i = 0; i < 20; ++i) state.setAnimation(i % 3, i % 2 ? "shoot" : "wave", i % 2 == 0);
    EXPECT_EQ(state.resolve(h), nullptr);
    EXPECT_TRUE(state.hasEnded(h));
    EXPECT_FALSE(state.hasEnded(skel::TrackEntryHandle{}));

    // A one-shot that reached its end counts as ended while still current.
    skel::TrackEntry* s = state.setAnimation(2, "shoot", false);
    skel::TrackEntryHandle hs = s->getHandle();
    s->setTrackTime(0.5f);
    EXPECT_TRUE(state.hasEnded(hs));
}

TEST_F(Rig, ListenersMaySetAnimationsWhileEnding) {
    int starts = 0;
    state.setEndListener([&](skel::TrackEntry& e) {
        ended.push_back({e.getTrackIndex(), e.getAnimationName()});
        if (e.getAnimationName() == "shoot" && starts < 3) {
            ++starts;
            state.setAnimation(e.getTrackIndex(), "shoot", false);
        }
    });
    state.setAnimation(1, "shoot", false);
    step(0.6f);  // ends, listener restarts it
    step(0.6f);
    step(0.6f);
    step(0.6f);  // the third restart ends and is not restarted
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(ended.size(), 4u);
    ASSERT_NE(state.getCurrent(1), nullptr);
    EXPECT_TRUE(state.getCurrent(1)->hasEnded());

    // Per-entry listener: called once, after the state's.
    int entryCalls = 0;
    skel::TrackEntry* e = state.setAnimation(0, "wave", true);
    e->setEndListener([&](skel::TrackEntry&) { ++entryCalls; });
    state.clearTrack(0);
    EXPECT_EQ(entryCalls, 1);
    EXPECT_EQ(state.getCurrent(0), nullptr);
}

TEST_F(Rig, UnknownAnimationIsLoggedAndLeavesTheTrack) {
    skel::TrackEntry* e = state.setAnimation(0, "wave", true);
    LogCapture log;
    EXPECT_EQ(state.setAnimation(0, "moonwalk", true), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("moonwalk"));
    EXPECT_EQ(state.getCurrent(0), e);
    EXPECT_TRUE(ended.empty());
}

TEST_F(Rig, SkinSwitchChangesRegionsByName) {
    EXPECT_EQ(skeleton.findSlot("body")->getAttachment()->region->name, "body");
    ASSERT_TRUE(skeleton.setSkin("red"));
    EXPECT_EQ(skeleton.findSlot("body")->getAttachment()->region->name, "red/body");
    EXPECT_EQ(skeleton.findSlot("arm")->getAttachment()->region->name, "arm");  // from the default skin
    // Posing keeps the skin.
    state.setAnimation(0, "wave", true);
    step(0.1f);
    EXPECT_EQ(skeleton.findSlot("body")->getAttachment()->region->name, "red/body");
    EXPECT_FALSE(skeleton.setSkin("blue"));
    EXPECT_EQ(skeleton.getSkin()->name, "red");
    ASSERT_TRUE(skeleton.setSkin(""));
    EXPECT_EQ(skeleton.findSlot("body")->getAttachment()->region->name, "body");
}

TEST_F(Rig, BoneRotationSetByTheGameHoldsUntilTheNextPose) {
    state.setAnimation(0, "wave", true);
    step(0.5f);
    skel::Bone* arm = skeleton.findBone("arm");
    EXPECT_NEAR(arm->getRotation(), 45.f, 1e-4);
    arm->setRotation(90.f);
    // The attachment centre (8 along the arm) now points straight up from (5, 10).
    eng::Vec2 c = skeleton.getAttachmentTransform(*skeleton.findSlot("arm")).apply({0.f, 0.f});
    EXPECT_NEAR(c.x, 5.f, 1e-4);
    EXPECT_NEAR(c.y, 18.f, 1e-4);
    EXPECT_NEAR(arm->getWorldRotation(), 90.f, 1e-3);
    step(0.f);  // the next pose is the animation's again
    EXPECT_NEAR(arm->getRotation(), 45.f, 1e-4);
}

TEST_F(Rig, AttachmentAndColorTimelines) {
    state.setAnimation(0, "hatOn", false);
    step(0.25f);
    ASSERT_NE(skeleton.findSlot("hat")->getAttachment(), nullptr);
    EXPECT_EQ(skeleton.findSlot("hat")->getAttachmentName(), "hat");
    EXPECT_NEAR(skeleton.findSlot("body")->getColor().r, 0.75f, 1e-5);
    step(0.5f);
    EXPECT_EQ(skeleton.findSlot("hat")->getAttachment(), nullptr);  // keyed to none at 0.5 s
    EXPECT_NEAR(skeleton.findSlot("body")->getColor().a, 0.25f, 1e-5);
    // Another animation that keys nothing there: colours go back to the setup
    // pose, attachments stay as last keyed.
    state.setAnimation(0, "hatOn", false);
    step(0.1f);
    ASSERT_NE(skeleton.findSlot("hat")->getAttachment(), nullptr);
    state.setAnimation(0, "wave", true);
    step(0.f);
    EXPECT_NE(skeleton.findSlot("hat")->getAttachment(), nullptr);
    EXPECT_FLOAT_EQ(skeleton.findSlot("body")->getColor().a, 1.f);
    skeleton.setToSetupPose();
    EXPECT_EQ(skeleton.findSlot("hat")->getAttachment(), nullptr);
}
