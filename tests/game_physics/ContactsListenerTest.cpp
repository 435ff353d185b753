/*
 * Runs a real Box2D world and checks which colliders the contact listener calls, in what order and
 * how often. Box2D reports touches to the listener while the world steps, the listener queues
 * them, and its own update then calls collided on both sides. frame() does both halves in that
 * order, while some tests split them to look at the queue in between. The stub colliders count
 * their calls and append them to a shared log, from which the delivery order is read.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <functional>
#include <string>
#include <vector>

#include "physics/Collider.h"
#include "physics/ContactsListener.h"
#include "physics/FixtureUserData.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"

namespace {

/// Shared log of the calls, "name:ownId>otherName:otherId".
std::vector<std::string>* g_calls = nullptr;

class NamedCollider : public Collider {
public:
    NamedCollider(std::string name, int type) : name(std::move(name)), type(type) {}
    void collided(int ownId, Collider* other, int otherId) override {
        ++calls;
        // The cast gives null both for a null other and for a collider of another class; the log
        // then shows "?" for the name.
        auto* o = dynamic_cast<NamedCollider*>(other);
        if (g_calls) g_calls->push_back(name + ":" + std::to_string(ownId) + ">" + (o ? o->name : "?") + ":" +
                                        std::to_string(otherId));
        // Runs after counting and logging, so a callback that clears the queue or destroys a
        // fixture still leaves this call on record.
        if (onCollided) onCollided(other);
    }
    int getCollisionType() override { return type; }
    bool isCollisionActive() override { return active; }

    std::string name;
    int type;
    // Tests flip this between frames.
    bool active = true;
    int calls = 0;
    std::function<void(Collider*)> onCollided;
};

class ContactsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = PhysicWorld::create(b2Vec2(0.f, -50.f));
        world->SetContactListener(&listener);
        // Colliders reach the log only through this global. Each test gets a fixture object of its
        // own, so the log, the queue and the node list start empty.
        g_calls = &calls;
    }
    // The log pointer goes first, because the vector behind it dies with the fixture. Box2D keeps
    // only a raw pointer to the listener, so it is detached while the world still exists.
    void TearDown() override {
        g_calls = nullptr;
        for (PhysicNode* n : nodes) delete n;
        world->SetContactListener(nullptr);
        PhysicWorld::destroy(world);
    }
    /// A box of 64 pixels at (x, y) pixels.
    PhysicNode* box(Collider* c, float x, float y, unsigned short category = Collider::COLLISION_GROUND,
                    unsigned short mask = Collider::MASK_ALL, bool dynamic = false, int fixtureId = 0) {
        // The nodes list owns the result and TearDown deletes it, so a test must not delete a node
        // made here.
        PhysicNode* n = PhysicNode::createBox(nullptr, world, 1.f, 0.f, 0.f, dynamic, c, 64, 64, category, mask,
                                              fixtureId, false, false);
        // Box2D judges touching only inside Step, so the short time at the creation spot before
        // this move begins no contact.
        n->setPosition(x, y);
        nodes.push_back(n);
        return n;
    }
    /// A static floor 2000 pixels wide whose top is at y = 32; a 64-pixel box
    /// at y = 64 rests on it.
    PhysicNode* floor(Collider* c) {
        // The node stays at the origin, so the floor spans x from -1000 to 1000 and y from -32 to
        // 32.
        PhysicNode* n = PhysicNode::createBox(nullptr, world, 1.f, 0.f, 0.f, false, c, 2000, 64,
                                              Collider::COLLISION_GROUND, Collider::MASK_ALL, 0, false, false);
        nodes.push_back(n);
        return n;
    }
    void frame() {
        // Stepping comes first, so a contact that begins in this step is delivered in the same
        // frame.
        world->Step(1.f / 60.f, 2, 1);
        listener.update(1.f / 60.f);
    }

    b2World* world = nullptr;
    ContactsListener listener;
    std::vector<PhysicNode*> nodes;
    std::vector<std::string> calls;
};

TEST_F(ContactsTest, TouchingForFiveFramesGivesFiveCallsOnEachSide) {
    NamedCollider ground("ground", Collider::COLLISION_GROUND), hero("hero", Collider::COLLISION_PLAYER);
    floor(&ground);
    box(&hero, 0.f, 64.f, Collider::COLLISION_PLAYER, Collider::MASK_PLAYER, true, 2);
    // The box starts in touch with the floor, so the contact begins in the first step, and a
    // contact that lasts is delivered again in each frame.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(ground.calls, 5);
    EXPECT_EQ(hero.calls, 5);
    ASSERT_FALSE(calls.empty());
    // Fixture ids travel with the call.
    EXPECT_TRUE(calls[0] == "ground:0>hero:2" || calls[0] == "hero:2>ground:0") << calls[0];
}

TEST_F(ContactsTest, InactiveColliderIsSilencedThenRevivedWhileTouching) {
    NamedCollider ground("ground", Collider::COLLISION_GROUND), coin("coin", Collider::COLLISION_COIN);
    floor(&ground);
    box(&coin, 0.f, 64.f, Collider::COLLISION_COIN, Collider::MASK_COIN, true);
    // One inactive side silences both, so the ground is not called either.
    coin.active = false;
    frame();
    frame();
    EXPECT_EQ(ground.calls, 0);
    EXPECT_EQ(coin.calls, 0);
    coin.active = true;
    // The box has stayed on the floor, so no new begin is reported; this call has to come from the
    // entry that remained queued through the silent frames.
    frame();
    EXPECT_EQ(ground.calls, 1);
    EXPECT_EQ(coin.calls, 1);
}

TEST_F(ContactsTest, NewestContactIsDeliveredFirst) {
    NamedCollider ground("ground", Collider::COLLISION_GROUND), first("first", Collider::COLLISION_BOX),
        second("second", Collider::COLLISION_BOX);
    floor(&ground);
    box(&first, -200.f, 64.f, Collider::COLLISION_BOX, Collider::MASK_BOX, true);
    // At y = 1000 this box is far above the floor, so the first frame queues only the contact of
    // "first". The 500 pixels between the two boxes keep them from touching each other.
    PhysicNode* late = box(&second, 300.f, 1000.f, Collider::COLLISION_BOX, Collider::MASK_BOX, true);
    frame();
    late->setPosition(300.f, 64.f);
    // Drops the calls of the first frame, so that the log holds one delivery of two contacts with
    // two sides each, four entries.
    calls.clear();
    frame();
    // Two contacts queued: "second" (newest) is delivered before "first".
    ASSERT_EQ(calls.size(), 4u);
    // Entries 0 and 1 are the two sides of one contact. Each entry names both colliders, so the
    // search succeeds whichever side was called first.
    EXPECT_NE(calls[0].find("second"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("second"), std::string::npos) << calls[1];
    EXPECT_NE(calls[2].find("first"), std::string::npos) << calls[2];
}

TEST_F(ContactsTest, ClearingTheQueueInsideCollidedStopsTheDelivery) {
    NamedCollider ground("ground", Collider::COLLISION_GROUND), first("first", Collider::COLLISION_BOX),
        second("second", Collider::COLLISION_BOX);
    floor(&ground);
    box(&first, -200.f, 64.f, Collider::COLLISION_BOX, Collider::MASK_BOX, true);
    PhysicNode* late = box(&second, 300.f, 1000.f, Collider::COLLISION_BOX, Collider::MASK_BOX, true);
    frame();
    late->setPosition(300.f, 64.f);
    // Stepping without update leaves both contacts queued, which gives time to install the
    // callback before any delivery.
    world->Step(1.f / 60.f, 2, 1);
    ASSERT_EQ(listener.getContacts().size(), 2u);
    // The newest contact is delivered first; its collider sends the game back
    // to the title, which empties the queue.
    second.onCollided = [&](Collider*) { listener.clearContacts(); };
    // The first frame already delivered the contact of "first", so its counts are reset; "second"
    // has not touched anything before this step and still stands at 0.
    first.calls = ground.calls = 0;
    // The callback empties the queue in the middle of this walk. The contact in hand is still
    // finished on both sides, while "first", waiting behind it, is dropped.
    listener.update(0.f);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(ground.calls, 1);  // the other side of the contact being delivered
    EXPECT_TRUE(listener.getContacts().empty());
}

TEST_F(ContactsTest, EndedContactIsDeliveredInItsLastFrameThenRemoved) {
    NamedCollider ground("ground", Collider::COLLISION_GROUND), hero("hero", Collider::COLLISION_PLAYER);
    floor(&ground);
    PhysicNode* h = box(&hero, 0.f, 64.f, Collider::COLLISION_PLAYER, Collider::MASK_PLAYER, true);
    world->Step(1.f / 60.f, 2, 1);  // contact begins
    // Disabling the body makes Box2D end the contact at once, outside a step. The entry is marked
    // as ended and not erased, so a touch shorter than a frame still gets its one delivery.
    h->setEnabled(false);             // ... and ends before any delivery
    ASSERT_EQ(listener.getContacts().size(), 1u);
    EXPECT_TRUE(listener.getContacts()[0].ended);
    listener.update(0.f);
    EXPECT_EQ(hero.calls, 1);
    EXPECT_TRUE(listener.getContacts().empty());
    frame();
    EXPECT_EQ(hero.calls, 1);
}

TEST_F(ContactsTest, ColliderDestroyedWhileTouchingIsNeverCalledAgain) {
    NamedCollider ground("ground", Collider::COLLISION_GROUND);
    // Made on the heap so that it can die in mid-test while its node, body and contact live on.
    auto* enemy = new NamedCollider("enemy", Collider::COLLISION_ENEMY);
    floor(&ground);
    box(enemy, 0.f, 64.f, Collider::COLLISION_ENEMY, Collider::MASK_ENEMY, true);
    frame();
    EXPECT_EQ(ground.calls, 1);
    delete enemy;  // ASan reports any later access
    frame();
    frame();
    // The surviving side gets no call either: a contact that has lost one collider is not
    // delivered to the other.
    EXPECT_EQ(ground.calls, 1);
}

TEST_F(ContactsTest, DestroyingAFixtureInsideCollidedIsSafeAndRecyclesItsRecord) {
    NamedCollider ground("ground", Collider::COLLISION_GROUND), bomb("bomb", Collider::COLLISION_ELEMENT);
    floor(&ground);
    // The 64-pixel box spans y from 98 to 162, well above the floor top at 32. The sensor's radius
    // of 3.5 m is 112 pixels, so it reaches down to y = 18 and overlaps the floor.
    PhysicNode* b = box(&bomb, 0.f, 130.f, Collider::COLLISION_ELEMENT, Collider::MASK_ELEMENT, true);
    // An explosion sensor (3.5 m) reaching the ground; the bomb's own box does not.
    b->addCircle(10.f, 10.f, 10.f, false, 250, 0.f, 0.f, &bomb, Collider::EXPLOSION_SENSOR_FIXTURE,
                 Collider::COLLISION_ELEMENT, Collider::MASK_EXPLOSION_SENSOR, true);
    int sensorHits = 0;
    bomb.onCollided = [&](Collider*) {
        ++sensorHits;
        // Box2D reports the end of the contact from inside this call, while the listener is still
        // walking its queue.
        b->destroyFixture(Collider::EXPLOSION_SENSOR_FIXTURE);  // ends the contact mid-walk
    };
    size_t freeBefore = FixtureUserData::freeCount(world);
    frame();
    EXPECT_EQ(sensorHits, 1);
    EXPECT_EQ(ground.calls, 1);
    EXPECT_TRUE(listener.getContacts().empty());
    // Retired during this delivery: held back until the next one has run.
    EXPECT_EQ(FixtureUserData::freeCount(world), freeBefore);
    bomb.onCollided = nullptr;
    // This second delivery lets go of the record held back by the first, so the free count rises
    // by one.
    frame();
    EXPECT_EQ(ground.calls, 1);
    EXPECT_EQ(FixtureUserData::freeCount(world), freeBefore + 1);
    // The recycled record serves the next fixture.
    b->addCircle(1.f, 0.f, 0.f, false, 64, 0.f, 0.f, &bomb, 5, 1, 1, true);
    // The count falls back by one, which shows that the new fixture took a free record and did not
    // allocate another.
    EXPECT_EQ(FixtureUserData::freeCount(world), freeBefore);
}

TEST_F(ContactsTest, PlayerBulletsPassThroughBoxesAndThePlayer) {
    NamedCollider bullet("bullet", Collider::COLLISION_PLAYER_BULLET), crate("box", Collider::COLLISION_BOX),
        hero("hero", Collider::COLLISION_PLAYER), enemy("enemy", Collider::COLLISION_ENEMY);
    // The three 64-pixel boxes are at most 20 pixels apart and overlap deeply, so only the
    // category and mask bits can keep the bullet from being called.
    box(&bullet, 0.f, 0.f, Collider::COLLISION_PLAYER_BULLET, Collider::MASK_PLAYER_BULLET, true);
    box(&crate, 10.f, 0.f, Collider::COLLISION_BOX, Collider::MASK_BOX, true);
    box(&hero, -10.f, 0.f, Collider::COLLISION_PLAYER, Collider::MASK_PLAYER, true);
    frame();
    EXPECT_EQ(bullet.calls, 0);
    box(&enemy, 5.f, 5.f, Collider::COLLISION_ENEMY, Collider::MASK_ENEMY, true);
    frame();
    EXPECT_GT(bullet.calls, 0);  // the filter still lets enemies through
}

TEST_F(ContactsTest, FixturesWithoutColliderAreNeverQueuedAndClearDropsAll) {
    NamedCollider ground("ground", Collider::COLLISION_GROUND);
    floor(&ground);
    // This box does touch the floor, but one side of the contact has no collider to call.
    box(nullptr, 0.f, 64.f, Collider::COLLISION_DEBRIS, Collider::MASK_DEBRIS, true);
    frame();
    EXPECT_TRUE(listener.getContacts().empty());
    NamedCollider hero("hero", Collider::COLLISION_PLAYER);
    // At x = 200 the hero spans 168 to 232, clear of the debris box that ends at 32, so the floor
    // is all it touches.
    box(&hero, 200.f, 64.f, Collider::COLLISION_PLAYER, Collider::MASK_PLAYER, true);
    world->Step(1.f / 60.f, 2, 1);
    EXPECT_EQ(listener.getContacts().size(), 1u);
    listener.clearContacts();
    // The hero still touches the floor, but Box2D reports a begin only once per touch, so a
    // cleared contact does not come back by itself.
    listener.update(0.f);
    EXPECT_EQ(hero.calls, 0);
}

}  // namespace
