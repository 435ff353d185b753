#pragma once
// Keys the engine reports. Hosts map their own key codes onto these; on the
// desktop Escape arrives as BACK (the Android back key).
namespace eng {

enum class KeyCode {
    NONE = 0,
    BACK,
    ESCAPE = BACK,
    ENTER,
    SPACE,
    TAB,
    BACKSPACE,
    SHIFT_LEFT,
    SHIFT_RIGHT,
    CTRL_LEFT,
    CTRL_RIGHT,
    ALT_LEFT,
    ALT_RIGHT,
    LEFT_ARROW,
    RIGHT_ARROW,
    UP_ARROW,
    DOWN_ARROW,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    NUM_0, NUM_1, NUM_2, NUM_3, NUM_4, NUM_5, NUM_6, NUM_7, NUM_8, NUM_9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    MENU,
};

/// Short upper-case name ("SPACE", "C", "BACK"), for logs.
const char* keyCodeName(KeyCode code);

}  // namespace eng
