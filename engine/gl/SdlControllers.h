#pragma once
// Game controllers on the desktop, through SDL2's game-controller API: every
// pad SDL knows a mapping for (its database covers the common ones, and
// SDL_GAMECONTROLLERCONFIG adds more) is opened when it is plugged in, closed
// when it goes, and its buttons and axes reach the event dispatcher as engine
// controller events (input/Controller.h). The controller id is SDL's instance
// id. Axes are scaled to -1 .. 1 (sticks, y up) and 0 .. 1 (triggers).
//
// The window owns one and hands it every SDL event; a host without a window
// (a test) may own one itself and pump the events.
union SDL_Event;
struct _SDL_GameController;

namespace eng {

class SdlControllers {
public:
    /// Most controllers open at once; a further one is logged and ignored.
    static constexpr int kMaxControllers = 8;

    SdlControllers() = default;
    ~SdlControllers() { shutdown(); }
    SdlControllers(const SdlControllers&) = delete;
    SdlControllers& operator=(const SdlControllers&) = delete;

    /// Starts SDL's game-controller subsystem. False (logged once) when SDL cannot;
    /// the game then simply has no controllers. Pads already plugged in arrive as
    /// device-added events at the next event pump.
    bool init();
    /// Closes every controller (each one's disconnection is dispatched) and stops the subsystem.
    void shutdown();
    /// Handles a controller event; false for every other event (left to the caller).
    bool handleEvent(const SDL_Event& event);

    int getOpenCount() const;
    /// True while the controller of that instance id is open.
    bool isOpen(int instanceId) const;

    /// An SDL axis value (-32768 .. 32767) in the engine's range: sticks -1 .. 1
    /// with y turned up, triggers 0 .. 1.
    static float scaleAxis(int sdlAxis, int value);

private:
    void open(int deviceIndex);
    void close(int instanceId);
    int slotOf(int instanceId) const;

    _SDL_GameController* pads_[kMaxControllers] = {};
    int ids_[kMaxControllers] = {};
    bool inited_ = false;
};

}  // namespace eng
