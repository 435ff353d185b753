/*
 * Translates the browser's key names into engine keys by trying the letter, digit and function-key
 * patterns first and an exact-match table last. It keeps no state, so a press and its release with
 * the same name give the same key.
 */
#include "web/WebKeys.h"

#include <cstring>

namespace eng {

KeyCode webKeyCode(const char* code) {
    if (!code) return KeyCode::NONE;
    // The letter is an offset from A, so the KeyCode letters must stay consecutive: "KeyD" gives A
    // + 3. The terminator check refuses longer names.
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0)
        return (KeyCode)((int)KeyCode::A + (code[3] - 'A'));
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == 0)
        return (KeyCode)((int)KeyCode::NUM_0 + (code[5] - '0'));
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        // "F5" gives 5 and "F11" gives 10 + 1; "F13" gives 0 and ends as NONE.
        const int n = code[2] == 0 ? code[1] - '0' : (code[1] == '1' && code[2] >= '0' && code[2] <= '2' && code[3] == 0)
                                                         ? 10 + (code[2] - '0') : 0;
        if (n >= 1 && n <= 12) return (KeyCode)((int)KeyCode::F1 + (n - 1));
        return KeyCode::NONE;
    }
    struct Named { const char* name; KeyCode key; };
    static const Named names[] = {
        {"Escape", KeyCode::BACK},         {"Enter", KeyCode::ENTER},           {"NumpadEnter", KeyCode::ENTER},
        {"Space", KeyCode::SPACE},         {"Tab", KeyCode::TAB},               {"Backspace", KeyCode::BACKSPACE},
        {"ShiftLeft", KeyCode::SHIFT_LEFT}, {"ShiftRight", KeyCode::SHIFT_RIGHT}, {"ControlLeft", KeyCode::CTRL_LEFT},
        {"ControlRight", KeyCode::CTRL_RIGHT}, {"AltLeft", KeyCode::ALT_LEFT},  {"AltRight", KeyCode::ALT_RIGHT},
        {"ArrowLeft", KeyCode::LEFT_ARROW}, {"ArrowRight", KeyCode::RIGHT_ARROW}, {"ArrowUp", KeyCode::UP_ARROW},
        {"ArrowDown", KeyCode::DOWN_ARROW}, {"ContextMenu", KeyCode::MENU},
    };
    for (const Named& n : names)
        if (std::strcmp(code, n.name) == 0) return n.key;
    return KeyCode::NONE;
}

}  // namespace eng
