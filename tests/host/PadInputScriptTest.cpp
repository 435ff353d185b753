// Game controllers in input files: what the lines mean, the lines refused, and
// the recorder's lines reading back to the same inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputScript.h"

using host::InputScript;
using host::ScriptedInput;

// Controller lines share the fields of the other inputs: the controller's id is in touchId, the
// button or axis name in key and the axis value in x.
TEST(PadInputScript, ReadsConnectionsButtonsAndAxesAndWritesThemBack) {
    InputScript script;
    std::vector<std::string> errors;
    ASSERT_TRUE(script.parse("0 pad added 3\n"
                             "600 pad down 3 A\n"
                             "601 pad up 3 right_shoulder\n"
                             "700 pad axis 3 RIGHT_Y -0.25\n"
                             "800 pad removed 3\n",
                             errors))
        << (errors.empty() ? "" : errors[0]);
    // A fatal check, because the indexes below would read past the end of a shorter list.
    ASSERT_EQ(script.inputs.size(), 5u);
    const ScriptedInput& added = script.inputs[0];
    EXPECT_EQ(added.kind, ScriptedInput::Kind::PAD);
    EXPECT_EQ(added.phase, ScriptedInput::Phase::ADDED);
    EXPECT_EQ(added.touchId, 3);
    EXPECT_EQ(script.inputs[1].phase, ScriptedInput::Phase::DOWN);
    EXPECT_EQ(script.inputs[1].key, "a");  // names are kept in their written form
    EXPECT_EQ(script.inputs[2].phase, ScriptedInput::Phase::UP);
    EXPECT_EQ(script.inputs[3].phase, ScriptedInput::Phase::AXIS);
    EXPECT_EQ(script.inputs[3].key, "right_y");
    EXPECT_FLOAT_EQ(script.inputs[3].x, -0.25f);
    EXPECT_EQ(script.inputs[4].phase, ScriptedInput::Phase::REMOVED);

    // Not the text parsed above, but its normal form: A comes back as a and RIGHT_Y as right_y.
    // The axis value must stay as short as it was, -0.25 without trailing zeros.
    const char* const expected[] = {"0 pad added 3", "600 pad down 3 a", "601 pad up 3 right_shoulder",
                                    "700 pad axis 3 right_y -0.25", "800 pad removed 3"};
    for (size_t i = 0; i < script.inputs.size(); ++i) {
        char line[128];
        const int n = InputScript::format(script.inputs[i], line, sizeof line);
        // The string is built from the returned length, so a wrong length fails here even when the
        // characters are right.
        EXPECT_EQ(std::string(line, (size_t)n), expected[i]);
    }
}

// Values outside a range are refused along with malformed lines: ids -1 and 2000000, and axis
// value 1.5. nan compares false with everything, so a range check has to be written to refuse it.
// A missing or extra word gets the expected form of the line, narrowed to the action once that is
// known.
TEST(PadInputScript, RefusesBadPadLinesWithTheirReason) {
    struct Case {
        const char* line;
        const char* expect;
    } cases[] = {
        {"5 pad", "expected: FRAME pad"},
        {"5 pad added", "expected: FRAME pad"},
        {"5 pad added -1", "bad controller id"},
        {"5 pad added 2000000", "bad controller id"},
        {"5 pad added 1 extra", "expected: FRAME pad added ID"},
        {"5 pad down 1", "expected: FRAME pad down ID BUTTON"},
        {"5 pad down 1 turbo", "unknown controller button"},
        {"5 pad axis 1 left_x", "expected: FRAME pad axis"},
        {"5 pad axis 1 wheel 0.5", "unknown controller axis"},
        {"5 pad axis 1 left_x 1.5", "bad axis value"},
        {"5 pad axis 1 left_x nan", "bad axis value"},
        {"5 pad shake 1", "added, removed, down, up or axis"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::vector<std::string> errors;
        EXPECT_FALSE(script.parse(std::string(c.line) + "\n", errors)) << c.line;
        // One bad line must give one message, so a refused word may not set off further complaints
        // about the words after it.
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_NE(errors[0].find(c.expect), std::string::npos) << c.line << ": " << errors[0];
    }
}
