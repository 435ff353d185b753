#include "InputScript.h"

#include <gtest/gtest.h>

#include "HostOptions.h"

using host::InputScript;
using host::ScriptedInput;

TEST(InputScript, ReadsKeysTouchesAndComments) {
    InputScript script;
    std::vector<std::string> errors;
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
        {"5 wiggle", "expected 'key' or 'touch'"},
        {"-3 key down d", "bad frame"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::vector<std::string> errors;
        EXPECT_FALSE(script.parse(std::string("# header\n") + c.line + "\n", errors)) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].rfind("line 2: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
    }
}

TEST(InputScript, DeveloperKeysAreNoticed) {
    InputScript script;
    std::vector<std::string> errors;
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
    };
    for (auto args : bad) {
        host::HostOptions o;
        std::string error;
        EXPECT_FALSE(o.parse((int)args.size(), const_cast<char**>(args.data()), error)) << args[1];
        EXPECT_FALSE(error.empty());
    }
    host::HostOptions o;
    std::string error;
    const char* good[] = {"rubblerun", "--headless", "--frames", "400", "--seed", "-7", "--autoplay"};
    ASSERT_TRUE(o.parse(7, const_cast<char**>(good), error)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 400);
    EXPECT_EQ(o.seed, -7);
    EXPECT_TRUE(o.autoplay);
}
