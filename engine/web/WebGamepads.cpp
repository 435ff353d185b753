#include "web/WebGamepads.h"

#include <cmath>

#include "app/Director.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>

#include <cstring>
#endif

namespace eng {

namespace {

/// The standard layout's buttons 0-16 in the engine's terms; 6 and 7 (the triggers) are axes.
constexpr ControllerButton kStandardButtons[GamepadSnapshot::kButtons] = {
    ControllerButton::A,              // 0: bottom face button
    ControllerButton::B,              // 1: right
    ControllerButton::X,              // 2: left
    ControllerButton::Y,              // 3: top
    ControllerButton::LEFT_SHOULDER,  // 4
    ControllerButton::RIGHT_SHOULDER, // 5
    ControllerButton::COUNT,          // 6: left trigger (TRIGGER_LEFT)
    ControllerButton::COUNT,          // 7: right trigger (TRIGGER_RIGHT)
    ControllerButton::BACK,           // 8: back / select / share
    ControllerButton::START,          // 9: start / options
    ControllerButton::LEFT_STICK,     // 10: left stick pressed
    ControllerButton::RIGHT_STICK,    // 11: right stick pressed
    ControllerButton::DPAD_UP,        // 12
    ControllerButton::DPAD_DOWN,      // 13
    ControllerButton::DPAD_LEFT,      // 14
    ControllerButton::DPAD_RIGHT,     // 15
    ControllerButton::GUIDE,          // 16: the logo button
};
constexpr int kLeftTriggerButton = 6;
constexpr int kRightTriggerButton = 7;

/// The standard layout's axes 0-3: left stick x, y, right stick x, y.
constexpr ControllerAxis kStandardAxes[GamepadSnapshot::kAxes] = {
    ControllerAxis::LEFT_X, ControllerAxis::LEFT_Y, ControllerAxis::RIGHT_X, ControllerAxis::RIGHT_Y};

/// A browser value in [lo, hi]; a value that is not a number is at rest (0).
float sane(float v, float lo, float hi) {
    if (!std::isfinite(v)) return std::isinf(v) ? (v > 0 ? hi : lo) : 0.f;
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

ControllerButton WebGamepads::buttonOf(int standardButton) {
    if (standardButton < 0 || standardButton >= GamepadSnapshot::kButtons) return ControllerButton::COUNT;
    return kStandardButtons[standardButton];
}

int WebGamepads::getConnectedCount() const {
    int n = 0;
    for (const Pad& p : pads_) n += p.connected;
    return n;
}

void WebGamepads::update(int index, const GamepadSnapshot& snap, EventDispatcher& dispatcher) {
    if (index < 0 || index >= kMaxPads) {
        if (snap.connected && !warnedOverLimit_) {
            warnedOverLimit_ = true;
            logWarning("controllers: more than %d controller slots; \"%s\" (index %d) is ignored", kMaxPads,
                       snap.name ? snap.name : "?", index);
        }
        return;
    }
    Pad& pad = pads_[index];
    if (!snap.connected || !snap.standard) {
        if (pad.connected) disconnect(index, dispatcher);
        if (!snap.connected) {
            pad.warned = false;  // the slot is empty: a pad plugged in later is logged again
        } else if (!pad.warned) {
            pad.warned = true;
            logInfo("controllers: \"%s\" (index %d) has no standard button layout in this browser; ignored",
                    snap.name ? snap.name : "?", index);
        }
        return;
    }
    if (!pad.connected) {
        pad.connected = true;
        pad.warned = false;
        logInfo("controllers: \"%s\" connected (id %d)", snap.name ? snap.name : "?", index);
        dispatcher.dispatchControllerConnected(index);
    }

    const int buttons = snap.buttonCount < GamepadSnapshot::kButtons ? snap.buttonCount : GamepadSnapshot::kButtons;
    for (int i = 0; i < GamepadSnapshot::kButtons; ++i) {
        const ControllerButton b = kStandardButtons[i];
        if (b == ControllerButton::COUNT) continue;
        const bool down = i < buttons && snap.pressed[i];
        bool& held = pad.buttons[(int)b];
        if (down == held) continue;
        held = down;
        dispatcher.dispatchControllerButton(index, b, down);
    }

    float values[(int)ControllerAxis::COUNT] = {};
    const int axes = snap.axisCount < GamepadSnapshot::kAxes ? snap.axisCount : GamepadSnapshot::kAxes;
    for (int i = 0; i < axes; ++i) {
        const float v = sane(snap.axes[i], -1.f, 1.f);
        // The browser's y grows downwards; the engine's points up.
        values[(int)kStandardAxes[i]] = (i == 1 || i == 3) ? -v : v;
    }
    if (kLeftTriggerButton < buttons)
        values[(int)ControllerAxis::TRIGGER_LEFT] = sane(snap.value[kLeftTriggerButton], 0.f, 1.f);
    if (kRightTriggerButton < buttons)
        values[(int)ControllerAxis::TRIGGER_RIGHT] = sane(snap.value[kRightTriggerButton], 0.f, 1.f);
    for (int a = 0; a < (int)ControllerAxis::COUNT; ++a) {
        if (values[a] == pad.axes[a]) continue;
        pad.axes[a] = values[a];
        dispatcher.dispatchControllerAxis(index, (ControllerAxis)a, values[a]);
    }
}

void WebGamepads::endReading(int count, EventDispatcher& dispatcher) {
    for (int i = count < 0 ? 0 : count; i < kMaxPads; ++i) {
        if (pads_[i].connected) disconnect(i, dispatcher);
        pads_[i].warned = false;
    }
}

void WebGamepads::disconnect(int index, EventDispatcher& dispatcher) {
    Pad& pad = pads_[index];
    pad.connected = false;
    // As SDL does for an unplugged pad: the axes come back to rest and the buttons
    // are released before the disconnection, so no listener keeps one held.
    for (int a = 0; a < (int)ControllerAxis::COUNT; ++a) {
        if (pad.axes[a] == 0.f) continue;
        pad.axes[a] = 0.f;
        dispatcher.dispatchControllerAxis(index, (ControllerAxis)a, 0.f);
    }
    for (int b = 0; b < (int)ControllerButton::COUNT; ++b) {
        if (!pad.buttons[b]) continue;
        pad.buttons[b] = false;
        dispatcher.dispatchControllerButton(index, (ControllerButton)b, false);
    }
    logInfo("controllers: controller %d disconnected", index);
    dispatcher.dispatchControllerDisconnected(index);
}

#ifdef __EMSCRIPTEN__

namespace {
/// The browser's reading of one pad (about 1.5 KB: kept out of the stack, filled in place).
EmscriptenGamepadEvent g_reading;
}  // namespace

void WebGamepads::poll() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        endReading(0, *dispatcher);  // no Gamepad API (any more): no pads
        return;
    }
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        if (i >= kMaxPads && warnedOverLimit_) break;  // nothing more to say about those
        GamepadSnapshot snap;
        if (emscripten_get_gamepad_status(i, &g_reading) == EMSCRIPTEN_RESULT_SUCCESS && g_reading.connected) {
            snap.connected = true;
            snap.standard = std::strcmp(g_reading.mapping, "standard") == 0;
            snap.name = g_reading.id;
            snap.buttonCount = g_reading.numButtons < GamepadSnapshot::kButtons ? g_reading.numButtons
                                                                               : GamepadSnapshot::kButtons;
            snap.axisCount = g_reading.numAxes < GamepadSnapshot::kAxes ? g_reading.numAxes : GamepadSnapshot::kAxes;
            for (int b = 0; b < snap.buttonCount; ++b) {
                snap.pressed[b] = g_reading.digitalButton[b] != 0;
                snap.value[b] = (float)g_reading.analogButton[b];
            }
            for (int a = 0; a < snap.axisCount; ++a) snap.axes[a] = (float)g_reading.axis[a];
        }
        update(i, snap, *dispatcher);
    }
    endReading(count, *dispatcher);
}

#else

void WebGamepads::poll() {}  // the desktop reads its pads through SDL (gl/SdlControllers)

#endif

}  // namespace eng
