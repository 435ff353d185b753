/*
 * Feeds touches and keys straight into the event dispatcher and checks which listeners hear them
 * and in what order. Listeners are tied to nodes, so draw order, visibility and presence in the
 * scene decide who is called. The fixture's helpers write each call into a shared list of strings,
 * which the tests compare as a whole and clear between steps. Dispatch happens inside the handle
 * and dispatch calls, so few tests need to run further frames once the scene is up.
 */
#include <gmock/gmock.h>

#include "2d/Button.h"
#include "2d/Layer.h"
#include "2d/Node.h"
#include "EngineFixture.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "io/FileUtils.h"

using namespace eng;
using ::testing::ElementsAre;

namespace {

class InputTest : public EngineTest {
protected:
    EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    /// A one-by-one listener on `node` that logs "<name>:<phase>" and claims when `claim`.
    EventListenerTouchOneByOne* oneByOne(Node* node, const std::string& name, bool claim, bool swallow) {
        // The handlers copy the name and the flags but reach the list through the fixture's
        // pointer. They may therefore outlive this call, but not the fixture.
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [=](Touch*, Event*) {
            calls.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [=](Touch*, Event*) { calls.push_back(name + ":moved"); };
        l->onTouchEnded = [=](Touch*, Event*) { calls.push_back(name + ":ended"); };
        l->onTouchCancelled = [=](Touch*, Event*) { calls.push_back(name + ":cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // Logs the phase with the number of touches delivered together, as in "game:began1". Moves and
    // cancellations have no handler here and so leave no entry in the list.
    EventListenerTouchAllAtOnce* allAtOnce(Node* node, const std::string& name) {
        auto* l = EventListenerTouchAllAtOnce::create();
        l->onTouchesBegan = [=](const std::vector<Touch*>& t, Event*) {
            calls.push_back(name + ":began" + std::to_string(t.size()));
        };
        l->onTouchesEnded = [=](const std::vector<Touch*>& t, Event*) {
            calls.push_back(name + ":ended" + std::to_string(t.size()));
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    std::vector<std::string> calls;
};

}  // namespace

TEST_F(InputTest, TouchesGoFrontToBackAndSwallowedOnesStop) {
    Scene* scene = runScene();
    auto* back = Node::create();
    auto* front = Node::create();
    auto* game = Node::create();
    scene->addChild(game, 0);
    scene->addChild(front, 10);  // added before `back` but drawn after it
    scene->addChild(back, 5);
    allAtOnce(game, "game");
    // The arguments are claim, then swallow. Swallowing has an effect only on a claimed touch,
    // which is why the front listener, set to swallow but not to claim, does not stop this one
    // from hearing it.
    oneByOne(back, "back", true, false);
    oneByOne(front, "front", false, true);

    dispatcher()->handleTouchBegin(1, Vec2(10, 10));
    // front declines; back claims without swallowing, so the game still sees it.
    EXPECT_THAT(calls, ElementsAre("front:began", "back:began", "game:began1"));
    calls.clear();
    // The front listener declined the touch when it began, so it gets no end; the one that claimed
    // it does, and so does the all-at-once listener.
    dispatcher()->handleTouchEnd(1, Vec2(12, 10));
    EXPECT_THAT(calls, ElementsAre("back:ended", "game:ended1"));

    // Now the front one claims and swallows: nothing behind hears the touch, start to end.
    calls.clear();
    // A second listener on the same node is called after the first, so "front" still gets to
    // decline before "sw" claims.
    auto* swallower = oneByOne(front, "sw", true, true);
    (void)swallower;
    dispatcher()->handleTouchBegin(2, Vec2(1, 1));
    dispatcher()->handleTouchMove(2, Vec2(2, 1));
    dispatcher()->handleTouchEnd(2, Vec2(3, 1));
    EXPECT_THAT(calls, ElementsAre("front:began", "sw:began", "sw:moved", "sw:ended"));
}

TEST_F(InputTest, TouchKeepsStartAndPreviousLocations) {
    Scene* scene = runScene();
    auto* l = EventListenerTouchAllAtOnce::create();
    std::vector<Vec2> seen;
    const Touch* ended = nullptr;
    l->onTouchesMoved = [&](const std::vector<Touch*>& ts, Event*) {
        for (Touch* t : ts) {
            // Each move appends four entries per touch, in this order: start, previous, current,
            // delta. The indices checked below rely on it.
            seen.push_back(t->getStartLocation());
            seen.push_back(t->getPreviousLocation());
            seen.push_back(t->getLocation());
            seen.push_back(t->getDelta());
        }
    };
    l->onTouchesEnded = [&](const std::vector<Touch*>& ts, Event*) { ended = ts.at(0); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);

    // The ids are neither consecutive nor zero-based, so the dispatcher has to look touches up by
    // id rather than use the id as an index.
    int ids[2] = {4, 9};
    Vec2 down[2] = {Vec2(10, 20), Vec2(500, 600)};
    dispatcher()->handleTouchesBegin(2, ids, down);
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 2);
    dispatcher()->handleTouchMove(9, Vec2(510, 590));
    dispatcher()->handleTouchMove(9, Vec2(530, 580));
    // Two moves of one finger give 2 × 4 entries, so the resting finger 4 was not reported.
    // Entries 4 to 7 belong to the second move: the delta is (530 - 510, 580 - 590) = (20, -10),
    // while the start stays where the finger came down.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[4], Vec2(500, 600));
    EXPECT_EQ(seen[5], Vec2(510, 590));
    EXPECT_EQ(seen[6], Vec2(530, 580));
    EXPECT_EQ(seen[7], Vec2(20, -10));

    // Only finger 4 is lifted, so finger 9 remains as the one active touch.
    dispatcher()->handleTouchEnd(4, Vec2(11, 21));
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->getStartLocation(), Vec2(10, 20));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 1);
    // A move of a finger never seen coming down is ignored.
    seen.clear();
    dispatcher()->handleTouchMove(77, Vec2(0, 0));
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputTest, HiddenOrDetachedNodesDoNotHear) {
    Scene* scene = runScene();
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    // Never added to a scene, so its listener must stay silent throughout. No frame runs after
    // this, which matters because the frame would let go of a node that nothing else holds.
    auto* detached = Node::create();
    allAtOnce(child, "child");
    allAtOnce(detached, "detached");

    parent->setVisible(false);
    dispatcher()->handleTouchBegin(1, Vec2());
    EXPECT_TRUE(calls.empty());
    parent->setVisible(true);
    // An all-at-once listener claims nothing, so it hears the end of a touch whose beginning it
    // missed while hidden.
    dispatcher()->handleTouchEnd(1, Vec2());
    EXPECT_THAT(calls, ElementsAre("child:ended1"));

    // A node that leaves the scene (kept alive elsewhere) pauses; back in the scene it hears again.
    calls.clear();
    // Leaving the scene drops the reference the scene held; without this one the node could be
    // gone before it is added back.
    parent->retain();
    // Passing false skips the cleanup, so the listener is kept and can resume when the node
    // returns.
    parent->removeFromParentAndCleanup(false);
    dispatcher()->handleTouchBegin(2, Vec2());
    EXPECT_TRUE(calls.empty());
    scene->addChild(parent);
    parent->release();
    dispatcher()->handleTouchEnd(2, Vec2());
    EXPECT_THAT(calls, ElementsAre("child:ended1"));
}

TEST_F(InputTest, ListenersAddedOrRemovedDuringADispatchAreSafe) {
    Scene* scene = runScene();
    auto* a = Node::create();
    auto* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);  // b is in front
    auto* victim = Node::create();
    scene->addChild(victim, -1);  // behind both
    allAtOnce(victim, "victim");

    auto* l = EventListenerKeyboard::create();
    int added = 0;
    l->onKeyReleased = [&](KeyCode code, Event*) {
        calls.push_back(std::string("b:") + keyCodeName(code));
        // Destroy the victim's node (and so its listener) and add a new key listener.
        victim->removeFromParent();
        // The handler captures by reference, so this clears the test's own pointer. A second run
        // would call through null, which is why the handler is taken away before the next key is
        // sent.
        victim = nullptr;
        auto* n = EventListenerKeyboard::create();
        n->onKeyReleased = [&](KeyCode, Event*) { ++added; };
        // Node a lies behind b, so this dispatch has not reached it yet. The new listener must
        // still be left out until the next key.
        dispatcher()->addEventListenerWithSceneGraphPriority(n, a);
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, b);
    auto* vk = EventListenerKeyboard::create();
    vk->onKeyReleased = [&](KeyCode, Event*) { calls.push_back("victim-key"); };
    ASSERT_NE(victim, nullptr);
    // The victim is drawn behind b, so its key listener would be called after the handler that
    // removes it. "victim-key" must not appear in the list.
    dispatcher()->addEventListenerWithSceneGraphPriority(vk, victim);

    dispatcher()->dispatchKey(KeyCode::BACK, false);
    EXPECT_THAT(calls, ElementsAre("b:BACK"));
    EXPECT_EQ(added, 0);  // added during the dispatch: hears the next one
    // The victim's listeners were dropped with it.
    dispatcher()->handleTouchBegin(1, Vec2());
    EXPECT_THAT(calls, ElementsAre("b:BACK"));
    // The listener stays registered with an empty handler, and the dispatcher has to skip it and
    // carry on to the one added on a.
    l->onKeyReleased = nullptr;
    dispatcher()->dispatchKey(KeyCode::ENTER, false);
    EXPECT_EQ(added, 1);
}

TEST_F(InputTest, KeyboardListenersAndLayerBackKey) {
    Scene* scene = runScene();
    struct BackLayer : Layer {
        int backs = 0;
        std::vector<KeyCode> pressed;
        void onBackPressed() override { ++backs; }
        void onKeyPressed(KeyCode c, Event*) override { pressed.push_back(c); }
    };
    // Does by hand what a create() function would: construct, initialise, then hand the first
    // reference to the pool. The scene takes its own when the layer is added.
    auto* layer = new BackLayer();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);

    dispatcher()->dispatchKey(KeyCode::BACK, false);
    EXPECT_EQ(layer->backs, 0);  // keypad off
    layer->setKeypadEnabled(true);
    dispatcher()->dispatchKey(KeyCode::SHIFT_LEFT, true);
    dispatcher()->dispatchKey(KeyCode::BACK, true);
    // The back action belongs to the release of the key, not the press: BACK goes down and up
    // here, yet counts once. Releasing SPACE does not count.
    dispatcher()->dispatchKey(KeyCode::BACK, false);
    dispatcher()->dispatchKey(KeyCode::SPACE, false);
    EXPECT_EQ(layer->backs, 1);
    EXPECT_THAT(layer->pressed, ElementsAre(KeyCode::SHIFT_LEFT, KeyCode::BACK));
    layer->setKeypadEnabled(false);
    dispatcher()->dispatchKey(KeyCode::BACK, false);
    EXPECT_EQ(layer->backs, 1);
    // Both names share one value, so the escape key triggers the back action too.
    EXPECT_EQ(KeyCode::ESCAPE, KeyCode::BACK);
}

TEST_F(InputTest, ButtonReportsItsTouchPhasesAndSwallowsHits) {
    Scene* scene = runScene();
    // Listens on the scene itself, behind its child button, and so records just the touches the
    // button lets through.
    allAtOnce(scene, "game");
    auto* b = Button::create();
    b->setContentSize(Size(100, 50));  // no images needed for hit testing
    b->setPosition(200, 100);          // centre: covers x 150..250, y 75..125
    scene->addChild(b, 1);
    std::vector<Button::TouchEventType> events;
    b->addTouchEventListener([&](Ref* sender, Button::TouchEventType t) {
        EXPECT_EQ(sender, b);
        events.push_back(t);
    });

    dispatcher()->handleTouchBegin(1, Vec2(160, 80));
    EXPECT_TRUE(b->isHighlighted());
    dispatcher()->handleTouchMove(1, Vec2(170, 80));
    dispatcher()->handleTouchEnd(1, Vec2(170, 80));
    using T = Button::TouchEventType;
    EXPECT_THAT(events, ElementsAre(T::BEGAN, T::MOVED, T::ENDED));
    EXPECT_TRUE(calls.empty());  // swallowed

    // Lifting the finger off the button cancels; a miss goes to the game.
    events.clear();
    dispatcher()->handleTouchBegin(2, Vec2(200, 100));
    // The end point lies outside x 150..250, y 75..125, so the claimed touch ends as CANCELED
    // instead of ENDED.
    dispatcher()->handleTouchEnd(2, Vec2(600, 600));
    EXPECT_THAT(events, ElementsAre(T::BEGAN, T::CANCELED));
    dispatcher()->handleTouchBegin(3, Vec2(10, 10));
    EXPECT_THAT(calls, ElementsAre("game:began1"));

    // Disabled or touch-disabled buttons let touches through.
    calls.clear();
    events.clear();
    b->setEnabled(false);
    dispatcher()->handleTouchBegin(4, Vec2(200, 100));
    // Enabled again before touch is switched off, so that each of the two switches is tested
    // alone.
    b->setEnabled(true);
    b->setTouchEnabled(false);
    dispatcher()->handleTouchBegin(5, Vec2(200, 100));
    EXPECT_TRUE(events.empty());
    EXPECT_THAT(calls, ElementsAre("game:began1", "game:began1"));
}

TEST_F(InputTest, ButtonRemovedByItsOwnHandlerIsSafe) {
    Scene* scene = runScene();
    auto* b = Button::create();
    b->setContentSize(Size(100, 100));
    b->setPosition(50, 50);
    scene->addChild(b);
    // The handler removes the button while its own touch is still being dispatched. The button
    // claimed that touch, so the end below arrives for a node that has already left the scene.
    b->addTouchEventListener([b](Ref*, Button::TouchEventType t) {
        if (t == Button::TouchEventType::BEGAN) b->removeFromParent();
    });
    dispatcher()->handleTouchBegin(1, Vec2(50, 50));
    dispatcher()->handleTouchEnd(1, Vec2(50, 50));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    frames(1);  // the pool lets the button go; its listener goes with it
    // No other listener was added in this test, so zero means the button's own is gone.
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}
