/*
 * Keeps a fixed table of open game controllers and turns SDL's controller events into engine ones.
 * An added event names a device index, which open() trades for the instance id; from then on
 * slotOf() finds the pad by that id, and the dispatcher is given the same id. Button and axis
 * events pass only when their id is in the table, then go through the mapping functions. A slot is
 * in use exactly while its pads_ entry is non-null. init() must have succeeded before an added
 * event opens anything.
 */
#include "gl/SdlControllers.h"

#include <SDL.h>

#include <algorithm>

#include "app/Director.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"

namespace eng {

namespace {

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

/// SDL's buttons in the engine's order; SDL may know more (paddles, touchpad), which are dropped.
ControllerButton mapButton(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return ControllerButton::A;
        case SDL_CONTROLLER_BUTTON_B: return ControllerButton::B;
        case SDL_CONTROLLER_BUTTON_X: return ControllerButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return ControllerButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return ControllerButton::BACK;
        case SDL_CONTROLLER_BUTTON_GUIDE: return ControllerButton::GUIDE;
        case SDL_CONTROLLER_BUTTON_START: return ControllerButton::START;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return ControllerButton::LEFT_STICK;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return ControllerButton::RIGHT_STICK;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return ControllerButton::LEFT_SHOULDER;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return ControllerButton::RIGHT_SHOULDER;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return ControllerButton::DPAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return ControllerButton::DPAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return ControllerButton::DPAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return ControllerButton::DPAD_RIGHT;
        // COUNT stands for "no such button"; handleEvent drops the event when it sees it.
        default: return ControllerButton::COUNT;
    }
}

// Same contract as mapButton: an axis without an engine counterpart gives COUNT and is not
// dispatched.
ControllerAxis mapAxis(int a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return ControllerAxis::LEFT_X;
        case SDL_CONTROLLER_AXIS_LEFTY: return ControllerAxis::LEFT_Y;
        case SDL_CONTROLLER_AXIS_RIGHTX: return ControllerAxis::RIGHT_X;
        case SDL_CONTROLLER_AXIS_RIGHTY: return ControllerAxis::RIGHT_Y;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return ControllerAxis::TRIGGER_LEFT;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return ControllerAxis::TRIGGER_RIGHT;
        default: return ControllerAxis::COUNT;
    }
}

}  // namespace

float SdlControllers::scaleAxis(int sdlAxis, int value) {
    // SDL's range is lopsided: -32768 / 32767 is slightly below -1, hence the clamp on the next
    // line.
    float v = (float)value / 32767.f;
    v = std::min(1.f, std::max(-1.f, v));
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTY:
        // A stick pushed fully up reports -32768, is clamped to -1 and comes out as 1.
        case SDL_CONTROLLER_AXIS_RIGHTY: return -v;  // SDL's y points down
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return std::max(0.f, v);
        default: return v;
    }
}

bool SdlControllers::init() {
    // SDL counts subsystem starts, so a repeated call must not add one: shutdown() gives back a
    // single start.
    if (inited_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logWarning("controllers: SDL's game-controller support cannot start (%s); no controllers", SDL_GetError());
        return false;
    }
    inited_ = true;
    return true;
}

void SdlControllers::shutdown() {
    // Lets the destructor run after an explicit shutdown() without stopping the subsystem twice.
    if (!inited_) return;
    // Pads are closed while the subsystem that owns their handles is still running. close()
    // empties only its own slot, so the loop is not disturbed.
    for (int i = 0; i < kMaxControllers; ++i)
        if (pads_[i]) close(ids_[i]);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    inited_ = false;
}

// The pads_ test matters: unused ids_ entries are 0 and closed ones keep their old id, so
// comparing ids alone could match an empty slot.
int SdlControllers::slotOf(int instanceId) const {
    for (int i = 0; i < kMaxControllers; ++i)
        if (pads_[i] && ids_[i] == instanceId) return i;
    return -1;
}

int SdlControllers::getOpenCount() const {
    int n = 0;
    for (const auto* p : pads_) n += p != nullptr;
    return n;
}

bool SdlControllers::isOpen(int instanceId) const { return slotOf(instanceId) >= 0; }

void SdlControllers::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;  // a joystick without a mapping: not a pad we can read
    // The id is read before opening, so a duplicate is turned away without taking a second handle.
    // SDL gives -1 for an index that is no longer valid.
    const int instanceId = (int)SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instanceId < 0 || slotOf(instanceId) >= 0) return;  // already open (SDL repeats pads present at start)
    int slot = -1;
    // The lowest free slot is taken, so a slot emptied by close() is used again.
    for (int i = 0; i < kMaxControllers; ++i)
        if (!pads_[i]) {
            slot = i;
            break;
        }
    if (slot < 0) {
        logWarning("controllers: more than %d controllers; \"%s\" is ignored", kMaxControllers,
                   SDL_GameControllerNameForIndex(deviceIndex) ? SDL_GameControllerNameForIndex(deviceIndex) : "?");
        return;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        logWarning("controllers: cannot open controller %d (%s)", deviceIndex, SDL_GetError());
        return;
    }
    // The table is filled before the dispatch below, so a listener asking isOpen() for the new id
    // already gets true.
    pads_[slot] = pad;
    ids_[slot] = instanceId;
    const char* name = SDL_GameControllerName(pad);
    logInfo("controllers: \"%s\" connected (id %d)", name ? name : "?", instanceId);
    if (EventDispatcher* d = dispatcher()) d->dispatchControllerConnected(instanceId);
}

void SdlControllers::close(int instanceId) {
    const int slot = slotOf(instanceId);
    if (slot < 0) return;
    SDL_GameControllerClose(pads_[slot]);
    // Cleared before the dispatch, so listeners find the controller gone; its id left in ids_ is
    // ignored from here on.
    pads_[slot] = nullptr;
    logInfo("controllers: controller %d disconnected", instanceId);
    if (EventDispatcher* d = dispatcher()) d->dispatchControllerDisconnected(instanceId);
}

bool SdlControllers::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Without a successful init() the event is still consumed, but nothing is opened.
            if (inited_) open(e.cdevice.which);  // a device index here
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(e.cdevice.which);  // an instance id here
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (slotOf(e.cbutton.which) < 0) return true;  // not one of ours (or over the limit)
            const ControllerButton b = mapButton(e.cbutton.button);
            if (b != ControllerButton::COUNT)
                if (EventDispatcher* d = dispatcher())
                    d->dispatchControllerButton(e.cbutton.which, b, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (slotOf(e.caxis.which) < 0) return true;
            const ControllerAxis a = mapAxis(e.caxis.axis);
            if (a != ControllerAxis::COUNT)
                if (EventDispatcher* d = dispatcher())
                    d->dispatchControllerAxis(e.caxis.which, a, scaleAxis(e.caxis.axis, e.caxis.value));
            return true;
        }
        // Consumed without action: the table holds handles and ids, neither of which depends on
        // the mapping.
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

}  // namespace eng
