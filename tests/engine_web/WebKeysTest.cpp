// The browser's key names map to the keys the desktop's SDL keys map to.
#include <gtest/gtest.h>

#include "web/WebKeys.h"

namespace {

struct Case {
    const char* code;
    eng::KeyCode key;
};

TEST(WebKeys, NamesMapToTheDesktopKeys) {
    const Case cases[] = {
        {"KeyA", eng::KeyCode::A},         {"KeyZ", eng::KeyCode::Z},         {"KeyD", eng::KeyCode::D},
        {"Digit0", eng::KeyCode::NUM_0},   {"Digit9", eng::KeyCode::NUM_9},   {"F1", eng::KeyCode::F1},
        {"F9", eng::KeyCode::F9},          {"F10", eng::KeyCode::F10},        {"F11", eng::KeyCode::F11},
        {"F12", eng::KeyCode::F12},        {"Escape", eng::KeyCode::BACK},    {"Space", eng::KeyCode::SPACE},
        {"Enter", eng::KeyCode::ENTER},    {"NumpadEnter", eng::KeyCode::ENTER},
        {"ShiftLeft", eng::KeyCode::SHIFT_LEFT}, {"ShiftRight", eng::KeyCode::SHIFT_RIGHT},
        {"ArrowUp", eng::KeyCode::UP_ARROW}, {"ContextMenu", eng::KeyCode::MENU},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::webKeyCode(c.code), c.key) << c.code;
}

TEST(WebKeys, NamesTheGameDoesNotKnowAreNone) {
    // Near misses of the name patterns: lower case, two letters, past F12, F0, a trailing character.
    const char* codes[] = {"", "Keya", "KeyAB", "Key", "Digit", "Digit10", "F0", "F13", "F19", "F1x",
                           "F", "Numpad5", "MetaLeft", "escape"};
    for (const char* code : codes) EXPECT_EQ(eng::webKeyCode(code), eng::KeyCode::NONE) << '"' << code << '"';
    EXPECT_EQ(eng::webKeyCode(nullptr), eng::KeyCode::NONE);
}

}  // namespace
