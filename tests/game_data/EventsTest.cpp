/*
 * Drives the process-wide Dispatcher through real Listener objects and compares the calls it makes
 * with an expected journal. A Recorder registers through its Listener base for the given types;
 * dispatching an event reaches its notify, which writes "name:type" and then runs an optional
 * action that may destroy a listener, create one or dispatch again. The Dispatcher is shared by
 * all the tests, so the listener counts hold only because the recorders of a test unregister when
 * its scope ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "events/BaseEvent.h"
#include "events/CoinsBalanceEvent.h"
#include "events/Dispatcher.h"
#include "events/FrameFreezeEvent.h"
#include "events/Listener.h"

namespace {

// A listener that records each call into a shared journal and runs an
// optional action from inside notify.
class Recorder final : public Listener {
public:
    Recorder(std::string name, std::vector<std::string>& journal,
             std::initializer_list<BaseEvent::EVENT_TYPE> types)
        : Listener(types), name_(std::move(name)), journal_(journal) {}
    ~Recorder() = default;

    void notify(BaseEvent& event) override {
        // The entry is written before the action runs, because the action may destroy this
        // recorder; no member is touched after it returns. The type is logged as its number, so
        // PAUSE reads as 6 and the expected strings depend on the enum values.
        journal_.push_back(name_ + ":" + std::to_string(event.getType()));
        if (onNotify) onNotify(event);
    }

    std::function<void(BaseEvent&)> onNotify;

private:
    std::string name_;
    // Held by reference, so the journal must outlive the recorder. The tests declare it first,
    // which makes it the last to be destroyed.
    std::vector<std::string>& journal_;
};

using Journal = std::vector<std::string>;

TEST(Dispatcher, TypeWithoutListenersCallsNothing) {
    Journal journal;
    Recorder other("other", journal, {BaseEvent::PAUSE});
    BaseEvent event(BaseEvent::RESUME);
    event.dispatch();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(0u, Dispatcher::getInstance()->getListenerCount(BaseEvent::RESUME));
}

TEST(Dispatcher, ListenersRunInConstructionOrderAndByType) {
    Journal journal;
    Recorder a("a", journal, {BaseEvent::PAUSE, BaseEvent::SKIN_CHANGED});
    Recorder b("b", journal, {BaseEvent::SKIN_CHANGED});
    Recorder c("c", journal, {BaseEvent::PAUSE});
    BaseEvent(BaseEvent::PAUSE).dispatch();
    BaseEvent(BaseEvent::SKIN_CHANGED).dispatch();
    // b is not registered for PAUSE, so c directly follows a there; for SKIN_CHANGED it is c that
    // is left out.
    EXPECT_EQ((Journal{"a:6", "c:6", "a:10", "b:10"}), journal);
}

TEST(Dispatcher, DestroyedListenerIsUnregistered) {
    Journal journal;
    {
        Recorder gone("gone", journal, {BaseEvent::PAUSE});
        EXPECT_EQ(1u, Dispatcher::getInstance()->getListenerCount(BaseEvent::PAUSE));
    }
    EXPECT_EQ(0u, Dispatcher::getInstance()->getListenerCount(BaseEvent::PAUSE));
    BaseEvent(BaseEvent::PAUSE).dispatch();
    EXPECT_TRUE(journal.empty());
}

TEST(Dispatcher, ListenerDestroyedDuringDispatchIsNotCalledAndOthersAre) {
    Journal journal;
    Recorder first("first", journal, {BaseEvent::PAUSE});
    auto victim = std::make_unique<Recorder>("victim", journal,
                                             std::initializer_list<BaseEvent::EVENT_TYPE>{BaseEvent::PAUSE});
    Recorder last("last", journal, {BaseEvent::PAUSE});
    // The victim stands between first and last and has not been reached when it goes. The removal
    // must neither leave a dangling call nor shift last out of the running loop.
    first.onNotify = [&](BaseEvent&) { victim.reset(); };
    BaseEvent(BaseEvent::PAUSE).dispatch();
    EXPECT_EQ((Journal{"first:6", "last:6"}), journal);

    // The hole left by the removal is gone: a later dispatch sees two listeners.
    journal.clear();
    first.onNotify = nullptr;
    BaseEvent(BaseEvent::PAUSE).dispatch();
    EXPECT_EQ((Journal{"first:6", "last:6"}), journal);
    EXPECT_EQ(2u, Dispatcher::getInstance()->getListenerCount(BaseEvent::PAUSE));
}

TEST(Dispatcher, ListenerDestroyingItselfDuringItsNotify) {
    Journal journal;
    auto self = std::make_unique<Recorder>("self", journal,
                                           std::initializer_list<BaseEvent::EVENT_TYPE>{BaseEvent::PAUSE});
    Recorder after("after", journal, {BaseEvent::PAUSE});
    self->onNotify = [&](BaseEvent&) { self.reset(); };
    BaseEvent(BaseEvent::PAUSE).dispatch();
    EXPECT_EQ((Journal{"self:6", "after:6"}), journal);
    EXPECT_EQ(nullptr, self);
}

TEST(Dispatcher, ListenerAddedDuringDispatchWaitsForTheNextOne) {
    Journal journal;
    std::unique_ptr<Recorder> late;
    Recorder maker("maker", journal, {BaseEvent::PAUSE});
    maker.onNotify = [&](BaseEvent&) {
        // Without this check the second dispatch would replace the late recorder while it is
        // registered, and "late:6" would be missing below.
        if (!late) {
            late = std::make_unique<Recorder>("late", journal,
                                              std::initializer_list<BaseEvent::EVENT_TYPE>{BaseEvent::PAUSE});
        }
    };
    BaseEvent(BaseEvent::PAUSE).dispatch();
    EXPECT_EQ((Journal{"maker:6"}), journal);
    journal.clear();
    BaseEvent(BaseEvent::PAUSE).dispatch();
    EXPECT_EQ((Journal{"maker:6", "late:6"}), journal);
}

TEST(Dispatcher, NestedDispatchCompletesBeforeTheOuterGoesOn) {
    Journal journal;
    Recorder outer("outer", journal, {BaseEvent::MISSION_FINISHED});
    Recorder inner("inner", journal, {BaseEvent::MISSION_REPLACED});
    Recorder second("second", journal, {BaseEvent::MISSION_FINISHED});
    // The inner event is sent from within outer's notify, so "inner:3" lands between the two
    // entries of type 2.
    outer.onNotify = [](BaseEvent&) { BaseEvent(BaseEvent::MISSION_REPLACED).dispatch(); };
    BaseEvent(BaseEvent::MISSION_FINISHED).dispatch();
    EXPECT_EQ((Journal{"outer:2", "inner:3", "second:2"}), journal);
}

TEST(Dispatcher, RemovalDuringNestedDispatchOfTheSameType) {
    // The inner dispatch of the same type removes a listener the outer one has
    // not reached yet: neither dispatch may call it afterwards.
    Journal journal;
    int depth = 0;
    Recorder first("first", journal, {BaseEvent::RESUME});
    auto victim = std::make_unique<Recorder>("victim", journal,
                                             std::initializer_list<BaseEvent::EVENT_TYPE>{BaseEvent::RESUME});
    // The outer dispatch calls first with depth 1, which starts the inner one; that calls first
    // again with depth 2, and the victim goes. Both loops still have the victim's place ahead of
    // them, hence two entries and no third.
    first.onNotify = [&](BaseEvent&) {
        if (++depth == 1) {
            BaseEvent(BaseEvent::RESUME).dispatch();
        } else {
            victim.reset();
        }
    };
    BaseEvent(BaseEvent::RESUME).dispatch();
    EXPECT_EQ((Journal{"first:7", "first:7"}), journal);
    EXPECT_EQ(1u, Dispatcher::getInstance()->getListenerCount(BaseEvent::RESUME));
}

TEST(Dispatcher, RemoveUnknownListenerOrTypeDoesNothing) {
    Journal journal;
    Recorder kept("kept", journal, {BaseEvent::PAUSE});
    // kept is registered for PAUSE alone, so removing it under another type must leave that
    // registration as it was.
    Dispatcher::getInstance()->removeListener(BaseEvent::COLLECT_REWARD, &kept);
    Dispatcher::getInstance()->removeListener(BaseEvent::PAUSE, nullptr);
    BaseEvent(BaseEvent::PAUSE).dispatch();
    EXPECT_EQ((Journal{"kept:6"}), journal);
}

TEST(Events, PayloadsReachTheListener) {
    Journal journal;
    int frames = 0, delay = 0, balance = 0;
    Recorder r("r", journal, {BaseEvent::FRAME_FREEZE, BaseEvent::COINS_BALANCE});
    r.onNotify = [&](BaseEvent& e) {
        // The type tag selects the cast. The event travels by reference, so the derived object
        // with its payload arrives whole.
        if (e.getType() == BaseEvent::FRAME_FREEZE) {
            auto& f = static_cast<FrameFreezeEvent&>(e);
            frames = f.getFrameFreeze();
            delay = f.getFrameDelay();
        } else {
            balance = static_cast<CoinsBalanceEvent&>(e).getBalance();
        }
    };
    FrameFreezeEvent(10, 20).dispatch();
    CoinsBalanceEvent(7).dispatch();
    EXPECT_EQ(10, frames);
    EXPECT_EQ(20, delay);
    EXPECT_EQ(7, balance);
}

}  // namespace
