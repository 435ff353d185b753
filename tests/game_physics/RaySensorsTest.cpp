/*
 * Checks how four ray sensors judge what a ray meets, first by feeding them single reports from
 * tables and then by casting through a real world. A sensor holds one yes-or-no answer: reset
 * gives it a start value, reports may change it, and the number returned tells Box2D to go on or
 * to cut the ray at the hit. Box2D does not report by distance, so the answer is right only if a
 * report that cuts the ray also overwrites the answer of those before it.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "enemies/Ennemy.h"
#include "mapobjects/Element.h"
#include "physics/Collider.h"
#include "physics/EnemyRaySensor.h"
#include "physics/NoFloorSensor.h"
#include "physics/ObstableSensor.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"
#include "physics/PlayerRayCaster.h"

namespace {

// Has a type but is neither an Ennemy nor an Element, so a sensor that looks for more detail than
// the type finds none.
class TypedCollider : public Collider {
public:
    explicit TypedCollider(int type) : type_(type) {}
    void collided(int, Collider*, int) override {}
    int getCollisionType() override { return type_; }
    bool isCollisionActive() override { return true; }

private:
    int type_;
};

class TestEnnemy : public Ennemy {
public:
    // The flag belongs to the base class, so it is set in the body and not in the initializer
    // list.
    explicit TestEnnemy(bool alive) : Ennemy(ENNEMY_HUMAN) { alive_ = alive; }
    void collided(int, Collider*, int) override {}
    int getCollisionType() override { return COLLISION_ENEMY; }
    bool isCollisionActive() override { return alive_; }
    void appendToPosition(float, float) override {}
    const eng::Vec2& getRealPosition() override { return position_; }
    void update(float) override {}
    bool canRespawn() override { return false; }

private:
    eng::Vec2 position_;
};

class TestElement : public Element {
public:
    explicit TestElement(int kind) : Element(kind) {}
    void collided(int, Collider*, int) override {}
    int getCollisionType() override { return COLLISION_ELEMENT; }
    bool isCollisionActive() override { return true; }
};

// One collider of each thing a ray can meet.
TypedCollider ground(Collider::COLLISION_GROUND), player(Collider::COLLISION_PLAYER),
    playerBullet(Collider::COLLISION_PLAYER_BULLET), enemyBullet(Collider::COLLISION_ENEMY_BULLET),
    box(Collider::COLLISION_BOX), coin(Collider::COLLISION_COIN), vehicle(Collider::COLLISION_VEHICLE),
    plainElement(Collider::COLLISION_ELEMENT), plainEnemy(Collider::COLLISION_ENEMY);
// File-wide because the tables and the scenes share them; their state is fixed at construction, so
// no test can affect another.
TestEnnemy aliveEnemy(true), deadEnemy(false);
TestElement barrel(Element::ELEMENT_EXPLOSIVE), plank(Element::ELEMENT_TRANSPARENT);

constexpr float GO_ON = 1.f;
// Differs from any real fraction and from the 1 that means go on, and also from -1, with which
// Box2D skips a fixture.
constexpr float CLIP = -2.f;  // stands for "returns the fraction"

// In the tables, rows that cut the ray start from the opposite answer, which proves that the
// report overwrites it. Rows that go on start from the answer they must keep.
struct Report {
    const char* what;
    Collider* collider;
    bool startCondition;  // the condition before the report
    bool condition;       // after it
    float result;         // GO_ON or CLIP
};

void expectReports(RaycastSensor& sensor, const std::vector<Report>& reports, const char* sensorName) {
    for (const Report& r : reports) {
        sensor.setMeetCondition(r.startCondition);
        // The fraction 0.375 is exact in binary and is neither 0 nor 1, so getting it back can
        // only mean that the ray was cut at the hit.
        float got = sensor.rayCasted(r.collider, b2Vec2(0.f, 0.f), 0.375f);
        EXPECT_EQ(sensor.meetCondition(), r.condition) << sensorName << " / " << r.what;
        EXPECT_FLOAT_EQ(got, r.result == CLIP ? 0.375f : r.result) << sensorName << " / " << r.what;
    }
}

TEST(RaySensors, StartValues) {
    NoFloorSensor noFloor;
    ObstableSensor obstacle;
    PlayerRayCaster sight;
    EnemyRaySensor aim;
    RaycastSensor* sensors[] = {&noFloor, &obstacle, &sight, &aim};
    // Only the floor sensor starts with true: if nothing is reported, there is no floor.
    bool expected[] = {true, false, false, false};
    for (int i = 0; i < 4; ++i) {
        // Plants the wrong answer first, so that reset has to do the work.
        sensors[i]->setMeetCondition(!expected[i]);
        sensors[i]->reset();
        EXPECT_EQ(sensors[i]->meetCondition(), expected[i]) << i;
    }
}

TEST(RaySensors, NoFloorSensorTable) {
    NoFloorSensor s;
    // Whatever the ray meets counts as floor, even a coin or a fixture whose collider is gone.
    expectReports(s,
                  {{"coin", &coin, true, false, CLIP},
                   {"ground", &ground, true, false, CLIP},
                   {"cleared collider", nullptr, true, false, CLIP}},
                  "NoFloorSensor");
}

TEST(RaySensors, ObstableSensorTable) {
    ObstableSensor s;
    // Ground, elements and enemies are obstacles, dead enemies included. The player, boxes and
    // cleared colliders are not, yet they still write false and cut the ray, so they hide what
    // lies behind them.
    expectReports(s,
                  {{"ground", &ground, false, true, CLIP},
                   {"element", &barrel, false, true, CLIP},
                   {"enemy", &aliveEnemy, false, true, CLIP},
                   {"dead enemy", &deadEnemy, false, true, CLIP},
                   {"player", &player, true, false, CLIP},
                   {"box", &box, true, false, CLIP},
                   {"cleared collider", nullptr, true, false, CLIP}},
                  "ObstableSensor");
}

TEST(RaySensors, PlayerRayCasterTable) {
    PlayerRayCaster s;
    // Bullets, boxes, transparent elements and dead enemies let sight through and leave the answer
    // alone. An element or enemy whose class is unknown blocks it, since its kind or life cannot
    // be read.
    expectReports(s,
                  {{"enemy bullet", &enemyBullet, true, true, GO_ON},
                   {"player bullet", &playerBullet, false, false, GO_ON},
                   {"box", &box, true, true, GO_ON},
                   {"transparent element", &plank, false, false, GO_ON},
                   {"dead enemy", &deadEnemy, true, true, GO_ON},
                   {"solid element", &barrel, true, false, CLIP},
                   {"element of unknown class", &plainElement, true, false, CLIP},
                   {"alive enemy", &aliveEnemy, true, false, CLIP},
                   {"enemy of unknown class", &plainEnemy, true, false, CLIP},
                   {"ground", &ground, true, false, CLIP},
                   {"coin", &coin, true, false, CLIP},
                   {"player", &player, false, true, CLIP},
                   {"cleared collider", nullptr, true, false, CLIP}},
                  "PlayerRayCaster");
}

TEST(RaySensors, EnemyRaySensorTable) {
    EnemyRaySensor s;
    // Differs from the player's sight in three ways: explosive elements are crossed, a dead enemy
    // still counts as a target, and a player bullet blocks the ray.
    expectReports(s,
                  {{"enemy bullet", &enemyBullet, true, true, GO_ON},
                   {"explosive element", &barrel, false, false, GO_ON},
                   {"transparent element", &plank, true, true, GO_ON},
                   {"enemy", &aliveEnemy, false, true, CLIP},
                   {"dead enemy", &deadEnemy, false, true, CLIP},
                   {"player bullet", &playerBullet, true, false, CLIP},
                   {"vehicle", &vehicle, true, false, CLIP},
                   {"ground", &ground, true, false, CLIP},
                   {"cleared collider", nullptr, true, false, CLIP}},
                  "EnemyRaySensor");
}

// Whole ray casts through a real world: the order of Box2D's reports must
// not change the answers.
class RayScene : public ::testing::Test {
protected:
    void SetUp() override {
        world = PhysicWorld::create(b2Vec2(0.f, 0.f));
        // The caster has a body of its own around the start of the ray, but a node's ray never
        // reports the node's own fixtures.
        caster = add(nullptr, 0.f);
    }
    void TearDown() override {
        for (PhysicNode* n : nodes) delete n;
        PhysicWorld::destroy(world);
    }
    PhysicNode* add(Collider* c, float x) {
        // Circles of 32 pixels centred on y = 0 lie across the horizontal ray, with their near
        // edge 16 pixels before x.
        PhysicNode* n = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, false, c, 32, 1, 1, 0, false, false);
        n->setPosition(x, 0.f);
        nodes.push_back(n);
        return n;
    }
    bool cast(RaycastSensor& s, float toX = 1000.f) {
        // The answer survives from one cast to the next, so a reused sensor has to be reset before
        // each ray.
        s.reset();
        caster->rayCast(eng::Vec2(0.f, 0.f), eng::Vec2(toX, 0.f), &s);
        return s.meetCondition();
    }
    b2World* world = nullptr;
    PhysicNode* caster = nullptr;
    std::vector<PhysicNode*> nodes;
};

TEST_F(RayScene, FloorRayOverNothingFindsNoFloorAndACoinIsFloor) {
    NoFloorSensor s;
    // With nothing in the way rayCasted is not called, and the start value is the answer.
    EXPECT_TRUE(cast(s));
    add(&coin, 500.f);
    EXPECT_FALSE(cast(s));
}

TEST_F(RayScene, SightCrossesABoxToThePlayer) {
    PlayerRayCaster s;
    add(&box, 300.f);
    add(&player, 600.f);
    // The box leaves the answer alone in either report order, so only the player decides it.
    EXPECT_TRUE(cast(s));
}

TEST_F(RayScene, SightIsBlockedByANearerGroundTile) {
    PlayerRayCaster s;
    add(&ground, 300.f);
    add(&player, 600.f);
    // If the player comes first, the answer is true and the ray is cut at 584; the ground's edge
    // at 284 is still in range and turns it to false. If the ground comes first, the player is out
    // of reach.
    EXPECT_FALSE(cast(s));
}

TEST_F(RayScene, SightSeesThePlayerBehindADeadEnemy) {
    PlayerRayCaster s;
    add(&deadEnemy, 300.f);
    add(&player, 600.f);
    EXPECT_TRUE(cast(s));
}

TEST_F(RayScene, AutoAimSeesAnEnemyThroughABarrel) {
    EnemyRaySensor s;
    add(&barrel, 300.f);
    add(&aliveEnemy, 600.f);
    // The barrel is crossed because it is explosive; an element that is neither explosive nor
    // transparent is not part of this scene.
    EXPECT_TRUE(cast(s));
}

TEST_F(RayScene, ObstacleIsTheNearestThing) {
    ObstableSensor s;
    add(&box, 300.f);
    add(&ground, 600.f);
    EXPECT_FALSE(cast(s));  // the box is nearest
    // The new tile's edge at 134 lies before the box's edge at 284, so the nearest thing is now
    // ground and the answer flips.
    add(&ground, 150.f);
    EXPECT_TRUE(cast(s));
}

}  // namespace
