/*
 * Turns a key code into its log name: index arithmetic for the letter, digit and function-key
 * runs, then a switch for the rest. The result points to a string literal, so callers neither free
 * it nor copy it to keep it.
 */
#include "input/KeyCode.h"

namespace eng {

const char* keyCodeName(KeyCode code) {
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    int c = (int)code;
    // Relies on A to Z being declared without gaps and in table order: KeyCode::C is two past A,
    // so index 2 gives "C". An enumerator inserted inside a run would shift the names after it.
    if (c >= (int)KeyCode::A && c <= (int)KeyCode::Z) return letters[c - (int)KeyCode::A];
    if (c >= (int)KeyCode::NUM_0 && c <= (int)KeyCode::NUM_9) return digits[c - (int)KeyCode::NUM_0];
    if (c >= (int)KeyCode::F1 && c <= (int)KeyCode::F12) return fkeys[c - (int)KeyCode::F1];
    switch (code) {
        case KeyCode::NONE: return "NONE";
        // ESCAPE shares this value and so prints as "BACK"; a second case for it would not
        // compile.
        case KeyCode::BACK: return "BACK";
        case KeyCode::ENTER: return "ENTER";
        case KeyCode::SPACE: return "SPACE";
        case KeyCode::TAB: return "TAB";
        case KeyCode::BACKSPACE: return "BACKSPACE";
        case KeyCode::SHIFT_LEFT: return "SHIFT_LEFT";
        case KeyCode::SHIFT_RIGHT: return "SHIFT_RIGHT";
        case KeyCode::CTRL_LEFT: return "CTRL_LEFT";
        case KeyCode::CTRL_RIGHT: return "CTRL_RIGHT";
        case KeyCode::ALT_LEFT: return "ALT_LEFT";
        case KeyCode::ALT_RIGHT: return "ALT_RIGHT";
        case KeyCode::LEFT_ARROW: return "LEFT_ARROW";
        case KeyCode::RIGHT_ARROW: return "RIGHT_ARROW";
        case KeyCode::UP_ARROW: return "UP_ARROW";
        case KeyCode::DOWN_ARROW: return "DOWN_ARROW";
        case KeyCode::MENU: return "MENU";
        default: return "UNKNOWN";
    }
}

}  // namespace eng
