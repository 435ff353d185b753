#pragma once
// Game controllers in the browser, through the Gamepad API. The browser does not
// push a pad's buttons and axes: the page reads every pad once a frame
// (navigator.getGamepads()) and this class turns the differences from the last
// reading into engine controller events (input/Controller.h), as the desktop's
// SDL events arrive.
//
// Only pads the browser lays out in the W3C "standard" mapping are read (most
// pads in Chromium and Firefox): their button and axis numbers mean the same on
// every pad. Others are logged once and left alone. The controller id is the
// pad's index in navigator.getGamepads(), which the browser keeps while the pad
// stays connected.
//
// The comparison works on GamepadSnapshot, plain data, so it runs (and is tested)
// anywhere; only poll() reads the browser.
#include "input/Controller.h"

namespace eng {

class EventDispatcher;

/// One pad slot of navigator.getGamepads() at one reading.
struct GamepadSnapshot {
    /// Buttons and axes of the standard mapping; a pad may report more, which are not read.
    static constexpr int kButtons = 17;
    static constexpr int kAxes = 4;

    bool connected = false;  ///< the slot holds a pad the browser says is connected
    bool standard = false;   ///< its mapping is "standard"
    /// The pad's name (Gamepad.id), for the log only; may be null. Not copied.
    const char* name = nullptr;
    int buttonCount = 0;  ///< entries of pressed/value the browser filled (at most kButtons read)
    int axisCount = 0;    ///< entries of axes the browser filled (at most kAxes read)
    bool pressed[kButtons] = {};
    float value[kButtons] = {};  ///< 0 .. 1; the triggers' analog travel
    float axes[kAxes] = {};      ///< -1 .. 1, the browser's way: y grows DOWNWARDS
};

class WebGamepads {
public:
    /// Pad slots read; a pad at a higher index is logged once and ignored.
    static constexpr int kMaxPads = 8;

    /// Reads the browser's pads and dispatches what changed to the director's event
    /// dispatcher. Call once per browser frame of normal play, before the frame's update.
    /// Does nothing outside the browser, or when the browser has no Gamepad API.
    void poll();

    /// Compares slot `index`'s reading with the last one and dispatches the changes:
    /// a connection when a standard pad appears, then its buttons' edges and the axes
    /// that moved (against a pad at rest, for a new pad); when the pad goes (or is
    /// not standard any more), its axes back to rest and its held buttons released,
    /// then the disconnection, as the desktop reports an unplugged pad.
    void update(int index, const GamepadSnapshot& pad, EventDispatcher& dispatcher);
    /// Slots from `count` on are empty (the browser's list is shorter): their pads go.
    void endReading(int count, EventDispatcher& dispatcher);

    bool isConnected(int index) const { return index >= 0 && index < kMaxPads && pads_[index].connected; }
    int getConnectedCount() const;

    /// The engine's reading of a standard layout's button: COUNT for 6 and 7 (the
    /// triggers, read as axes) and for numbers the layout does not have.
    static ControllerButton buttonOf(int standardButton);

private:
    struct Pad {
        bool connected = false;
        bool warned = false;  ///< this slot's non-standard pad has been logged
        bool buttons[(int)ControllerButton::COUNT] = {};
        float axes[(int)ControllerAxis::COUNT] = {};
    };
    /// Sends `pad`'s moved axes and held buttons back to rest, then the disconnection.
    void disconnect(int index, EventDispatcher& dispatcher);

    Pad pads_[kMaxPads];
    bool warnedOverLimit_ = false;
};

}  // namespace eng
