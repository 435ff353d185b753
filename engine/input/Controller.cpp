/*
 * Converts controller buttons and axes to text names and back. Both directions use the same two
 * tables, indexed by enum value, so a name produced here parses back to the value it came from.
 * COUNT means "none": it is what a failed lookup returns, and it prints as "unknown".
 */
#include "input/Controller.h"

#include <strings.h>

namespace eng {

namespace {
const char* const kButtonNames[] = {"a",          "b",           "x",             "y",
                                    "back",       "guide",       "start",         "left_stick",
                                    "right_stick", "left_shoulder", "right_shoulder", "dpad_up",
                                    "dpad_down",  "dpad_left",   "dpad_right"};
const char* const kAxisNames[] = {"left_x", "left_y", "right_x", "right_y", "trigger_left", "trigger_right"};
// Catches a missing or surplus name, but not two swapped ones: the table order must follow the
// enum by hand.
static_assert(sizeof(kButtonNames) / sizeof(kButtonNames[0]) == (int)ControllerButton::COUNT, "a name per button");
static_assert(sizeof(kAxisNames) / sizeof(kAxisNames[0]) == (int)ControllerAxis::COUNT, "a name per axis");
}  // namespace

const char* controllerButtonName(ControllerButton button) {
    const int i = (int)button;
    return i >= 0 && i < (int)ControllerButton::COUNT ? kButtonNames[i] : "unknown";
}

const char* controllerAxisName(ControllerAxis axis) {
    const int i = (int)axis;
    return i >= 0 && i < (int)ControllerAxis::COUNT ? kAxisNames[i] : "unknown";
}

// Case is ignored: "DPAD_UP" matches entry 11. Null or an unlisted name gives COUNT, so test for
// it before using the result as an index.
ControllerButton controllerButtonFromName(const char* name) {
    if (!name) return ControllerButton::COUNT;
    for (int i = 0; i < (int)ControllerButton::COUNT; ++i)
        if (strcasecmp(name, kButtonNames[i]) == 0) return (ControllerButton)i;
    return ControllerButton::COUNT;
}

ControllerAxis controllerAxisFromName(const char* name) {
    if (!name) return ControllerAxis::COUNT;
    for (int i = 0; i < (int)ControllerAxis::COUNT; ++i)
        if (strcasecmp(name, kAxisNames[i]) == 0) return (ControllerAxis)i;
    return ControllerAxis::COUNT;
}

}  // namespace eng
