// The frame freeze on its own: how many frames of the game run and how many
// are skipped after a FRAME_FREEZE event, asked the way the game asks it
// (update first, then isPaused, once a frame).
#include <gtest/gtest.h>

#include <string>

#include "app/RunStats.h"
#include "effects/FrameFreeze.h"
#include "events/BaseEvent.h"
#include "events/FrameFreezeEvent.h"
#include "game_world/AllocCounting.h"

namespace {

void sendFreeze(int freeze, int delay) {
    FrameFreezeEvent event(freeze, delay);
    event.dispatch();
}

/// The game's `n` next frames, one letter each: 'r' when it runs, 'f' when it is frozen.
std::string frames(FrameFreeze& freeze, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        freeze.update(1.f / 60.f);
        out += freeze.isPaused() ? 'f' : 'r';
    }
    return out;
}

std::string runs(int n) { return std::string(n, 'r'); }
std::string frozen(int n) { return std::string(n, 'f'); }

struct FreezeCase {
    int freeze;
    int delay;
    std::string expected;  ///< the frames after the event
};

class FreezeCounting : public ::testing::TestWithParam<FreezeCase> {};

TEST_P(FreezeCounting, RunsThenFreezesAsTheEventSays) {
    FrameFreeze freeze;
    EXPECT_EQ(frames(freeze, 3), runs(3));  // idle
    const FreezeCase& c = GetParam();
    sendFreeze(c.freeze, c.delay);
    EXPECT_EQ(frames(freeze, (int)c.expected.size()), c.expected);
    EXPECT_EQ(freeze.getFreezeFrames(), 0);
    EXPECT_EQ(freeze.getDelayFrames(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, FreezeCounting,
    ::testing::Values(
        // A soldier bursting: four frames go on, then five stand still.
        FreezeCase{5, 5, runs(4) + frozen(5) + runs(3)},
        // The hero's death: nineteen frames go on, then ten stand still.
        FreezeCase{10, 20, runs(19) + frozen(10) + runs(3)},
        // No delay: the very next frames, four of them.
        FreezeCase{5, 0, frozen(4) + runs(3)},
        // A freeze of one frame without delay runs out in its own update.
        FreezeCase{1, 0, runs(3)}, FreezeCase{1, 1, frozen(1) + runs(3)},
        // Nothing to freeze: the delay runs out and nothing happens.
        FreezeCase{0, 5, runs(10)},
        // Negative counts from a careless sender are none.
        FreezeCase{-3, 0, runs(5)}, FreezeCase{3, -2, frozen(2) + runs(3)}));

TEST(FreezeTest, ALaterEventReplacesARunningOne) {
    FrameFreeze freeze;
    sendFreeze(10, 20);
    EXPECT_EQ(frames(freeze, 5), runs(5));
    sendFreeze(5, 0);  // a soldier bursts during the hero's delay
    EXPECT_EQ(frames(freeze, 30), frozen(4) + runs(26));

    sendFreeze(10, 0);
    EXPECT_EQ(frames(freeze, 2), frozen(2));
    sendFreeze(0, 0);  // replaced by nothing: the freeze is over
    EXPECT_EQ(frames(freeze, 3), runs(3));
}

TEST(FreezeTest, ResetDropsAPendingOrRunningFreeze) {
    FrameFreeze freeze;
    sendFreeze(10, 20);
    frames(freeze, 5);
    freeze.reset();
    EXPECT_EQ(frames(freeze, 40), runs(40));
    sendFreeze(5, 0);
    EXPECT_EQ(frames(freeze, 2), frozen(2));
    freeze.reset();
    EXPECT_FALSE(freeze.isPaused());
    EXPECT_EQ(frames(freeze, 5), runs(5));
}

TEST(FreezeTest, CountsFreezesThatWillHoldFrames) {
    FrameFreeze freeze;
    const int before = RunStats::get().freezes;
    sendFreeze(5, 5);
    sendFreeze(0, 5);  // nothing to hold
    sendFreeze(10, 20);
    EXPECT_EQ(RunStats::get().freezes, before + 2);
}

TEST(FreezeTest, AnEventWithoutCountsIsIgnored) {
    FrameFreeze freeze;
    sendFreeze(5, 0);
    BaseEvent bare(BaseEvent::FRAME_FREEZE);
    bare.dispatch();
    EXPECT_EQ(frames(freeze, 5), frozen(4) + runs(1));
}

TEST(FreezeTest, AGoneFreezeNoLongerListens) {
    const int before = RunStats::get().freezes;
    { FrameFreeze gone; }
    sendFreeze(5, 0);
    EXPECT_EQ(RunStats::get().freezes, before);
}

TEST(FreezeTest, FreezesWithoutAllocating) {
    FrameFreeze freeze;
    sendFreeze(5, 5);
    frames(freeze, 12);
    worldtest::AllocGate gate;
    for (int i = 0; i < 100; ++i) {
        sendFreeze(5, i % 7);
        for (int f = 0; f < 12; ++f) {
            freeze.update(1.f / 60.f);
            (void)freeze.isPaused();
        }
    }
    freeze.reset();
    EXPECT_EQ(gate.count(), 0u);
}

}  // namespace
