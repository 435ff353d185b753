// The mission manager: the draw by difficulty, the top-up at each title, the
// claim of a mission's coins (paid once, one store transaction, replaced), the
// return of finished missions, exhaustion, ownership of the lists, and the
// stored lists, readable or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "MissionsSupport.h"
#include "app/RunStats.h"
#include "io/KeyValueStore.h"

namespace {

using missionstest::EventLog;
using missionstest::MissionsFixture;
using missionstest::record;

// Adds the common starting point of the claim tests: a mission in slot 0 that is completed and
// recorded but not yet paid. What follows in a test is then only the claim and its effects.
class MissionsManagerTest : public MissionsFixture {
protected:
    /// Fills the slots at a title, completes the first mission by killing its enemies and
    /// records the status as the game over does. Returns the completed mission.
    Mission* completeFirst() {
        manager()->updateCurrentMissions();
        Mission* m = current().at(0);
        // ASSERT cannot be used in a function that returns a value, so the failure is noted here
        // and null is returned; callers assert on the result before using it.
        EXPECT_NE(m, nullptr);
        if (m == nullptr) return nullptr;
        // The cast holds only while the drawn missions are kinds with a target, as kill missions
        // are. Killing exactly getStat() enemies just reaches the target.
        kill(static_cast<TypeMission*>(m)->getTargetId(), m->getStat());
        // Saving comes before the reset because the run counts are what the mission's record is
        // taken from; in the other order it would be recorded with no kills.
        manager()->saveMissions();
        StatsManager::getInstance()->resetStats();
        return m;
    }
};

// Checks the weights themselves first, then the draw made from them with twenty different seeds.
TEST_F(MissionsManagerTest, FirstLaunchWeighsByDifficultyAndDrawsThreeDifferentMissions) {
    useData(record(1, 0) + "," + record(2, 5) + "," + record(3, 9) + "," + record(4, 14));
    // The result repeats each index as often as it weighs, so an even pick from it is a weighted
    // draw. Keys are positions in the game data, not ids. Difficulty 0 gives 10 entries, 5 gives 5
    // and 9 gives 1; 14 still gives 1, so a very hard mission remains drawable.
    std::vector<int> weighted = manager()->getMissionsIndexesProba();
    std::map<int, int> entries;
    for (int index : weighted) ++entries[index];
    EXPECT_EQ(entries, (std::map<int, int>{{0, 10}, {1, 5}, {2, 1}, {3, 1}}));

    for (long seed = 1; seed <= 20; ++seed) {
        // Fixes the random sequence, so a failure can be repeated from the seed in its message.
        srand48(seed);
        manager()->loadMissions();  // empty again
        manager()->updateCurrentMissions();
        std::vector<int> ids = currentIds();
        ASSERT_EQ(ids.size(), 3u) << seed;
        // Sorting puts equal ids side by side, which is what adjacent_find needs to see a
        // duplicate.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "seed " << seed;
        // The index is looked up by address, so -1 means that the object is not the one in the
        // game data. Progress and raised targets therefore stay out of the data.
        for (const auto& m : current().getMissions())
            EXPECT_EQ(data().getMissionIndex(m.get()), -1) << "the current list holds copies";
    }
}

TEST_F(MissionsManagerTest, EasyMissionsAreDrawnMoreOften) {
    // The weights are 10, 10, 1, 1 and 1, so the first slot goes to an easy mission 20 times in
    // 23. An even draw would give each mission about 180 of the 900 places, well under the 250
    // asked of the easy ones.
    useData(record(1, 0) + "," + record(2, 0) + "," + record(3, 9) + "," + record(4, 9) + "," + record(5, 9));
    std::map<int, int> drawn;
    // Seeded once, outside the loop: the 300 rounds differ from each other, but the totals are the
    // same at each run of the test.
    srand48(7);
    for (int i = 0; i < 300; ++i) {
        manager()->loadMissions();
        manager()->updateCurrentMissions();
        for (int id : currentIds()) ++drawn[id];
    }
    // Easy missions weigh ten, hard ones one: the easy pair is nearly always among the three.
    EXPECT_GT(drawn[1], 250);
    EXPECT_GT(drawn[2], 250);
    EXPECT_LT(drawn[3], 200);
    // 300 rounds of three slots: no slot stayed empty and no other id was drawn.
    EXPECT_EQ(drawn[1] + drawn[2] + drawn[3] + drawn[4] + drawn[5], 900);
}

TEST_F(MissionsManagerTest, TheTitleOnlyFillsEmptySlotsAndStartsInRunProgressAgain) {
    useData(record(1, 0) + "," + record(2, 0));
    manager()->updateCurrentMissions();
    EXPECT_EQ(current().size(), 2u) << "fewer drawable missions than slots";
    Mission* first = current().at(0);
    kill(static_cast<TypeMission*>(first)->getTargetId(), 1);
    // Records the single kill in the mission, so that the return to 0 at the next title is a real
    // change.
    manager()->saveMissionStatus();
    EXPECT_EQ(first->getCurrentCount(), 1);
    manager()->updateCurrentMissions();
    EXPECT_EQ(current().at(0), first) << "a current mission stays in its slot";
    EXPECT_EQ(first->getCurrentCount(), 0);
    // Current missions are left out of the weighted list. This keeps a draw from giving the same
    // mission twice, and an empty list means there is nothing to draw.
    EXPECT_TRUE(manager()->getMissionsIndexesProba().empty()) << "both are current";
}

TEST_F(MissionsManagerTest, AClaimPaysOnceInOneTransactionAndReplacesTheMission) {
    Mission* done = completeFirst();
    ASSERT_NE(done, nullptr);
    // Kept by value, since the id is still needed after the restart, when the mission object
    // itself can no longer be relied on.
    const int doneId = done->getId();
    EventLog events;
    eng::KeyValueStore& kv = store.kv();
    // Taken after the set-up has done its own saving, so the difference below belongs to the claim
    // alone.
    const unsigned long commits = kv.getCommitCount();

    // One call pays the coins, marks the mission collected, draws a replacement into the same slot
    // and sends the event. A second commit would leave a moment where the coins are stored but the
    // flag is not, and a process ending there could be paid again.
    EXPECT_EQ(manager()->claimMissionReward(done), Mission::COINS_REWARD);
    EXPECT_EQ(kv.getCommitCount(), commits + 1) << "coins, collected flag and replacement: one transaction";
    EXPECT_EQ(coins(), Mission::COINS_REWARD);
    EXPECT_EQ(events.replacements, 1);
    EXPECT_EQ(events.oldMission, done);
    ASSERT_NE(events.newMission, nullptr);
    EXPECT_EQ(current().at(0), events.newMission) << "the new mission takes the slot";
    EXPECT_NE(events.newMission->getId(), doneId);
    EXPECT_TRUE(done->isRewardCollected()) << "the collected mission outlives the event";

    // Touched again (a view sliding out): nothing more.
    EXPECT_EQ(manager()->claimMissionReward(done), 0);
    EXPECT_EQ(manager()->claimMissionReward(events.newMission), 0) << "not completed";
    EXPECT_EQ(manager()->claimMissionReward(nullptr), 0);
    EXPECT_EQ(coins(), Mission::COINS_REWARD);
    EXPECT_EQ(events.finished, 1);

    // The next process sees the coins and the record, and nothing is left to claim.
    restart();
    EXPECT_EQ(coins(), Mission::COINS_REWARD);
    // The claimed mission now lives in the finished list, with its flag set, and no longer among
    // the current ones.
    ASSERT_NE(finished().getMissionById(doneId), nullptr);
    EXPECT_TRUE(finished().getMissionById(doneId)->isRewardCollected());
    EXPECT_EQ(current().getMissionById(doneId), nullptr);
    EXPECT_EQ(current().size(), 3u);
    // Goes through all three reloaded missions: none is completed, so none pays.
    for (const auto& m : current().getMissions()) EXPECT_EQ(manager()->claimMissionReward(m.get()), 0);
}

// Three missions for three slots: all are current, and the one just collected is not offered as
// its own replacement. The draw comes back empty, yet the claim still pays and still sends its
// event, with a null new mission that listeners must expect.
TEST_F(MissionsManagerTest, WithNothingLeftToDrawTheCollectedMissionKeepsItsSlotAndIsSaved) {
    useData(record(1, 0) + "," + record(2, 0) + "," + record(3, 0));
    Mission* done = completeFirst();
    ASSERT_NE(done, nullptr);
    EventLog events;
    EXPECT_EQ(manager()->claimMissionReward(done), Mission::COINS_REWARD);
    EXPECT_EQ(events.replacements, 1);
    EXPECT_EQ(events.oldMission, done);
    EXPECT_EQ(events.newMission, nullptr);
    EXPECT_EQ(current().at(0), done);
    EXPECT_TRUE(log.contains("no more mission")) << log.text();

    restart();
    // The slot is still taken by the collected mission after the reload; its stored flag alone
    // makes the next claim return 0.
    ASSERT_EQ(current().size(), 3u);
    EXPECT_TRUE(current().at(0)->isRewardCollected()) << "saved collected: the coins cannot be had twice";
    EXPECT_EQ(manager()->claimMissionReward(current().at(0)), 0);
    EXPECT_EQ(coins(), Mission::COINS_REWARD);
}

// With a single mission in the data, the only thing a title can draw is the one that already has a
// finished record. It has to come back from that record, with its target raised and its progress
// and flags cleared.
TEST_F(MissionsManagerTest, TheTitleBringsAFinishedRecordBackClaimable) {
    // The stored record of mission 1 is finished and collected; mission 1 is not current.
    useData(record(1, 0));
    store.kv().setStringForKey("f_msv1",
                               "[" + record(1, 0, ", \"is_finished\": true, \"reward_collected\": true,"
                                                  " \"current_count\": 3") + "]");
    restart();
    manager()->updateCurrentMissions();
    ASSERT_EQ(current().size(), 1u);
    Mission* back = current().at(0);
    EXPECT_TRUE(log.contains("adding finished mission")) << log.text();
    EXPECT_FALSE(back->isRewardCollected());
    EXPECT_FALSE(back->isFinished());
    // The stored target is 3 and stat_inc is 2, so the mission returns asking for 5. The recorded
    // count of 3 is dropped as well, or the player would start more than halfway.
    EXPECT_EQ(back->getStat(), 3 + 2) << "target raised by stat inc";
    EXPECT_EQ(back->getCurrentCount(), 0);
    EXPECT_NE(back, finished().getMissionById(1)) << "a copy, not the record itself";

    // Exactly the raised target; the three kills that were enough the first time would not
    // complete it now.
    kill(101, 5);
    manager()->saveMissions();
    EXPECT_EQ(manager()->claimMissionReward(back), Mission::COINS_REWARD) << "its slot is not stuck";
}

// The same return from a record as at a title, but reached through a claim. Both lists are written
// to the store first, so which mission is current and which is finished does not depend on a draw.
TEST_F(MissionsManagerTest, ReplacementBringsBackTheRecordRaised) {
    // Mission 2's record is stored; mission 1 is current and done; the only other choice is 2.
    useData(record(1, 0) + "," + record(2, 0));
    store.kv().setStringForKey("c_msv1", "[" + record(1, 0) + "]");
    store.kv().setStringForKey("f_msv1", "[" + record(2, 0, ", \"reward_collected\": 1, \"is_finished\": 1,"
                                                             " \"current_count\": 3") + "]");
    restart();
    kill(101, 3);
    // Records the three kills against the target of 3, which is what makes the claim below
    // payable.
    manager()->saveMissions();
    EventLog events;
    ASSERT_EQ(manager()->claimMissionReward(current().at(0)), Mission::COINS_REWARD);
    ASSERT_NE(events.newMission, nullptr);
    EXPECT_EQ(events.newMission->getId(), 2);
    EXPECT_EQ(events.newMission->getStat(), 3 + 2);
    EXPECT_FALSE(events.newMission->isRewardCollected());
    EXPECT_FALSE(events.newMission->isFinished());
    // Asked of the record, not of the live counts: had the old flag come along, the new mission
    // would look finished from the start.
    EXPECT_FALSE(events.newMission->checkMissionCompleted(true));
}

// Two persistent missions share one statistic but count different enemies. Starting the second
// must set its own count to 0 without touching the first one's count or any lifetime total.
TEST_F(MissionsManagerTest, PersistentProgressSurvivesEveryDraw) {
    // Mission 1 persistent on enemy 101, mission 2 persistent on enemy 102 (the same statistic),
    // mission 3 in run, mission 4 to replace it.
    useData("{\"type\": 1, \"id\": 1, \"ennemis_type\": 101, \"persistant\": 1, \"stat\": 20, \"stat_inc\": 20,"
            " \"stat_max\": 200, \"difficulty\": 0}," +
            std::string("{\"type\": 1, \"id\": 2, \"ennemis_type\": 102, \"persistant\": 1, \"stat\": 20,"
                        " \"stat_inc\": 20, \"stat_max\": 200, \"difficulty\": 0},") +
            record(3, 0) + "," + record(4, 0));
    // Slots: 1 (persistent, 7 kills so far), 3 (in run, done).
    current().addMission(data().at(0)->clone());
    // Adding clones by hand fixes the slots: mission 1 in slot 0, mission 3 in slot 1. A draw
    // could have placed them in another order or left one out.
    current().addMission(data().at(2)->clone());
    kill(101, 7);
    kill(102, 5);  // before mission 2 begins: not its progress
    // Meets mission 3's target of 3, so slot 1 can be claimed further down.
    kill(103, 3);
    manager()->saveMissions();
    StatsManager::getInstance()->resetStats();

    // The title draws the third (mission 2 or 4), then a claim draws again.
    srand48(3);
    // Fills the third slot with mission 2 or 4. The claim of mission 3 then draws the one left
    // over, so mission 2 is current afterwards whichever came first.
    manager()->updateCurrentMissions();
    ASSERT_EQ(current().size(), 3u);
    ASSERT_EQ(manager()->claimMissionReward(current().at(1)), Mission::COINS_REWARD);
    manager()->updateCurrentMissions();
    EXPECT_EQ(current().at(0)->getStatCount(), 7) << "drawing never empties a current mission's count";
    EXPECT_EQ(current().at(0)->getMissionDescription(), "Frag 7/20");
    ASSERT_NE(current().getMissionById(2), nullptr) << "both persistent missions are current by now";
    // Five of its enemies were killed before it began, and they count only in the lifetime total,
    // which is read separately below.
    EXPECT_EQ(current().getMissionById(2)->getStatCount(), 0) << "a fresh persistent mission counts from 0";
    EXPECT_EQ(stat(Stat::STAT_KILL_ENNEMIS)->getMissionTotal(101), 7) << "... for its own enemy only";
    EXPECT_EQ(stat(Stat::STAT_KILL_ENNEMIS)->getTotal(102), 5) << "the lifetime totals stay";
}

// Missions 1 and 2 are exhausted in two ways, one by its live persistent count, 45 against a
// maximum of 40, the other by the count in its stored record. Mission 3 has a record too, but is
// still below its maximum and can come back.
TEST_F(MissionsManagerTest, AnExhaustedMissionIsNeverOfferedAgain) {
    // Mission 1 persistent whose count reached its stat max; mission 2 in run whose recorded
    // count did; mission 3 below its max.
    useData("{\"type\": 1, \"id\": 1, \"ennemis_type\": 101, \"persistant\": 1, \"stat\": 20, \"stat_inc\": 20,"
            " \"stat_max\": 40, \"difficulty\": 0}," +
            record(2, 0) + "," + record(3, 0));
    store.kv().setStringForKey(
        "f_msv1", "[{\"type\": 1, \"id\": 1, \"ennemis_type\": 101, \"persistant\": 1, \"stat\": 40,"
                  " \"stat_inc\": 20, \"stat_max\": 40, \"reward_collected\": true, \"is_finished\": true},"
                  + record(2, 0, ", \"current_count\": 9, \"reward_collected\": 1") + "," +
                  record(3, 0, ", \"current_count\": 3, \"reward_collected\": 1") + "]");
    restart();
    kill(101, 45);  // the persistent count, since mission 1 began
    // Three slots are open for three missions, so even the smallest weight on mission 1 or 2 would
    // put it in a free slot. The list must hold mission 3 alone at each seed.
    for (long seed = 1; seed <= 30; ++seed) {
        srand48(seed);
        manager()->loadMissions();
        manager()->updateCurrentMissions();
        EXPECT_EQ(currentIds(), std::vector<int>{3}) << "seed " << seed;
    }
    // Both have difficulty 0, which would otherwise weigh 10; exhaustion overrides that and brings
    // the weight to 0.
    EXPECT_EQ(manager()->getProba(data().at(0)), 0);
    EXPECT_EQ(manager()->getProba(data().at(1)), 0);
}

// Raw mission pointers may still be held by a view when the lists are cleared. Missions that leave
// a list are therefore kept alive until the next updateCurrentMissions, and a claim on one of them
// pays nothing.
TEST_F(MissionsManagerTest, ClearingForgetsBothListsWithoutFreeingWhatAViewHolds) {
    Mission* done = completeFirst();
    ASSERT_NE(done, nullptr);
    manager()->claimMissionReward(done);
    Mission* held = current().at(1);  // a game-over view shows it
    manager()->clearMissions();
    EXPECT_TRUE(finished().empty());
    EXPECT_EQ(current().size(), 3u) << "filled again at once";
    EXPECT_EQ(manager()->claimMissionReward(held), 0) << "no longer current: nothing paid";
    EXPECT_GE(held->getStat(), 0) << "still a live object (ASan would tell)";
    manager()->clearMissions();
    // From here on held may point to freed memory, so the test does not touch it again.
    manager()->updateCurrentMissions();  // the next title frees what left the lists
    EXPECT_EQ(current().size(), 3u);
    for (const auto& m : current().getMissions()) EXPECT_EQ(data().getMissionIndex(m.get()), -1);
}

// Pins the stored form: the key names, the indented text with type as the first member, and the
// reload of the same missions in the same slots.
TEST_F(MissionsManagerTest, StoredListsArePrettyArraysUnderVersionedKeys) {
    Mission* done = completeFirst();
    ASSERT_NE(done, nullptr);
    manager()->claimMissionReward(done);
    EXPECT_EQ(MissionsManager::currentKey(), "c_msv1");
    EXPECT_EQ(MissionsManager::finishedKey(), "f_msv1");
    const std::string text = store.kv().getStringForKey("c_msv1");
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // It fixes the four-space indentation and the first member, and leaves the rest of the text
    // open.
    EXPECT_EQ(text.rfind("[\n    {\n        \"type\": 1,", 0), 0u) << text;
    const std::vector<int> ids = currentIds();
    restart();
    EXPECT_EQ(currentIds(), ids);
    EXPECT_EQ(finished().size(), 1u);

    // A new save version starts both lists empty; the old keys stay.
    Gamedata::getInstance()->initFromText(
        "{\"gameplay\": {\"saveVersion\": \"v2\"}, \"missions\": [" + record(1, 0) + "]}");
    // The keys are built from the save version in the game data, so this load looks under the v2
    // names, where nothing is stored.
    manager()->loadMissions();
    EXPECT_TRUE(current().empty());
    EXPECT_TRUE(finished().empty());
    EXPECT_TRUE(store.kv().hasKey("c_msv1"));
}

// Each case stores a bad text, loads it and checks both what survives and what the log says.
// Damage to the whole text leaves the list empty, damage to single entries costs only those: of
// the three entries in the third case, the number and type 42 are skipped and one mission is kept.
// Five valid missions are cut to the three slots there are.
TEST_F(MissionsManagerTest, UnreadableStoredListsStartFreshNamingTheirKey) {
    const struct {
        const char* text;
        std::size_t kept;  // missions read
        const char* logged;
    } cases[] = {
        {"not json", 0, "parse error c_msv1"},
        {"{\"type\": 1}", 0, "c_msv1: stored missions are not an array"},
        {"[1, {\"type\": 42}, {\"type\": 5, \"stat\": 2}]", 1, "c_msv1: 2 stored missions skipped"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
         0, "parse error c_msv1"},
        {"[{\"type\": 5}, {\"type\": 5}, {\"type\": 5}, {\"type\": 6}, {\"type\": 6}]", 3, "the first 3 are kept"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, or a message from an earlier one could satisfy the check, as two
        // cases expect the same text.
        log.lines.clear();
        store.kv().setStringForKey("c_msv1", c.text);
        manager()->loadMissions();
        EXPECT_EQ(current().size(), c.kept) << c.text;
        EXPECT_TRUE(log.contains(c.logged)) << c.text << "\n" << log.text();
    }
    // Unreadable text is replaced by the next save.
    manager()->updateCurrentMissions();
    // The store still holds the five missions of the last case. Saving writes the three current
    // ones over them, and the load that follows reads those back.
    manager()->saveMissions();
    manager()->loadMissions();
    EXPECT_EQ(current().size(), 3u);
}

TEST_F(MissionsManagerTest, ACompletionIsCountedOnceInTheRunSummary) {
    // The run summary is shared by the whole process and other tests complete missions too, so
    // only the difference is checked.
    const int before = RunStats::get().missionsCompleted;
    Mission* done = completeFirst();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(RunStats::get().missionsCompleted, before + 1);
    // The mission is already flagged as finished in its record, so saving it again must not count
    // a second completion.
    manager()->saveMissions();  // recorded again (the pause screen, the next game over)
    EXPECT_EQ(RunStats::get().missionsCompleted, before + 1);
}

}  // namespace
