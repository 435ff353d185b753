#pragma once
// The browser's keys: KeyboardEvent.code names the key where it sits on the
// keyboard, whatever the layout, as SDL's scancodes do on the desktop.
#include "input/KeyCode.h"

namespace eng {

/// The engine key of a KeyboardEvent.code ("Space", "KeyD", "Escape", "F11"...); NONE when the game
/// has none (null included).
KeyCode webKeyCode(const char* code);

}  // namespace eng
