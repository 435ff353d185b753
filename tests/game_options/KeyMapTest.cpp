// The player's key map: what the store may hold and what is read from it,
// binding from the options screen (no key ever does two things, the fixed keys
// stay fixed), and the way back through the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "io/KeyValueStore.h"
#include "state/KeyMap.h"

using eng::KeyCode;

namespace {

// Checks the key map without the options screen, on a store held in memory. Tests that load put
// text under the map's entry, save a map there or leave it missing, then compare the keys and the
// captured log. `lines` tells a silent load from one that fell back to the defaults, which the
// keys alone can't always show. The other tests call bind and actionFor directly, with no store
// text involved.
class KeyMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opened anew for each test, since the test with nothing stored needs an entry-free store.
        ASSERT_TRUE(eng::KeyValueStore::getInstance().open(":memory:"));
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); }, true);
    }
    // The sink holds this fixture's `this`, so it has to go before the fixture is destroyed.
    void TearDown() override { eng::clearLogSink(); }

    std::vector<std::string> lines;
};

// One stored text and its expected result. Unreadable rows leave both keys as {}, and the loop
// doesn't compare them.
struct StoredCase {
    const char* what;
    const char* text;
    bool readable;
    KeyCode jump, fire;  ///< when readable
};

TEST_F(KeyMapTest, StoredMapsAreReadWholeOrDroppedForTheDefaultsWithOneLine) {
    // Most bad rows break a single rule and keep the rest valid, so a row fails for the reason it
    // names.
    const StoredCase cases[] = {
        {"both actions", R"({"jump":"UP_ARROW","fire":"X"})", true, KeyCode::UP_ARROW, KeyCode::X},
        {"the engine's name of a right modifier", R"({"fire":"SHIFT_RIGHT","jump":"CTRL"})", true,
         KeyCode::CTRL_LEFT, KeyCode::SHIFT_LEFT},
        {"white space around", " {\"jump\" : \"J\", \"fire\" : \"F\"} \n", true, KeyCode::J, KeyCode::F},
        {"not JSON", R"({"jump":"J",)", false, {}, {}},
        {"trailing bytes", R"({"jump":"J","fire":"F"}x)", false, {}, {}},
        {"an array", R"(["SPACE","SHIFT"])", false, {}, {}},
        {"a bare string", R"("SPACE")", false, {}, {}},
        {"an unknown key", R"({"jump":"HYPER","fire":"F"})", false, {}, {}},
        {"a lower-case name", R"({"jump":"space","fire":"F"})", false, {}, {}},
        {"an unknown action", R"({"jump":"J","fire":"F","dance":"G"})", false, {}, {}},
        {"one key for both", R"({"jump":"J","fire":"J"})", false, {}, {}},
        {"both shifts for both", R"({"jump":"SHIFT_LEFT","fire":"SHIFT_RIGHT"})", false, {}, {}},
        {"an action twice", R"({"jump":"J","jump":"H","fire":"F"})", false, {}, {}},
        {"a missing action", R"({"jump":"J"})", false, {}, {}},
        {"the back key", R"({"jump":"BACK","fire":"F"})", false, {}, {}},
        {"a developer key", R"({"jump":"J","fire":"K"})", false, {}, {}},
        {"the statistics key", R"({"jump":"D","fire":"F"})", false, {}, {}},
        {"NONE", R"({"jump":"NONE","fire":"F"})", false, {}, {}},
        {"a number", R"({"jump":32,"fire":"F"})", false, {}, {}},
        {"deep nesting", "{\"jump\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]"
                         "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]],\"fire\":\"F\"}",
         false, {}, {}},
        {"empty", "", false, {}, {}},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        KeyMap map;
        // Q differs from the default jump key, so a load that left the map alone would fail the
        // comparison with the defaults.
        ASSERT_TRUE(map.bind(KeyMap::JUMP, KeyCode::Q));  // whatever was in force goes
        // Written straight to the store, so that malformed text reaches load().
        eng::KeyValueStore::getInstance().setStringForKey(KeyMap::KEY, c.text);
        map.load();
        if (c.readable) {
            EXPECT_EQ(map.getKey(KeyMap::JUMP), c.jump);
            EXPECT_EQ(map.getKey(KeyMap::FIRE), c.fire);
            // The streamed part runs only when the check fails, so front() is never called on an
            // empty list.
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            // No half is kept: with {"jump":"J"} the valid J is dropped too and jump is SPACE
            // again.
            EXPECT_EQ(map, KeyMap()) << "the defaults";
            // ASSERT, because lines[0] is read next; a failure ends the whole test, not just this
            // row.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("key_map"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("default"), std::string::npos) << lines[0];
        }
    }
}

TEST_F(KeyMapTest, NothingStoredIsTheDefaultsSilently) {
    KeyMap map;
    // Moves fire off its default, so load() must restore it even with no entry.
    map.bind(KeyMap::FIRE, KeyCode::Z);
    map.load();
    EXPECT_EQ(map.getKey(KeyMap::JUMP), KeyCode::SPACE);
    EXPECT_EQ(map.getKey(KeyMap::FIRE), KeyCode::SHIFT_LEFT);
    EXPECT_TRUE(lines.empty());
}

TEST_F(KeyMapTest, EitherSideOfAModifierIsTheSameKey) {
    KeyMap map;
    EXPECT_EQ(map.actionFor(KeyCode::SHIFT_LEFT), KeyMap::FIRE);
    EXPECT_EQ(map.actionFor(KeyCode::SHIFT_RIGHT), KeyMap::FIRE);
    EXPECT_EQ(map.actionFor(KeyCode::SPACE), KeyMap::JUMP);
    // ACTION_COUNT is the answer for a key bound to no action.
    EXPECT_EQ(map.actionFor(KeyCode::ENTER), KeyMap::ACTION_COUNT);
    EXPECT_EQ(map.actionFor(KeyCode::NONE), KeyMap::ACTION_COUNT);

    // Bound by its right side, yet found by its left below, and named without a side.
    ASSERT_TRUE(map.bind(KeyMap::JUMP, KeyCode::CTRL_RIGHT));
    EXPECT_EQ(map.actionFor(KeyCode::CTRL_LEFT), KeyMap::JUMP);
    EXPECT_EQ(map.actionFor(KeyCode::SPACE), KeyMap::ACTION_COUNT) << "the old key is free again";
    EXPECT_EQ(KeyMap::keyName(map.getKey(KeyMap::JUMP)), "CTRL");
}

TEST_F(KeyMapTest, BindingTheOtherActionsKeySwapsThem) {
    KeyMap map;
    // From the defaults, fire takes SPACE from jump and jump gets fire's old SHIFT_LEFT, so
    // neither action is left without a key.
    ASSERT_TRUE(map.bind(KeyMap::FIRE, KeyCode::SPACE));
    EXPECT_EQ(map.getKey(KeyMap::FIRE), KeyCode::SPACE);
    EXPECT_EQ(map.getKey(KeyMap::JUMP), KeyCode::SHIFT_LEFT);

    // Rebinding an action to its own key changes nothing.
    ASSERT_TRUE(map.bind(KeyMap::FIRE, KeyCode::SPACE));
    EXPECT_EQ(map.getKey(KeyMap::JUMP), KeyCode::SHIFT_LEFT);
    EXPECT_EQ(map.getKey(KeyMap::FIRE), KeyCode::SPACE);
}

TEST_F(KeyMapTest, FixedKeysAreRefusedAndChangeNothing) {
    for (KeyCode fixed : {KeyCode::BACK, KeyCode::C, KeyCode::D, KeyCode::K, KeyCode::F11, KeyCode::NONE,
                          KeyCode::MENU, (KeyCode)9999}) {
        SCOPED_TRACE((int)fixed);
        // A new map for each key, so one wrongly accepted key can't affect the next check.
        KeyMap map;
        EXPECT_FALSE(map.bind(KeyMap::JUMP, fixed));
        EXPECT_EQ(map, KeyMap());
    }
    KeyMap map;
    // J itself can be bound, so the refusal here comes from the action.
    EXPECT_FALSE(map.bind(KeyMap::ACTION_COUNT, KeyCode::J));
    EXPECT_EQ(map, KeyMap());
}

TEST_F(KeyMapTest, EveryBindableKeyGoesThroughTheStoreAndBack) {
    // Walks the codes as integers up to MENU, so a key numbered above MENU would not be covered.
    for (int c = 1; c <= (int)KeyCode::MENU; ++c) {
        const KeyCode code = (KeyCode)c;
        if (!KeyMap::isBindable(code)) continue;
        SCOPED_TRACE(eng::keyCodeName(code));
        KeyMap written;
        // For SPACE this bind also swaps jump to SHIFT_LEFT, so both actions differ from the
        // defaults in the saved text.
        ASSERT_TRUE(written.bind(KeyMap::FIRE, code));
        written.save();
        KeyMap read;
        read.load();
        EXPECT_EQ(read, written) << eng::KeyValueStore::getInstance().getStringForKey(KeyMap::KEY);
        // Needed beside the comparison: binding fire to SHIFT_LEFT gives the default map, which a
        // load that fell back would match as well, but not without a log line.
        EXPECT_TRUE(lines.empty());
    }
}

}  // namespace
