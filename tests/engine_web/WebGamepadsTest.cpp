// The browser's pads (readings of the standard layout) become the same engine
// controller events the desktop's SDL pads make: connections, button edges,
// moved axes in the engine's ranges, and an unplugged pad that leaves nothing held.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "app/Director.h"
#include "base/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "web/WebGamepads.h"

using namespace eng;

namespace {

/// One controller event as a listener heard it.
struct PadRecord {
    char what;  // 'c'onnected, 'd'isconnected, 'p'ressed, 'r'eleased, 'a'xis
    int id;
    int code;  // button or axis; -1 for connections
    float value;
    bool operator==(const PadRecord& o) const {
        return what == o.what && id == o.id && code == o.code && std::fabs(value - o.value) < 1e-5f;
    }
};

std::ostream& operator<<(std::ostream& os, const PadRecord& r) {
    return os << r.what << " id " << r.id << " code " << r.code << " value " << r.value;
}

PadRecord connected(int id) { return {'c', id, -1, 0.f}; }
PadRecord disconnected(int id) { return {'d', id, -1, 0.f}; }
PadRecord pressed(int id, ControllerButton b) { return {'p', id, (int)b, 0.f}; }
PadRecord released(int id, ControllerButton b) { return {'r', id, (int)b, 0.f}; }
PadRecord axis(int id, ControllerAxis a, float v) { return {'a', id, (int)a, v}; }

/// A standard pad at rest with the button and axis counts browsers report for one.
GamepadSnapshot restingPad() {
    GamepadSnapshot s;
    s.connected = true;
    s.standard = true;
    s.name = "Test pad (STANDARD GAMEPAD)";
    s.buttonCount = GamepadSnapshot::kButtons;
    s.axisCount = GamepadSnapshot::kAxes;
    return s;
}

class WebGamepadEvents : public testing::Test {
protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        d->reset();
        Scene* scene = Scene::create();
        auto* l = EventListenerController::create();
        l->onConnected = [this](int id, Event*) { records.push_back(connected(id)); };
        l->onDisconnected = [this](int id, Event*) { records.push_back(disconnected(id)); };
        l->onButtonPressed = [this](int id, ControllerButton b, Event*) { records.push_back(pressed(id, b)); };
        l->onButtonReleased = [this](int id, ControllerButton b, Event*) { records.push_back(released(id, b)); };
        l->onAxisMoved = [this](int id, ControllerAxis a, float v, Event*) { records.push_back(axis(id, a, v)); };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
        d->runWithScene(scene);
        d->mainLoop(1.f / 60.f);
        setLogSink([this](const std::string& line) { lines.push_back(line); }, true);
    }
    void TearDown() override {
        clearLogSink();
        Director::getInstance()->reset();
    }
    EventDispatcher& events() { return *Director::getInstance()->getEventDispatcher(); }
    /// Reads `snap` into slot `index` and returns what listeners heard.
    std::vector<PadRecord> read(int index, const GamepadSnapshot& snap) {
        records.clear();
        pads.update(index, snap, events());
        return records;
    }
    int linesWith(const char* text) const {
        int n = 0;
        for (const std::string& line : lines) n += line.find(text) != std::string::npos;
        return n;
    }

    WebGamepads pads;
    std::vector<PadRecord> records;
    std::vector<std::string> lines;
};

TEST(WebGamepadLayout, StandardButtonsMapOntoTheEnginesButtons) {
    const ControllerButton expected[] = {
        ControllerButton::A,          ControllerButton::B,           ControllerButton::X,
        ControllerButton::Y,          ControllerButton::LEFT_SHOULDER, ControllerButton::RIGHT_SHOULDER,
        ControllerButton::COUNT,      ControllerButton::COUNT,       ControllerButton::BACK,
        ControllerButton::START,      ControllerButton::LEFT_STICK,  ControllerButton::RIGHT_STICK,
        ControllerButton::DPAD_UP,    ControllerButton::DPAD_DOWN,   ControllerButton::DPAD_LEFT,
        ControllerButton::DPAD_RIGHT, ControllerButton::GUIDE,
    };
    static_assert(sizeof(expected) / sizeof(expected[0]) == GamepadSnapshot::kButtons, "one per standard button");
    for (int i = 0; i < GamepadSnapshot::kButtons; ++i)
        EXPECT_EQ(WebGamepads::buttonOf(i), expected[i]) << "standard button " << i;
    for (int outside : {-1, 17, 64}) EXPECT_EQ(WebGamepads::buttonOf(outside), ControllerButton::COUNT) << outside;
}

TEST_F(WebGamepadEvents, ANewPadConnectsThenReportsWhatIsAlreadyHeld) {
    GamepadSnapshot s = restingPad();
    EXPECT_EQ(read(2, s), (std::vector<PadRecord>{connected(2)}));  // at rest: only the connection
    EXPECT_TRUE(pads.isConnected(2));
    EXPECT_EQ(pads.getConnectedCount(), 1);
    EXPECT_EQ(linesWith("connected (id 2)"), 1);

    // Another pad, plugged in with buttons held, a stick pushed and a trigger half pulled.
    GamepadSnapshot t = restingPad();
    t.pressed[0] = true;
    t.pressed[9] = true;
    t.axes[0] = 0.5f;
    t.value[7] = 0.5f;
    t.pressed[7] = true;  // the trigger is read by its travel, not as a button
    EXPECT_EQ(read(0, t), (std::vector<PadRecord>{connected(0), pressed(0, ControllerButton::A),
                                                  pressed(0, ControllerButton::START),
                                                  axis(0, ControllerAxis::LEFT_X, 0.5f),
                                                  axis(0, ControllerAxis::TRIGGER_RIGHT, 0.5f)}));
    EXPECT_EQ(pads.getConnectedCount(), 2);
}

TEST_F(WebGamepadEvents, OnlyChangesAreDispatchedInTheEnginesDirections) {
    GamepadSnapshot s = restingPad();
    read(1, s);
    EXPECT_TRUE(read(1, s).empty());  // the same reading again: nothing

    // Every standard button pressed at once: each engine button once, the triggers as axes.
    for (int i = 0; i < GamepadSnapshot::kButtons; ++i) s.pressed[i] = true;
    std::vector<PadRecord> heard = read(1, s);
    ASSERT_EQ(heard.size(), (size_t)ControllerButton::COUNT);
    for (const PadRecord& r : heard) EXPECT_EQ(r.what, 'p') << r;
    EXPECT_TRUE(read(1, s).empty());  // held is not pressed again

    s.pressed[12] = false;  // d-pad up let go
    EXPECT_EQ(read(1, s), (std::vector<PadRecord>{released(1, ControllerButton::DPAD_UP)}));

    // The browser's y grows downwards, the engine's upwards; triggers come from the analog value.
    s.axes[0] = -0.25f;
    s.axes[1] = -1.f;  // left stick pushed up
    s.axes[2] = 0.75f;
    s.axes[3] = 0.5f;  // right stick pulled down
    s.value[6] = 1.f;
    s.value[7] = 0.125f;
    EXPECT_EQ(read(1, s), (std::vector<PadRecord>{axis(1, ControllerAxis::LEFT_X, -0.25f),
                                                  axis(1, ControllerAxis::LEFT_Y, 1.f),
                                                  axis(1, ControllerAxis::RIGHT_X, 0.75f),
                                                  axis(1, ControllerAxis::RIGHT_Y, -0.5f),
                                                  axis(1, ControllerAxis::TRIGGER_LEFT, 1.f),
                                                  axis(1, ControllerAxis::TRIGGER_RIGHT, 0.125f)}));
    s.axes[1] = -0.5f;  // only one axis moves
    EXPECT_EQ(read(1, s), (std::vector<PadRecord>{axis(1, ControllerAxis::LEFT_Y, 0.5f)}));
    EXPECT_TRUE(read(1, s).empty());
}

TEST_F(WebGamepadEvents, AnUnpluggedPadLeavesNothingHeld) {
    // The desktop (SDL) centres the axes and releases the buttons of an unplugged pad,
    // in that order, before its disconnection: the page does the same.
    GamepadSnapshot s = restingPad();
    s.pressed[0] = true;   // A
    s.pressed[5] = true;   // right shoulder
    s.axes[0] = 1.f;
    s.value[6] = 0.5f;
    read(3, s);

    GamepadSnapshot gone;  // the slot is empty now
    const std::vector<PadRecord> expected = {
        axis(3, ControllerAxis::LEFT_X, 0.f),           axis(3, ControllerAxis::TRIGGER_LEFT, 0.f),
        released(3, ControllerButton::A),               released(3, ControllerButton::RIGHT_SHOULDER),
        disconnected(3)};
    EXPECT_EQ(read(3, gone), expected);
    EXPECT_FALSE(pads.isConnected(3));
    EXPECT_TRUE(read(3, gone).empty());
    EXPECT_EQ(linesWith("controller 3 disconnected"), 1);

    // The same when the browser's list got shorter than the pad's index.
    read(3, s);
    records.clear();
    pads.endReading(3, events());
    EXPECT_EQ(records, expected);

    // Plugged in again, it starts from rest: A down is a new press, not a held button.
    GamepadSnapshot back = restingPad();
    back.pressed[0] = true;
    EXPECT_EQ(read(3, back), (std::vector<PadRecord>{connected(3), pressed(3, ControllerButton::A)}));
}

TEST_F(WebGamepadEvents, PadsWithoutTheStandardLayoutAreLoggedOnceAndIgnored) {
    GamepadSnapshot odd = restingPad();
    odd.standard = false;
    odd.name = "Odd stick";
    odd.pressed[0] = true;
    EXPECT_TRUE(read(0, odd).empty());
    EXPECT_TRUE(read(0, odd).empty());
    EXPECT_FALSE(pads.isConnected(0));
    EXPECT_EQ(linesWith("Odd stick"), 1);

    // Unplugged and plugged in again: a new pad in that slot, said again.
    read(0, GamepadSnapshot{});
    read(0, odd);
    EXPECT_EQ(linesWith("Odd stick"), 2);

    // A pad whose layout is no longer the standard one is a pad gone, with nothing held.
    GamepadSnapshot s = restingPad();
    s.pressed[1] = true;
    read(4, s);
    s.standard = false;
    EXPECT_EQ(read(4, s), (std::vector<PadRecord>{released(4, ControllerButton::B), disconnected(4)}));
}

TEST_F(WebGamepadEvents, OddReadingsStayInRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    GamepadSnapshot s = restingPad();
    s.axes[0] = nan;   // at rest
    s.axes[1] = -inf;  // all the way up
    s.axes[2] = 3.f;
    s.axes[3] = -7.f;
    s.value[6] = -0.5f;
    s.value[7] = nan;
    EXPECT_EQ(read(0, s), (std::vector<PadRecord>{connected(0), axis(0, ControllerAxis::LEFT_Y, 1.f),
                                                  axis(0, ControllerAxis::RIGHT_X, 1.f),
                                                  axis(0, ControllerAxis::RIGHT_Y, 1.f)}));

    // A pad reporting fewer buttons and axes than the layout: the missing ones are at rest.
    GamepadSnapshot few = restingPad();
    for (int i = 0; i < GamepadSnapshot::kButtons; ++i) few.pressed[i] = true;
    few.axes[2] = 0.5f;
    few.value[7] = 1.f;
    few.buttonCount = 4;
    few.axisCount = 2;
    EXPECT_EQ(read(1, few), (std::vector<PadRecord>{connected(1), pressed(1, ControllerButton::A),
                                                    pressed(1, ControllerButton::B), pressed(1, ControllerButton::X),
                                                    pressed(1, ControllerButton::Y)}));
    few.buttonCount = -5;  // nonsense counts read nothing
    few.axisCount = -1;
    EXPECT_EQ(read(1, few), (std::vector<PadRecord>{released(1, ControllerButton::A), released(1, ControllerButton::B),
                                                    released(1, ControllerButton::X),
                                                    released(1, ControllerButton::Y)}));
    few.buttonCount = 1000;  // more than the layout: only its buttons are read
    few.axisCount = 1000;
    EXPECT_EQ(read(1, few).size(), (size_t)ControllerButton::COUNT + 2);  // every button, RIGHT_X, TRIGGER_RIGHT
}

TEST_F(WebGamepadEvents, SlotsPastTheLimitAreLoggedOnceAndIgnored) {
    GamepadSnapshot s = restingPad();
    s.pressed[0] = true;
    for (int index : {WebGamepads::kMaxPads, WebGamepads::kMaxPads + 3, -1})
        EXPECT_TRUE(read(index, s).empty()) << index;
    EXPECT_EQ(pads.getConnectedCount(), 0);
    EXPECT_EQ(linesWith("is ignored"), 1);
    EXPECT_FALSE(pads.isConnected(WebGamepads::kMaxPads));
    // The last slot inside the limit is a pad like the others.
    EXPECT_EQ(read(WebGamepads::kMaxPads - 1, s).size(), 2u);
}

}  // namespace
