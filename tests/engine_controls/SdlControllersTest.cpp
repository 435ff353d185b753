// Game controllers on the desktop back-end, driven by SDL's virtual joysticks:
// hot-plugging, SDL's buttons and axes in the engine's terms, the limit on open
// pads, and the engine's dispatch of controller events.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "app/Director.h"
#include "base/Log.h"
#include "gl/SdlControllers.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"

using namespace eng;

namespace {

/// One controller event as a listener heard it.
struct PadRecord {
    char what;  // 'c'onnected, 'd'isconnected, 'p'ressed, 'r'eleased, 'a'xis
    int id;
    // The enumerator cast to int for button and axis events, or -1 when a pad connects or
    // disconnects.
    int code;  // button or axis
    // Filled by axis events; the other four kinds leave it at 0, so records can be compared field
    // by field.
    float value;
    // Values match within 1e-4, which leaves room for the rounding of scaled axes: 16384 / 32767
    // is about 0.50002, so 0.5 would pass as well. A NaN value equals nothing, not even itself, so
    // one that reached a listener would fail the comparison.
    bool operator==(const PadRecord& o) const {
        return what == o.what && id == o.id && code == o.code && std::fabs(value - o.value) < 1e-4f;
    }
};

// Lets gtest print the fields of both records when an EXPECT_EQ on them fails.
std::ostream& operator<<(std::ostream& os, const PadRecord& r) {
    return os << r.what << " id " << r.id << " code " << r.code << " value " << r.value;
}

// Each callback appends to `out` through a reference, so the vector has to outlive the listener.
EventListenerController* recordingListener(std::vector<PadRecord>& out) {
    auto* l = EventListenerController::create();
    l->onConnected = [&out](int id, Event*) { out.push_back({'c', id, -1, 0.f}); };
    l->onDisconnected = [&out](int id, Event*) { out.push_back({'d', id, -1, 0.f}); };
    l->onButtonPressed = [&out](int id, ControllerButton b, Event*) { out.push_back({'p', id, (int)b, 0.f}); };
    l->onButtonReleased = [&out](int id, ControllerButton b, Event*) { out.push_back({'r', id, (int)b, 0.f}); };
    l->onAxisMoved = [&out](int id, ControllerAxis a, float v, Event*) { out.push_back({'a', id, (int)a, v}); };
    return l;
}

class SdlPads : public testing::Test {
protected:
    void SetUp() override {
        // Only the virtual pads of the test: no device of the machine joins in.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        Director* d = Director::getInstance();
        d->reset();
        Scene* scene = Scene::create();
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(recordingListener(records), scene);
        d->runWithScene(scene);
        d->mainLoop(1.f / 60.f);
        // GTEST_SKIP leaves SetUp at once and the test body does not run, but TearDown still does;
        // `attached` is empty then, so nothing is detached.
        if (!pads.init()) GTEST_SKIP() << "SDL's game-controller support does not start here";
        pump();
        records.clear();  // pads of the machine itself, if any, are not the test's
        // Tests count open pads relative to this, so a machine with a pad of its own gives the
        // same result as one without.
        baseline = pads.getOpenCount();
    }
    void TearDown() override {
        // The sink set by the limit test writes to a vector local to that test, which is gone by
        // now. It is removed first, before detaching and shutting down can log a line into it.
        clearLogSink();
        for (int index : attached)
            if (index >= 0) SDL_JoystickDetachVirtual(index);
        pads.shutdown();
        Director::getInstance()->reset();
        clearLogSink();
    }

    /// Plugs in a virtual pad with every button and axis of the common layout; its device index.
    int attach() {
        // Zeroing the descriptor leaves the optional callbacks and masks unset; SDL checks the
        // version field before it accepts the rest.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        // This is a device index, a position in SDL's current device list. Events and
        // SdlControllers use the instance id instead, which SDL gives to one connection and does
        // not reuse.
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        // A failed attach is recorded too, as a negative index that TearDown passes over.
        attached.push_back(index);
        return index;
    }
    /// The SDL joystick of a virtual pad, opened for setting its buttons and axes.
    SDL_Joystick* joystick(int index) {
        // SDL finds a joystick by instance id only once it is open, so pump() has to run after
        // attach() for SdlControllers to open the pad first. The pointer is borrowed: callers
        // don't close it.
        SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        EXPECT_NE(j, nullptr);
        return j;
    }
    // Setting a virtual button or axis only stores its state. The update turns changes into queued
    // SDL events, and the loop hands them to `pads`, which reach `records` through the engine's
    // dispatcher.
    void pump() {
        SDL_Event e;
        SDL_JoystickUpdate();
        while (SDL_PollEvent(&e)) pads.handleEvent(e);
    }

    SdlControllers pads;
    std::vector<PadRecord> records;
    std::vector<int> attached;
    int baseline = 0;
};

TEST_F(SdlPads, PadsComeAndGoWhileTheGameRuns) {
    const int index = attach();
    ASSERT_GE(index, 0);
    // Read while the pad is still plugged in, because the index no longer leads to this id after
    // the detach.
    const int id = (int)SDL_JoystickGetDeviceInstanceID(index);
    pump();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (PadRecord{'c', id, -1, 0.f}));
    EXPECT_TRUE(pads.isOpen(id));
    EXPECT_EQ(pads.getOpenCount(), baseline + 1);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    // The pad is already detached, so TearDown must not detach that index again.
    attached.clear();
    pump();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], (PadRecord{'d', id, -1, 0.f}));
    EXPECT_FALSE(pads.isOpen(id));
    EXPECT_EQ(pads.getOpenCount(), baseline);

    // Plugged in again it is a new pad, with a new id.
    const int again = attach();
    pump();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].what, 'c');
    EXPECT_NE(records[2].id, id);
    EXPECT_TRUE(pads.isOpen((int)SDL_JoystickGetDeviceInstanceID(again)));
}

TEST_F(SdlPads, ButtonsAndAxesArriveInTheEnginesTerms) {
    const int index = attach();
    pump();
    // Drops the connection record, leaving only what the buttons and axes send.
    records.clear();
    SDL_Joystick* j = joystick(index);
    ASSERT_NE(j, nullptr);
    const int id = (int)SDL_JoystickInstanceID(j);

    // Every button of SDL's layout is the engine's button of the same place (but Guide,
    // which SDL keeps from virtual pads and the game does not use).
    const std::pair<int, ControllerButton> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, ControllerButton::A},
        {SDL_CONTROLLER_BUTTON_B, ControllerButton::B},
        {SDL_CONTROLLER_BUTTON_X, ControllerButton::X},
        {SDL_CONTROLLER_BUTTON_Y, ControllerButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, ControllerButton::BACK},
        {SDL_CONTROLLER_BUTTON_START, ControllerButton::START},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, ControllerButton::LEFT_STICK},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, ControllerButton::RIGHT_STICK},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ControllerButton::LEFT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ControllerButton::RIGHT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, ControllerButton::DPAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, ControllerButton::DPAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, ControllerButton::DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, ControllerButton::DPAD_RIGHT},
    };
    for (const auto& [sdl, engine] : buttons) {
        SCOPED_TRACE(controllerButtonName(engine));
        records.clear();
        // The controller enumerator serves as the raw button number, which works because attach()
        // gives the pad SDL's full layout in SDL's order.
        SDL_JoystickSetVirtualButton(j, sdl, 1);
        // Without a pump between press and release the state would be back at 0 before SDL looked
        // at it, and neither event would be sent.
        pump();
        SDL_JoystickSetVirtualButton(j, sdl, 0);
        pump();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0], (PadRecord{'p', id, (int)engine, 0.f}));
        EXPECT_EQ(records[1], (PadRecord{'r', id, (int)engine, 0.f}));
    }

    // Sticks: -1 .. 1 with y up (SDL's points down); triggers: 0 .. 1.
    struct AxisCase {
        int sdl;
        Sint16 raw;
        ControllerAxis engine;
        float expected;
    };
    const AxisCase axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, ControllerAxis::LEFT_X, 1.f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, ControllerAxis::LEFT_X, -1.f},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, ControllerAxis::LEFT_Y, -1.f},    // pushed down
        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, ControllerAxis::RIGHT_Y, 1.f},  // pushed up
        {SDL_CONTROLLER_AXIS_RIGHTX, 16384, ControllerAxis::RIGHT_X, 16384.f / 32767.f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, ControllerAxis::TRIGGER_RIGHT, 1.f},
    };
    for (const AxisCase& c : axes) {
        SCOPED_TRACE(controllerAxisName(c.engine));
        records.clear();
        SDL_JoystickSetVirtualAxis(j, c.sdl, c.raw);
        pump();
        ASSERT_FALSE(records.empty());
        // Only the last record counts, so an axis may report more than once on its way to the
        // final value.
        EXPECT_EQ(records.back(), (PadRecord{'a', id, (int)c.engine, c.expected}));
    }
}

// Calls the scaling function directly, which allows values no Sint16 event can carry, such as
// 40000. The comparison is also tighter than PadRecord's: -32768 / 32767 is about -1.00003, which
// passes within 1e-4 but fails EXPECT_FLOAT_EQ unless it is clamped to -1.
TEST_F(SdlPads, ScalingKeepsEveryAxisInItsRange) {
    struct Case {
        int axis, value;
        float expected;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, -1.f},      // one step more than +32767 below zero
        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, 1.f},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, 0.f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, -200, 0.f},   // a trigger never pulls below released
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 40000, 1.f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SdlControllers::scaleAxis(c.axis, c.value), c.expected) << c.axis << " " << c.value;
}

TEST_F(SdlPads, PadsBeyondTheLimitAreLoggedAndIgnored) {
    std::vector<std::string> lines;
    setLogSink([&lines](const std::string& line) { lines.push_back(line); }, true);
    const int room = SdlControllers::kMaxControllers - baseline;
    // Runs room + 1 times, one pad more than fits: with a limit of N and a baseline of 1, room is
    // N - 1 and N pads are attached.
    for (int i = 0; i <= room; ++i) attach();
    pump();
    EXPECT_EQ(pads.getOpenCount(), SdlControllers::kMaxControllers);
    int connected = 0;
    // The comparison adds 1 or 0, so this counts the connection records.
    for (const PadRecord& r : records) connected += r.what == 'c';
    EXPECT_EQ(connected, room);
    int warned = 0;
    for (const std::string& line : lines) warned += line.find("ignored") != std::string::npos;
    EXPECT_EQ(warned, 1);

    // The one left out sends nothing.
    SDL_Joystick* last = SDL_JoystickOpen(attached.back());
    // Opened by the test itself, since joystick() finds only pads that are already open and
    // SdlControllers left this one out. SDL updates open joysticks only, so without this the press
    // below would produce no event and the check would prove nothing.
    ASSERT_NE(last, nullptr);
    records.clear();
    SDL_JoystickSetVirtualButton(last, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    EXPECT_TRUE(records.empty());
    // Balances the test's own SDL_JoystickOpen.
    SDL_JoystickClose(last);
}

// Needs no SDL: events go straight into the dispatcher, and pad id 4 is never announced as
// connected.
TEST(ControllerDispatch, FrontListenersHearFirstAndMayStopTheEvent) {
    Director* d = Director::getInstance();
    d->reset();
    Scene* scene = Scene::create();
    Node* back = Node::create();
    Node* front = Node::create();
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    std::vector<PadRecord> heardBack, heardFront;
    EventListenerController* frontListener = recordingListener(heardFront);
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(recordingListener(heardBack), back);
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(frontListener, front);
    d->runWithScene(scene);
    d->mainLoop(1.f / 60.f);
    EventDispatcher* events = d->getEventDispatcher();

    events->dispatchControllerButton(4, ControllerButton::START, true);
    events->dispatchControllerAxis(4, ControllerAxis::LEFT_X, -3.f);    // beyond the range: clamped
    events->dispatchControllerAxis(4, ControllerAxis::TRIGGER_LEFT, -0.5f);
    events->dispatchControllerAxis(4, ControllerAxis::RIGHT_Y, std::numeric_limits<float>::quiet_NaN());
    events->dispatchControllerButton(4, ControllerButton::COUNT, true);  // not a button: dropped
    // Five calls give four records: -3 becomes -1, the trigger's -0.5 becomes 0, NaN becomes 0,
    // and COUNT leaves no trace.
    const std::vector<PadRecord> expected = {
        {'p', 4, (int)ControllerButton::START, 0.f},
        {'a', 4, (int)ControllerAxis::LEFT_X, -1.f},
        {'a', 4, (int)ControllerAxis::TRIGGER_LEFT, 0.f},
        {'a', 4, (int)ControllerAxis::RIGHT_Y, 0.f},
    };
    EXPECT_EQ(heardFront, expected);
    EXPECT_EQ(heardBack, expected);

    heardFront.clear();
    heardBack.clear();
    // Replaces the handler on the listener already registered. This part proves the order: had the
    // back node heard the event first, heardBack would hold a record before the front listener
    // could stop it.
    frontListener->onDisconnected = [&heardFront](int id, Event* e) {
        heardFront.push_back({'d', id, -1, 0.f});
        e->stopPropagation();
    };
    events->dispatchControllerDisconnected(4);
    EXPECT_EQ(heardFront.size(), 1u);
    EXPECT_TRUE(heardBack.empty());
    // The listeners refer to this test's local vectors, so the director is reset before those go
    // out of scope.
    d->reset();
}

}  // namespace
