/*
 * Feeds short texts to the input script parser and compares the parsed inputs, or the error
 * messages, with what is expected. Parsing fills a list of inputs ordered by frame and appends
 * messages to a vector the caller passes in. One test goes the other way: it formats inputs to
 * lines, parses them and wants the same values back, which is what a recorded run needs to replay.
 * The last test checks that command lines are refused or accepted as a whole.
 */
#include "InputScript.h"

#include <gtest/gtest.h>

#include "HostOptions.h"

using host::InputScript;
using host::ScriptedInput;

TEST(InputScript, ReadsKeysTouchesAndComments) {
    InputScript script;
    std::vector<std::string> errors;
    // The lines are out of order on purpose: frames 30, 10, 31, 12 must come out as 10, 12, 30,
    // 31, so index 1 is the key release and index 3 the end of the touch.
    ASSERT_TRUE(script.parse("# a run\n"
                             "30 touch began 0 640 400   # tap\n"
                             "10 key down space\n"
                             "\n"
                             "31 touch ended 0 640.5 400\n"
                             "12 key up SPACE\n",
                             errors));
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(script.inputs.size(), 4u);
    // Sorted by frame.
    EXPECT_EQ(script.inputs[0].frame, 10);
    EXPECT_EQ(script.inputs[0].kind, ScriptedInput::Kind::KEY);
    EXPECT_EQ(script.inputs[0].key, "space");
    EXPECT_EQ(script.inputs[1].phase, ScriptedInput::Phase::UP);
    EXPECT_EQ(script.inputs[2].kind, ScriptedInput::Kind::TOUCH);
    EXPECT_EQ(script.inputs[2].phase, ScriptedInput::Phase::BEGAN);
    EXPECT_FLOAT_EQ(script.inputs[3].x, 640.5f);
    EXPECT_FALSE(script.pressesDevKeys);
}

// Several rows sit outside a range and not outside the grammar: touch id 32 is refused while 31 is
// accepted further down, and nan and 1e9 are refused although both read as floating-point numbers.
TEST(InputScript, ReportsEveryBadLineWithItsNumber) {
    struct Case {
        const char* line;
        const char* expect;
    } cases[] = {
        {"x key down space", "bad frame"},
        {"5 key sideways space", "key phase"},
        {"5 key down q", "unknown key"},
        {"5 touch began 0 1", "expected: FRAME touch"},
        {"5 touch began zero 1 2", "bad touch id"},
        {"5 touch began 0 a 2", "bad coordinates"},
        {"5 wiggle", "expected 'key', 'touch', 'dt', 'app' or 'pad'"},
        {"-3 key down d", "bad frame"},
        {"5 touch began 32 1 2", "bad touch id"},
        {"5 touch began 0 nan 2", "bad coordinates"},
        {"5 touch began 0 1 1e9", "bad coordinates"},
        {"5 dt -0.1", "bad frame time"},
        {"5 dt 2", "bad frame time"},
        {"5 dt", "expected: FRAME dt SECONDS"},
        {"5 app asleep", "background or foreground"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::vector<std::string> errors;
        EXPECT_FALSE(script.parse(std::string("# header\n") + c.line + "\n", errors)) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        // rfind with position 0 looks for a match at the start alone, so this means "begins with".
        EXPECT_EQ(errors[0].rfind("line 2: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
    }
}

TEST(InputScript, ReadsFrameTimesAppEventsAndCancelledTouches) {
    InputScript script;
    std::vector<std::string> errors;
    // Two lines share frame 40. They must keep their order in the text, background before the
    // cancelled touch, so sorting by frame may not swap equals.
    ASSERT_TRUE(script.parse("0 dt 0.02\n40 app background\n40 touch cancelled 3 10 20\n90 app foreground\n", errors));
    ASSERT_EQ(script.inputs.size(), 4u);
    EXPECT_EQ(script.inputs[0].kind, ScriptedInput::Kind::FRAME_TIME);
    EXPECT_FLOAT_EQ(script.inputs[0].frameTime, 0.02f);
    EXPECT_EQ(script.inputs[1].kind, ScriptedInput::Kind::APP);
    EXPECT_EQ(script.inputs[1].phase, ScriptedInput::Phase::BACKGROUND);
    EXPECT_EQ(script.inputs[2].phase, ScriptedInput::Phase::CANCELLED);
    EXPECT_EQ(script.inputs[3].phase, ScriptedInput::Phase::FOREGROUND);
}

TEST(InputScript, WrittenLinesReadBackToTheSameInputs) {
    // Values a window hands over: no short decimal is exact for them.
    std::vector<ScriptedInput> original(5);
    original[0].frame = 3, original[0].kind = ScriptedInput::Kind::TOUCH, original[0].phase = ScriptedInput::Phase::MOVED;
    // 640/3 and 0.1 have no exact binary form. Nine significant digits are enough to bring any
    // float back unchanged; six would not be.
    original[0].touchId = 4, original[0].x = 640.f / 3.f, original[0].y = 0.1f;
    original[1].frame = 3, original[1].kind = ScriptedInput::Kind::FRAME_TIME, original[1].frameTime = 1.f / 60.f;
    original[2].frame = 7, original[2].kind = ScriptedInput::Kind::KEY, original[2].phase = ScriptedInput::Phase::UP;
    original[2].key = "escape";
    original[3].frame = 8, original[3].kind = ScriptedInput::Kind::APP, original[3].phase = ScriptedInput::Phase::FOREGROUND;
    original[4].frame = 9, original[4].kind = ScriptedInput::Kind::TOUCH, original[4].phase = ScriptedInput::Phase::CANCELLED;
    // 31 is the highest touch id the parser is shown to accept. The negative x is a position left
    // of the origin, which must not be refused.
    original[4].touchId = 31, original[4].x = -12.345678f, original[4].y = 799.99994f;
    std::string text;
    for (const ScriptedInput& in : original) {
        char line[128];
        // format returns the number of characters written, and that length decides what is
        // appended. It writes no newline, so the line end is added here.
        text.append(line, (size_t)InputScript::format(in, line, sizeof line)).push_back('\n');
    }
    InputScript script;
    std::vector<std::string> errors;
    ASSERT_TRUE(script.parse(text, errors)) << text;
    // A line lost or split in two would shift the pairs compared below, so the sizes must match
    // first.
    ASSERT_EQ(script.inputs.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        const ScriptedInput& a = original[i];
        const ScriptedInput& b = script.inputs[i];
        EXPECT_EQ(a.frame, b.frame) << text;
        EXPECT_EQ(a.kind, b.kind) << text;
        EXPECT_EQ(a.phase, b.phase) << text;
        EXPECT_EQ(a.key, b.key) << text;
        EXPECT_EQ(a.touchId, b.touchId) << text;
        // Bit for bit: a replay must see the very same numbers.
        EXPECT_EQ(a.x, b.x) << text;
        EXPECT_EQ(a.y, b.y) << text;
        EXPECT_EQ(a.frameTime, b.frameTime) << text;
    }
}

TEST(InputScript, AFileOfGarbageGivesAFewMessagesNotOnePerLine) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "garbage\n";
    InputScript script;
    std::vector<std::string> errors;
    EXPECT_FALSE(script.parse(text, errors));
    // Twenty messages in full plus one closing line make 21; the closing line counts the rest,
    // 1000 - 20 = 980.
    ASSERT_EQ(errors.size(), 21u);
    EXPECT_EQ(errors.back(), "980 more bad lines");
}

TEST(InputScript, DeveloperKeysAreNoticed) {
    InputScript script;
    std::vector<std::string> errors;
    // A release alone is enough to set the flag, with no press of the key before it.
    ASSERT_TRUE(script.parse("100 key up k\n", errors));
    EXPECT_TRUE(script.pressesDevKeys);
}

TEST(HostOptions, BadFlagsAreRefused) {
    const std::vector<std::vector<const char*>> bad = {
        {"rubblerun", "--headless"},                      // no frame count
        {"rubblerun", "--frames", "ten"},
        {"rubblerun", "--seed"},
        {"rubblerun", "--what"},
        {"rubblerun", "--screenshot", "a.png"},           // no frame count
        {"rubblerun", "--check-level"},
        {"rubblerun", "--headless", "--frames", "5", "--screenshot", "a.png"},  // nothing drawn
        {"rubblerun", "--record"},
        {"rubblerun", "--skeleton-viewer", "hero", "run", "--record", "r.txt"},
        {"rubblerun", "--input", "r.txt", "--record", "r.txt"},
    };
    for (auto args : bad) {
        // Fresh options for each row, so a value set by one command line cannot change how the
        // next is judged.
        host::HostOptions o;
        std::string error;
        EXPECT_FALSE(o.parse((int)args.size(), const_cast<char**>(args.data()), error)) << args[1];
        EXPECT_FALSE(error.empty());
    }
    host::HostOptions o;
    std::string error;
    const char* good[] = {"rubblerun", "--headless", "--frames", "400", "--seed", "-7", "--autoplay"};
    // The count must equal the length of the array above. The -7 after --seed has to be read as
    // its value and not as a flag.
    ASSERT_TRUE(o.parse(7, const_cast<char**>(good), error)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 400);
    EXPECT_EQ(o.seed, -7);
    EXPECT_TRUE(o.autoplay);
}
