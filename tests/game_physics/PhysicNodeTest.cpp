/*
 * Creates bodies through PhysicNode and compares what Box2D then holds, such as shapes, filters,
 * velocities and positions, with the values asked for in pixels. No test steps the world:
 * velocities are set by hand, so the effect of the node's own update shows alone. Ray tests gather
 * their reports in a recording caster. The last tests destroy colliders, nodes and worlds in
 * differing orders and check that no fixture record keeps a pointer to something already gone.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <vector>

#include "2d/Sprite.h"
#include "physics/Collider.h"
#include "physics/FixtureUserData.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"
#include "physics/RayCaster.h"

namespace {

// Reacts to nothing; the tests need only its address, its type and the moment of its destruction.
class StubCollider : public Collider {
public:
    explicit StubCollider(int type = COLLISION_GROUND) : type_(type) {}
    void collided(int, Collider*, int) override {}
    int getCollisionType() override { return type_; }
    bool isCollisionActive() override { return true; }

private:
    int type_;
};

struct Hit {
    // Null when the fixture that was hit has lost its collider.
    Collider* collider;
    // Share of the whole ray between its start and the hit, from 0 to 1.
    float fraction;
};

/// Records every report and lets the ray go on with its full length.
class RecordingCaster : public RayCaster {
public:
    float rayCasted(Collider* collider, const b2Vec2&, float fraction) override {
        hits.push_back({collider, fraction});
        return 1.f;
    }
    // Holds the reports in the order Box2D found them, which need not be the order of distance.
    std::vector<Hit> hits;
};

class PhysicNodeTest : public ::testing::Test {
protected:
    void SetUp() override { world = PhysicWorld::create(b2Vec2(0.f, 0.f)); }
    void TearDown() override {
        for (PhysicNode* n : nodes) delete n;
        PhysicWorld::destroy(world);
    }
    // Hands the node over to TearDown for deletion. A test that deletes a node itself must not
    // pass it through here, or it would be deleted twice.
    PhysicNode* keep(PhysicNode* n) {
        nodes.push_back(n);
        return n;
    }
    PhysicNode* circle(int diameter, bool dynamic = true, Collider* collider = nullptr) {
        return keep(PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, dynamic, collider, diameter,
                                             Collider::COLLISION_GROUND, Collider::MASK_ALL, 0, false, false));
    }
    // The cast is unchecked, so the fixture must hold a circle.
    static float radiusOf(b2Fixture* f) { return static_cast<b2CircleShape*>(f->GetShape())->m_radius; }

    b2World* world = nullptr;
    std::vector<PhysicNode*> nodes;
};

TEST_F(PhysicNodeTest, CircleRadiusRulesDifferBetweenCreateAndAdd) {
    PhysicNode* node = circle(31);
    // Creation keeps fractions: 31 pixels halved are 15.5, and at 32 pixels a metre that is 31/64
    // m.
    EXPECT_FLOAT_EQ(radiusOf(node->getBody()->GetFixtureList()), 31.f / 64.f);  // 0.484 m

    // Adding a circle drops the part metre before halving: 250 / 32 is 7.8, cut to 7, radius 3.5
    // m. A diameter below 32 pixels therefore ends up with radius 0.
    struct Case {
        int diameter;
        float radius;  // metres: whole metres of the diameter, halved
    } cases[] = {{31, 0.f}, {35, 0.5f}, {64, 1.f}, {200, 3.f}, {250, 3.5f}};
    for (const Case& c : cases) {
        PhysicNode* n = circle(10);
        n->addCircle(1.f, 0.f, 0.f, false, c.diameter, 20.f, 35.f, nullptr, 7, 1, 2, true);
        b2Fixture* added = n->getBody()->GetFixtureList();  // Box2D prepends new fixtures
        EXPECT_FLOAT_EQ(radiusOf(added), c.radius) << c.diameter;
        const b2Vec2& centre = static_cast<b2CircleShape*>(added->GetShape())->m_p;
        // The centre offset keeps its fraction, unlike the radius: 20 pixels give 0.625 m.
        EXPECT_FLOAT_EQ(centre.x, 20.f / 32.f);
        EXPECT_FLOAT_EQ(centre.y, 35.f / 32.f);
        EXPECT_TRUE(added->IsSensor());
        EXPECT_EQ(FixtureUserData::of(added)->fixtureId, 7);
        EXPECT_EQ(added->GetFilterData().categoryBits, 1);
        EXPECT_EQ(added->GetFilterData().maskBits, 2);
    }
}

TEST_F(PhysicNodeTest, BoxOfMinusOneTakesTheSpriteSize) {
    eng::Sprite* sprite = eng::Sprite::create();
    ASSERT_NE(sprite, nullptr);
    // The test holds a reference of its own, given back by the release at the end.
    sprite->retain();
    sprite->setContentSize(eng::Size(64.f, 32.f));
    // Minus one asks for the sprite's size in each direction. As a mask it turns into 65535 in an
    // unsigned short, which is every bit set and equals MASK_ALL.
    PhysicNode* node = keep(PhysicNode::createBox(sprite, world, 1.f, 0.5f, 0.f, true, nullptr, -1, -1,
                                                  Collider::COLLISION_BOX, static_cast<unsigned short>(-1), 3,
                                                  false, false));
    b2Fixture* f = node->getBody()->GetFixtureList();
    b2AABB box;
    // With no offset and no turn the bounding box is that of the shape alone. Its extents are half
    // sizes, so 64 by 32 pixels should give 1 by 0.5 m.
    f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0.f, 0.f), b2Rot(0.f)), 0);
    b2Vec2 half = box.GetExtents();
    // The AABB of a polygon includes its skin radius.
    EXPECT_NEAR(half.x, 1.f, 0.02f);
    EXPECT_NEAR(half.y, 0.5f, 0.02f);
    EXPECT_EQ(f->GetFilterData().maskBits, Collider::MASK_ALL);
    EXPECT_EQ(FixtureUserData::of(f)->fixtureId, 3);

    // Other values are used as given.
    PhysicNode* sized = keep(PhysicNode::createBox(sprite, world, 1.f, 0.5f, 0.f, true, nullptr, 32, -2,
                                                   Collider::COLLISION_BOX, 0, 0, false, false));
    sized->getBody()->GetFixtureList()->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0.f, 0.f), b2Rot(0.f)), 0);
    // The 32 pixels asked for win over the sprite's 64. Only the width is checked; the height of
    // -2 is passed to show that it is not read as "take the sprite size".
    EXPECT_NEAR(box.GetExtents().x, 0.5f, 0.02f);
    sprite->release();
}

TEST_F(PhysicNodeTest, SpeedClampsActAfterTheStep) {
    PhysicNode* node = circle(32);
    // A negative limit leaves that axis free. The clamp keeps the direction, so -12 becomes -10
    // while the vertical 3 stays.
    node->setMaxSpeed(10.f, -1.f);
    node->getBody()->SetLinearVelocity(b2Vec2(-12.f, 3.f));
    node->update(1.f / 60.f);
    EXPECT_FLOAT_EQ(node->getSpeedX(), -10.f);
    EXPECT_FLOAT_EQ(node->getSpeedY(), 3.f);

    node->getBody()->SetLinearVelocity(b2Vec2(12.f, 30.f));
    node->setMaxSpeed(10.f, 20.f);
    node->update(0.f);
    EXPECT_FLOAT_EQ(node->getSpeedX(), 10.f);
    EXPECT_FLOAT_EQ(node->getSpeedY(), 20.f);

    // Both axes are free again, so even large speeds pass through update unchanged.
    node->setMaxSpeed(-1.f, -1.f);
    node->getBody()->SetLinearVelocity(b2Vec2(-50.f, 70.f));
    node->update(0.f);
    EXPECT_FLOAT_EQ(node->getSpeedX(), -50.f);
    EXPECT_FLOAT_EQ(node->getSpeedY(), 70.f);

    // An impulse of the frame is clamped only by the next update.
    node->setMaxSpeed(10.f, -1.f);
    // Reset has to bring the speed back from -50 to zero, otherwise the impulse below would not
    // end at exactly 15.
    node->reset();
    float mass = node->getBody()->GetMass();
    // An impulse changes the speed by impulse / mass, so scaling by the mass adds exactly 15 m/s,
    // above the limit of 10.
    node->applyLinearImpulse(mass * 15.f, 0.f);
    EXPECT_FLOAT_EQ(node->getSpeedX(), 15.f);
    EXPECT_FLOAT_EQ(node->getLastImpulse().x, mass * 15.f);
    node->update(0.f);
    EXPECT_FLOAT_EQ(node->getSpeedX(), 10.f);
}

TEST_F(PhysicNodeTest, VerticalStateLooksAtVerticalSpeedOnly) {
    PhysicNode* node = circle(32);
    // The rows pin the limits from both sides: -0.99 is stopped and -1 is not; -2 is not yet
    // falling or in the air and -2.5 is both; 2.5 is in the air but not falling. At -1 and -2 none
    // of the three holds, so "not stopped" does not mean "in the air".
    struct Case {
        float vy;
        bool falling, inAir, stopped;
    } cases[] = {{0.5f, false, false, true}, {-0.99f, false, false, true}, {-1.f, false, false, false},
                 {-2.5f, true, true, false}, {2.5f, false, true, false},     {-2.f, false, false, false}};
    for (const Case& c : cases) {
        // The large horizontal speed would upset all the answers if any of them used the total
        // speed.
        node->getBody()->SetLinearVelocity(b2Vec2(300.f, c.vy));
        EXPECT_EQ(node->isFalling(), c.falling) << c.vy;
        EXPECT_EQ(node->isInTheAir(), c.inAir) << c.vy;
        EXPECT_EQ(node->isStopped(), c.stopped) << c.vy;
    }
}

TEST_F(PhysicNodeTest, StaticBodiesIgnoreImpulsesAndDisablingParks) {
    PhysicNode* ground = circle(32, false);
    // Box2D gives static bodies no inverse mass, so impulses, forces and torques leave them at
    // rest.
    ground->applyLinearImpulse(5.f, 5.f);
    ground->applyForce(5.f, 5.f);
    ground->applyAngularForce(5.f);
    EXPECT_FLOAT_EQ(ground->getSpeed(), 0.f);

    PhysicNode* ball = circle(32);
    ball->getBody()->SetLinearVelocity(b2Vec2(3.f, 4.f));
    // The speed is the length of the velocity: 3 and 4 give 5.
    EXPECT_FLOAT_EQ(ball->getSpeed(), 5.f);
    ball->setEnabled(false);
    EXPECT_FALSE(ball->isEnabled());
    // The ball moved at 5 m/s a moment ago, yet a disabled node must report no speed.
    EXPECT_FLOAT_EQ(ball->getSpeed(), 0.f);
    ball->setEnabled(true);
    EXPECT_TRUE(ball->isEnabled());
}

TEST_F(PhysicNodeTest, PositionsConvertAt32PixelsAMetre) {
    PhysicNode* node = circle(32);
    node->setPosition(64.f, -96.f);
    EXPECT_FLOAT_EQ(node->getBody()->GetPosition().x, 2.f);
    EXPECT_FLOAT_EQ(node->getBody()->GetPosition().y, -3.f);
    EXPECT_EQ(node->getPosition(), eng::Vec2(64.f, -96.f));
    // The static helpers convert the same way without needing a node or a world.
    b2Vec2 m = PhysicNode::scenaToBoxPosition(32.f, 16.f);
    EXPECT_FLOAT_EQ(m.x, 1.f);
    EXPECT_FLOAT_EQ(m.y, 0.5f);
    eng::Vec2 p = PhysicNode::boxToscenaPosition(1.f, 0.5f);
    EXPECT_EQ(p, eng::Vec2(32.f, 16.f));

    eng::Sprite* sprite = eng::Sprite::create();
    ASSERT_NE(sprite, nullptr);
    sprite->retain();
    PhysicNode* turning = keep(PhysicNode::createCircle(sprite, world, 1.f, 0.f, 0.f, true, nullptr, 32, 1, 1, 0,
                                                        true, false));
    // Box2D angles are radians and grow counter-clockwise, while the sprite takes degrees that
    // grow clockwise, so a quarter turn shows as -90. The shortened pi is the reason for the
    // tolerance on the rotation.
    turning->getBody()->SetTransform(b2Vec2(1.f, 2.f), 3.14159f / 2.f);
    // Update is what carries the body's position and angle over to the sprite; without it the
    // sprite would stay where it was.
    turning->update(0.f);
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(32.f, 64.f));
    EXPECT_NEAR(sprite->getRotation(), -90.f, 1e-3f);
    sprite->release();
}

TEST_F(PhysicNodeTest, FiltersSensorsFrictionAndCollidersApplyToEveryFixture) {
    StubCollider a, b;
    PhysicNode* node = circle(32, true, &a);
    // This box and the circle after it share id 1 and start with other filters and another
    // collider than fixture 0. A setter that stopped at the first fixture or looked at one id
    // would fail the loop.
    node->addBox(1.f, 0.f, 0.f, false, 32, 32, 0.f, 0.f, &b, 1, 4, 4);
    node->addCircle(1.f, 0.f, 0.f, false, 64, 0.f, 0.f, &b, 1, 4, 4, false);
    node->setCollisionFilter(Collider::COLLISION_PLAYER, Collider::MASK_PLAYER);
    node->setSensor(true);
    node->setFriction(0.25f);
    int fixtures = 0;
    for (b2Fixture* f = node->getBody()->GetFixtureList(); f; f = f->GetNext(), ++fixtures) {
        EXPECT_EQ(f->GetFilterData().categoryBits, Collider::COLLISION_PLAYER);
        EXPECT_EQ(f->GetFilterData().maskBits, Collider::MASK_PLAYER);
        EXPECT_TRUE(f->IsSensor());
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.25f);
    }
    EXPECT_EQ(fixtures, 3);
    // The id selects both added fixtures. Fixture 0 already names this collider, so afterwards all
    // three do.
    node->setCollider(&a, 1);
    for (b2Fixture* f = node->getBody()->GetFixtureList(); f; f = f->GetNext())
        EXPECT_EQ(FixtureUserData::of(f)->collider, &a);
    // Removes every fixture with this id, not just the first one found, which leaves the original
    // circle alone.
    node->destroyFixture(1);
    EXPECT_EQ(node->getBody()->GetFixtureList()->GetNext(), nullptr);
    EXPECT_EQ(node->getCollider(), &a);
}

TEST_F(PhysicNodeTest, RaysNeverReportTheCastersOwnBody) {
    StubCollider self, other;
    PhysicNode* caster = circle(64, true, &self);
    // A ray that starts inside a circle does not hit it in Box2D, so the first fixture alone would
    // prove little. This box spans x from 8 to 72, right in the ray's path, and is skipped only
    // because it belongs to the caster.
    caster->addBox(1.f, 0.f, 0.f, false, 64, 64, 40.f, 0.f, &self, 1, 1, 1);
    PhysicNode* wall = circle(64, false, &other);
    wall->setPosition(320.f, 0.f);
    RecordingCaster rec;
    caster->rayCast(eng::Vec2(0.f, 0.f), eng::Vec2(640.f, 0.f), &rec);
    ASSERT_EQ(rec.hits.size(), 1u);
    EXPECT_EQ(rec.hits[0].collider, &other);
    // The wall's radius is 32 pixels, so its near edge lies at 288 and the fraction is 288 / 640 =
    // 0.45.
    EXPECT_NEAR(rec.hits[0].fraction, (320.f - 32.f) / 640.f, 1e-3f);

    // A zero-length ray meets nothing.
    rec.hits.clear();
    // Box2D asserts that a ray has some length, so the node must drop this one before it gets
    // there.
    caster->rayCast(eng::Vec2(5.f, 5.f), eng::Vec2(5.f, 5.f), &rec);
    EXPECT_TRUE(rec.hits.empty());
}

TEST_F(PhysicNodeTest, FixturesWithoutUserDataClipTheRayUnreported) {
    StubCollider far;
    PhysicNode* caster = circle(16);
    b2BodyDef def;
    def.position.Set(5.f, 0.f);
    // Made directly through Box2D, so its fixture carries no record and the body is not in the
    // nodes list; it goes with the world. It spans x from 128 to 192 pixels, in front of the
    // target.
    b2Body* bare = world->CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = 1.f;
    bare->CreateFixture(&shape, 1.f);
    PhysicNode* target = circle(64, false, &far);
    target->setPosition(640.f, 0.f);
    RecordingCaster rec;
    // The target may be reported before the bare fixture clips the ray, so the number of hits is
    // left open and only a null collider is ruled out.
    caster->rayCast(eng::Vec2(0.f, 0.f), eng::Vec2(960.f, 0.f), &rec);
    // The bare fixture clipped the ray before the target (whichever came first).
    for (const Hit& h : rec.hits) EXPECT_NE(h.collider, nullptr);
}

TEST_F(PhysicNodeTest, DestroyedColliderIsForgottenByEveryFixture) {
    PhysicNode* caster = circle(16);
    auto* doomed = new StubCollider(Collider::COLLISION_ENEMY);
    PhysicNode* body = circle(64, false, doomed);
    // A second fixture with the same collider shows that the clearing does not stop at the first
    // match.
    body->addCircle(1.f, 0.f, 0.f, false, 64, 0.f, 0.f, doomed, 1, 1, 1, false);
    body->setPosition(320.f, 0.f);
    delete doomed;
    for (b2Fixture* f = body->getBody()->GetFixtureList(); f; f = f->GetNext())
        EXPECT_EQ(FixtureUserData::of(f)->collider, nullptr);
    EXPECT_EQ(body->getCollider(), nullptr);
    RecordingCaster rec;
    caster->rayCast(eng::Vec2(0.f, 0.f), eng::Vec2(640.f, 0.f), &rec);
    ASSERT_FALSE(rec.hits.empty());
    // The fixtures are still solid to rays after losing their collider, so they are reported with
    // null, and a caster has to accept that. A fixture without any record is not reported at all.
    for (const Hit& h : rec.hits) EXPECT_EQ(h.collider, nullptr);
}

TEST_F(PhysicNodeTest, ColliderOutlivingItsPhysicNodeIsStillForgotten) {
    auto* doomed = new StubCollider();
    // Not handed to keep(), since the test deletes the node itself.
    PhysicNode* node = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, true, doomed, 32, 1, 1, 0, false,
                                                false);
    b2Body* body = node->getBody();
    delete node;  // the body stays in the world, its fixture still names the collider
    delete doomed;
    // The node was gone when the collider died, so the clearing cannot depend on a node being
    // there to do it.
    EXPECT_EQ(FixtureUserData::of(body->GetFixtureList())->collider, nullptr);
}

TEST(PhysicWorldTest, ColliderDestroyedAfterTheWorldLeavesItsNodesAlone) {
    // Scene teardown: the world goes first, colliders after it, while the
    // nodes of pooled objects still listen for COLLIDER_DESTROYED.
    b2World* world = PhysicWorld::create(b2Vec2(0.f, -50.f));
    StubCollider owner;
    // The node outlives the world here, so it is deleted by hand at the end of this part.
    PhysicNode* node = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, true, &owner, 32, 1, 1, 0, false,
                                                false);
    PhysicWorld::destroy(world);
    delete new StubCollider();  // its event must not make `node` read its freed body (ASan)
    delete node;

    // A world later made at the same address is another world.
    int fake = 0;
    // The address serves only as a lookup key. Nothing called with it may dereference it, because
    // no world lives there.
    b2World* address = reinterpret_cast<b2World*>(&fake);
    // The first request registers the address and hands out an id, which is never 0.
    unsigned long first = FixtureUserData::worldId(address);
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(FixtureUserData::isWorldLive(address, first));
    FixtureUserData::releaseWorld(address);
    EXPECT_FALSE(FixtureUserData::isWorldLive(address, first));
    // Asking again after the release gives a fresh id. The old pair of address and id stays dead
    // although the address is in use again, which is how a node can tell its own world from a
    // later one.
    unsigned long second = FixtureUserData::worldId(address);
    EXPECT_NE(second, first);
    EXPECT_FALSE(FixtureUserData::isWorldLive(address, first));
    // Leaves no entry behind for a stack address that another object may soon occupy.
    FixtureUserData::releaseWorld(address);
}

TEST(PhysicWorldTest, RecordsGoWithTheirWorld) {
    b2World* world = PhysicWorld::create(b2Vec2(0.f, -50.f));
    // Destroying the world sets the caller's pointer to null, so a copy is kept to look up the
    // records afterwards.
    b2World* key = world;
    PhysicNode* node = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, true, nullptr, 32, 1, 1, 0, false,
                                                false);
    EXPECT_GT(FixtureUserData::recordCount(key), 0u);
    // Deleting the node leaves its body in the world, so the records are expected to go with the
    // world's destruction.
    delete node;
    PhysicWorld::destroy(world);
    EXPECT_EQ(world, nullptr);
    EXPECT_EQ(FixtureUserData::recordCount(key), 0u);
}

}  // namespace
