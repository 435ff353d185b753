// The mission objects: their JSON form, progress read from the statistics and
// the score, the text shown, completion, icons and collecting the coins.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "2d/Label.h"
#include "MissionsSupport.h"
#include "io/JsonText.h"

namespace {

using missionstest::EventLog;
using missionstest::MissionsFixture;

// Parses the JSON text a test writes inline. A failed parse is reported with the offending text
// but does not stop the test, since EXPECT lets the function go on to its return. The document
// leaves by move, because a rapidjson Document cannot be copied.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document doc;
    EXPECT_TRUE(eng::parseJsonText(text, doc, "test")) << text;
    return doc;
}

class MissionTest : public MissionsFixture {};

// Runs the same full record through each of the six kinds: text to mission, mission to document,
// document to a second mission. Only the first four kinds carry a target, each under its own key,
// so the tail of the record and the tail of the expected key list depend on targetKey.
TEST_F(MissionTest, EachKindReadsAndWritesItsWholeRecord) {
    const struct {
        int type;
        const char* targetKey;  // null: no target
    } kinds[] = {{1, "ennemis_type"}, {2, "gun_type"}, {3, "element_type"}, {4, "tile_type"}, {5, nullptr}, {6, nullptr}};
    for (const auto& kind : kinds) {
        // The closing brace is left off so that the optional target key can still be appended.
        // Flags come in both accepted forms here: is_finished as a boolean, persistant and
        // reward_collected as integers.
        std::string text = "{\"type\": " + std::to_string(kind.type) +
                           ", \"id\": 7, \"finished_count\": 2, \"persistant\": 1, \"stat\": 30, \"stat_inc\": 5,"
                           " \"stat_max\": 90, \"difficulty\": 4, \"current_count\": 12, \"is_finished\": true,"
                           " \"icon\": \"gui/x.png\", \"reward_collected\": 1";
        if (kind.targetKey) text += std::string(", \"") + kind.targetKey + "\": 33";
        text += "}";
        std::unique_ptr<Mission> m = Mission::create(kind.type);
        ASSERT_NE(m, nullptr) << kind.type;
        m->loadFromJson(parse(text));
        EXPECT_EQ(m->getType(), kind.type);
        EXPECT_EQ(m->getId(), 7);
        EXPECT_TRUE(m->isPersistent());
        EXPECT_EQ(m->getStat(), 30);
        EXPECT_EQ(m->getStatInc(), 5);
        EXPECT_EQ(m->getStatMax(), 90);
        EXPECT_EQ(m->getDifficulty(), 4);
        EXPECT_EQ(m->getCurrentCount(), 12);
        EXPECT_TRUE(m->isFinished()) << "a boolean flag";
        EXPECT_TRUE(m->isRewardCollected()) << "an integer flag";
        EXPECT_EQ(m->getIconName(), "gui/x.png");

        // Written in the saved order, then read back by a fresh mission to the same text.
        rapidjson::Document out;
        m->saveToJson(out, out);
        // rapidjson keeps members in the order they were added, so this list shows the order of
        // writing. It differs from the order of the input: stat, for example, is read before
        // stat_inc but written after stat_max.
        std::vector<std::string> keys;
        for (const auto& member : out.GetObject()) keys.push_back(member.name.GetString());
        std::vector<std::string> expected = {"type",          "id",   "finished_count", "stat_inc",
                                             "stat_max",      "stat", "difficulty",     "is_finished",
                                             "current_count", "icon", "reward_collected", "persistant"};
        if (kind.targetKey) expected.push_back(kind.targetKey);
        EXPECT_EQ(keys, expected) << kind.type;
        // The two flags are not written alike: is_finished goes out as a boolean, persistant as an
        // integer, whatever form a reader would also accept.
        EXPECT_TRUE(out["is_finished"].IsBool());
        EXPECT_TRUE(out["persistant"].IsInt());
        if (kind.targetKey) {
            EXPECT_EQ(out[kind.targetKey].GetInt(), 33);
        }
        EXPECT_EQ(out["finished_count"].GetInt(), 2) << "kept as read";

        std::unique_ptr<Mission> again = Mission::create(kind.type);
        again->loadFromJson(out);
        rapidjson::Document second;
        again->saveToJson(second, second);
        // rapidjson compares objects without regard to member order, so this proves equal values
        // only; the key list above is what pins the order.
        EXPECT_TRUE(second == out) << kind.type;
    }
    // Types 0 and 7 lie just outside the known range 1 to 6, and the factory answers null for
    // both.
    EXPECT_EQ(Mission::create(0), nullptr);
    EXPECT_EQ(Mission::create(7), nullptr);
}

TEST_F(MissionTest, ListReadingSkipsWhatItCannotUseAndNumbersByPosition) {
    // Position 1 not an object, 2 no type, 3 an unknown type, 4 no id, 5 a wrongly typed stat,
    // 6 flags of the wrong type.
    rapidjson::Document doc = parse(
        "[3, {\"id\": 9}, {\"type\": 9, \"id\": 8},"
        " {\"type\": 4, \"tile_type\": 2, \"stat\": 5},"
        " {\"type\": 5, \"id\": 2, \"stat\": \"many\"},"
        " {\"type\": 6, \"is_finished\": \"yes\", \"reward_collected\": 2.5, \"icon\": 4}]");
    MissionsData list;
    // Six entries go in and three come out: the number, the record without a type and the one of
    // type 9 are dropped, while a known type with bad fields is kept with defaults. The return
    // value counts the kept missions.
    EXPECT_EQ(list.loadJson(doc), 3);
    ASSERT_EQ(list.size(), 3u);
    // Skipped entries still count for the position: this is the first mission kept but the fourth
    // entry of the array, so its id is 4, not 1.
    EXPECT_EQ(list.at(0)->getId(), 4) << "a record without id takes its 1-based position";
    EXPECT_EQ(static_cast<TypeMission*>(list.at(0))->getTargetId(), 2);
    EXPECT_EQ(list.at(1)->getStat(), 0) << "a text is no number";
    // Neither a text nor a fraction passes for a flag, so both stay false, and a number given as
    // the icon leaves the name empty.
    EXPECT_FALSE(list.at(2)->isFinished());
    EXPECT_FALSE(list.at(2)->isRewardCollected());
    EXPECT_EQ(list.at(2)->getIconName(), "");
    // The lookup goes by id, not by place: id 2 was given in the record now at index 1. Id 9
    // belonged to the entry without a type, which never became a mission.
    EXPECT_EQ(list.getMissionById(2), list.at(1));
    EXPECT_EQ(list.getMissionById(9), nullptr);
    // A root that is not an array gives -1, which tells it apart from an array with nothing usable
    // in it, where the count would be 0.
    EXPECT_EQ(MissionsData().loadJson(parse("{}")), -1);
}

// Each case starts from empty statistics, plays its kills, records the status and then checks the
// text and the completion. The shown count stops at the target: 53 tiles against 50 read as 50/50,
// and 12 kills against 10 as 10/10. The text ends with "in run" for the kill and destroy missions
// that are not persistent.
TEST_F(MissionTest, ProgressTextAndCompletionFollowTheCounts) {
    ScoreInfo* score = GameInfo::getInstance()->getScoreInfo();
    struct Case {
        const char* record;
        int kills;  // of enemy record 101, or tiles of type 3
        const char* text;
        bool completed;
    } cases[] = {
        {"{\"type\": 4, \"tile_type\": 3, \"persistant\": 1, \"stat\": 50}", 53, "Destroy 50/50", true},
        {"{\"type\": 3, \"element_type\": 3, \"persistant\": 0, \"stat\": 50}", 0, "Destroy 0/50 in run", false},
        {"{\"type\": 1, \"ennemis_type\": 101, \"persistant\": 0, \"stat\": 10}", 4, "Frag 4/10 in run", false},
        {"{\"type\": 1, \"ennemis_type\": 101, \"persistant\": 1, \"stat\": 10}", 12, "Frag 10/10", true},
        {"{\"type\": 2, \"gun_type\": 2, \"persistant\": 1, \"stat\": 3}", 0, "Frag 0/3", false},
        {"{\"type\": 5, \"stat\": 5}", 0, "Max Combo x5", false},
        {"{\"type\": 6, \"stat\": 500}", 0, "Max score 500", false},
    };
    for (const Case& c : cases) {
        // Without this the kills of one case would add to the next, as they all use enemy 101 and
        // tile type 3.
        StatsManager::getInstance()->clearStats();
        kill(101, c.kills);
        for (int i = 0; i < c.kills; ++i) stat(Stat::STAT_DESTROY_TILE)->increment(3);
        MissionsData list;
        list.loadJson(parse(std::string("[") + c.record + "]"));
        Mission* m = list.at(0);
        // Copies the live count into the mission; the description of an in-run mission is drawn
        // from that record, as the next test shows.
        m->saveMissionStatus();
        EXPECT_EQ(m->getMissionDescription(), c.text) << c.record;
        EXPECT_EQ(m->checkMissionCompleted(false), c.completed) << c.record;
    }

    // The combo and score missions read the run's score.
    score->resetScore();
    MissionsData list;
    // The combo target is 3 and the chain reaches 4, so that mission is done while the chain still
    // runs. The score target is 20, yet the 60 points held count only once resetCombo banks them,
    // so the combo has to be checked before that call.
    list.loadJson(parse("[{\"type\": 5, \"stat\": 3}, {\"type\": 6, \"stat\": 20}]"));
    for (int i = 0; i < 3; ++i) score->addScore(10, true);  // combo 4; 10 + 20 + 30 held
    EXPECT_TRUE(list.at(0)->checkMissionCompleted(false));
    EXPECT_FALSE(list.at(1)->checkMissionCompleted(false)) << "the chain in progress is not banked";
    score->resetCombo();
    EXPECT_TRUE(list.at(1)->checkMissionCompleted(false));
    // The score belongs to the GameInfo singleton, so it is emptied again for whatever runs next.
    score->resetScore();
}

TEST_F(MissionTest, AnInRunMissionKeepsShowingItsRecordedCountOnceTheRunIsCleared) {
    MissionsData list;
    list.loadJson(parse("[{\"type\": 1, \"ennemis_type\": 101, \"persistant\": 0, \"stat\": 10}]"));
    Mission* m = list.at(0);
    kill(101, 4);
    // The status has to be recorded before the statistics are reset; afterwards the four kills
    // could no longer be read.
    m->saveMissionStatus();
    StatsManager::getInstance()->resetStats();  // the game over clears the run counts
    EXPECT_EQ(m->getMissionDescription(), "Frag 4/10 in run");
    EXPECT_FALSE(m->checkMissionCompleted(true));
    m->resetStats();  // the next title
    EXPECT_EQ(m->getMissionDescription(), "Frag 0/10 in run");

    // A finished one keeps its record and its flag through both.
    kill(101, 11);
    m->saveMissionStatus();
    StatsManager::getInstance()->resetStats();
    m->resetStats();
    // With true the recorded flag answers, with false the live counts do. The run counts are empty
    // by now, so the same mission is finished by its record and unfinished by measurement.
    EXPECT_TRUE(m->checkMissionCompleted(true));
    EXPECT_FALSE(m->checkMissionCompleted(false));
    EXPECT_EQ(m->getMissionDescription(), "Frag 10/10 in run");
}

TEST_F(MissionTest, CollectingTwiceSendsOneEvent) {
    // Listens from before the first collection, so that both calls would be counted.
    EventLog events;
    MissionsData list;
    list.loadJson(parse("[{\"type\": 5, \"stat\": 1}]"));
    list.at(0)->collectReward();
    list.at(0)->collectReward();
    EXPECT_EQ(events.finished, 1);
    EXPECT_TRUE(list.at(0)->isRewardCollected());
    EXPECT_TRUE(list.at(0)->isFinished()) << "its record says it was done, measured or not";
}

// Covers the two kinds whose icon is a node with a single text label, asked for twice each, and a
// kill mission with an empty icon name, which gives no node.
TEST_F(MissionTest, EveryCallGivesANewIconNodeOfItsOwn) {
    // The search paths are global to the process, so they are kept here and put back at the end.
    const std::vector<std::string> searchPaths = eng::FileUtils::getInstance().getSearchPaths();
    eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});  // the font
    MissionsData list;
    list.loadJson(parse("[{\"type\": 5, \"stat\": 5}, {\"type\": 6, \"stat\": 1}, {\"type\": 1, \"icon\": \"\"}]"));
    for (int i = 0; i < 2; ++i) {
        eng::Node* a = list.at(static_cast<std::size_t>(i))->getIcon();
        eng::Node* b = list.at(static_cast<std::size_t>(i))->getIcon();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a, b) << "two views can each hold one";
        ASSERT_EQ(a->getChildrenCount(), 1u);
        // The cast gives null if the child is of another class, which the next check turns into a
        // failure instead of a crash.
        auto* label = dynamic_cast<eng::Label*>(a->getChildren().front());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), i == 0 ? "x5" : "1000000");
    }
    EXPECT_EQ(list.at(2)->getIcon(), nullptr) << "no icon name, no icon";
    eng::FileUtils::getInstance().setSearchPaths(searchPaths);
}

TEST_F(MissionTest, ACopyIsIndependentOfItsOriginal) {
    MissionsData list;
    list.loadJson(parse("[{\"type\": 3, \"id\": 4, \"element_type\": 203, \"stat\": 15, \"stat_inc\": 15}]"));
    std::unique_ptr<Mission> copy = MissionsData::cloneMission(list.at(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), list.at(0));
    EXPECT_EQ(copy->getType(), Mission::MISSION_DESTROY_ELEMENT);
    EXPECT_EQ(static_cast<TypeMission*>(copy.get())->getTargetId(), 203);
    // Raises the copy's target by its stat_inc, 15 + 15 = 30. The original must still read 15 and
    // stay uncollected, or changing a current mission would alter the one it was cloned from.
    copy->incrementStats();
    copy->collectReward();
    EXPECT_EQ(copy->getStat(), 30);
    EXPECT_EQ(list.at(0)->getStat(), 15);
    EXPECT_FALSE(list.at(0)->isRewardCollected());
    EXPECT_EQ(MissionsData::cloneMission(nullptr), nullptr);
}

}  // namespace
