#pragma once
// Shared set-up of the enemy tests: the scene, store, game data, log, world,
// layer and camera of support/PhysicsScene.h, the world without gravity
// (bodies stay where a test puts them; the brain's "in the air" test reads the
// body's speed only), the bullets pool, blood, a stand-in hero with a body of
// the player's kind, and the enemy pool built on all of it.
//
// The world is not stepped unless a test asks: an enemy's update then runs its
// brain (rays, impulses, counters) against bodies that do not move.
#include <box2d/box2d.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "SkeletonNode.h"
#include "app/RunStats.h"
#include "data/ObjectData.h"
#include "effects/Blood.h"
#include "enemies/EnnemisPool.h"
#include "enemies/MovingEnnemy.h"
#include "physics/Collider.h"
#include "physics/ExplosiveSensor.h"
#include "physics/FixtureUserData.h"
#include "physics/PhysicNode.h"
#include "progression/ScoreInfo.h"
#include "progression/Stat.h"
#include "progression/StatsManager.h"
#include "state/GameInfo.h"
#include "support/PhysicsScene.h"
#include "weapons/Bullet.h"
#include "weapons/BulletsPool.h"
#include "world/ExplosiveCarrier.h"
#include "world/WorldHero.h"

namespace enemytest {

using physicsscene::kDt;
constexpr float kPi = 3.14159265f;
/// Shooting angles: straight ahead to the left and to the right.
constexpr float kLeft = -kPi / 2.f;
constexpr float kRight = kPi / 2.f;

/// The hero as the enemies see him: a node (their target) with a static body of the
/// player's collision type at the node's position, and settable answers.
class TestHero : public eng::Node, public WorldHero, public Collider {
public:
    void attach(b2World* world) {
        body = PhysicNode::createCircle(nullptr, world, 0.f, 0.f, 0.f, false, this, 45, COLLISION_PLAYER,
                                        MASK_ALL, MAIN_FIXTURE, false, false);
    }
    void detach() {
        delete body;
        body = nullptr;
    }
    /// Node and body together, world pixels.
    void moveTo(float x, float y) {
        setPosition(eng::Vec2(x, y));
        if (body) body->setPosition(x, y);
    }

    // --- WorldHero
    eng::Node* getHeroNode() override { return this; }
    float getHeroSpeedY() override { return speedY; }
    bool isHeroDying() override { return dying; }
    bool isHeroKnifing() override { return false; }
    ExplosiveSensor* getHeroFallSensor() override { return fallSensor; }
    int getHeroVehicleKind() override { return 0; }
    bool isHeroDemoMode() override { return demo; }

    // --- Collider
    void collided(int, Collider*, int) override { ++contacts; }
    int getCollisionType() override { return COLLISION_PLAYER; }
    bool isCollisionActive() override { return true; }

    PhysicNode* body = nullptr;
    float speedY = 0.f;
    bool dying = false;
    bool demo = false;
    ExplosiveSensor* fallSensor = nullptr;
    int contacts = 0;
};

/// Any other collider, of a chosen type (ground blocks, a blast's owner).
class TypedCollider : public Collider {
public:
    explicit TypedCollider(int type) : type_(type) {}
    void collided(int, Collider*, int) override {}
    int getCollisionType() override { return type_; }
    bool isCollisionActive() override { return true; }

private:
    int type_;
};

/// A blast that is going off at a point: a static body carrying an explosion sensor
/// whose owner is `owner` (what the enemy learns the blast came from).
struct Blast {
    Blast(b2World* world, Collider* owner, const eng::Vec2& at, float radius) {
        node = PhysicNode::createCircle(nullptr, world, 0.f, 0.f, 0.f, false, owner, 10, Collider::COLLISION_ELEMENT,
                                        Collider::MASK_NONE, Collider::MAIN_FIXTURE, false, true);
        node->setPosition(at.x, at.y);
        sensor = new ExplosiveSensor(node, owner, ExplosiveSensor::DEFAULT_LIFETIME, nullptr, radius, 1.f, false);
        sensor->createSensor();
    }
    ~Blast() {
        delete sensor;
        delete node;
    }
    Blast(const Blast&) = delete;
    Blast& operator=(const Blast&) = delete;

    PhysicNode* node = nullptr;
    ExplosiveSensor* sensor = nullptr;
};

/// An explosive prop as enemies see it in a contact: an element carrying a blast's sensor.
class TestExplosive : public TypedCollider, public ExplosiveCarrier {
public:
    TestExplosive() : TypedCollider(COLLISION_ELEMENT) {}
    ExplosiveSensor* getSensor() override { return sensor; }
    ExplosiveSensor* sensor = nullptr;
};

/// A record of the "ennemis" section as the data file would give it.
inline EnnemiData record(int id, int type, int life, const char* skin, int patternType = 1) {
    EnnemiData d;
    d.id_ = id;
    d.type_ = type;
    d.life_ = life;
    d.skin_ = skin;
    d.weapon_ = type == 1 ? "gun" : "";
    d.gunRate_ = 1.f;
    d.maxSpeed_ = eng::Vec2(4.f, 10.f);
    d.moveForce_ = eng::Vec2(5.f, type == 3 ? 3.f : 0.f);
    d.bulletForce_ = 25;
    d.shootPatternType_ = patternType;
    // Three different amounts, so that what was paid tells how.
    d.score_ = 10 + id % 7;
    d.scoreKnife_ = 100 + id % 7;
    d.scoreExplosion_ = 1000 + id % 7;
    d.maxRandSpawnCount_ = 0;
    d.spottedTime_ = 0.5f;
    return d;
}

class EnemyTest : public physicsscene::PhysicsSceneTest {
protected:
    EnemyTest() : PhysicsSceneTest(b2Vec2(0.f, 0.f)) {}

    void SetUp() override {
        srand48(14);  // every test draws the same turns; none depends on them
        PhysicsSceneTest::SetUp();
        hero = new TestHero();
        hero->init();
        hero->attach(world);
        bullets = new BulletsPool(layer, world);
        blood = new Blood(layer, world, 100);
        pool = new EnnemisPool();
        pool->init(hero, layer, world, blood, bullets);

        const CameraView v = camera->getView();
        centre = eng::Vec2((v.left + v.right) / 2.f, (v.bottom + v.top) / 2.f);
        hero->moveTo(centre.x - 400.f, centre.y);  // on screen, far left of where enemies stand

        GameInfo::getInstance()->getScoreInfo()->resetScore();
        StatsManager::getInstance()->clearStats();
        runStatsBefore = RunStats::get();
    }

    void TearDown() override {
        delete pool;
        delete blood;
        delete bullets;
        for (PhysicNode* n : blocks) delete n;
        blocks.clear();
        hero->detach();
        hero->release();
        PhysicsSceneTest::TearDown();
    }

    // --- placing -------------------------------------------------------------------
    /// One enemy of `data` placed by the pool at `at` and seen once by the camera
    /// (its body is enabled by that first update).
    MovingEnnemy* place(const EnnemiData& data, const eng::Vec2& at) {
        Ennemy* placed = pool->spawnEnnemy(&data, at);
        auto* e = dynamic_cast<MovingEnnemy*>(placed);
        EXPECT_NE(e, nullptr) << "record " << data.getId();
        if (e) e->update(kDt);
        return e;
    }
    /// A static ground block centred at (x, y), pixels.
    PhysicNode* addGround(float x, float y, int width, int height) {
        PhysicNode* n = PhysicNode::createBox(nullptr, world, 0.f, 0.f, 0.f, false, &ground, width, height,
                                              Collider::COLLISION_GROUND, Collider::MASK_ALL, 0, false, false);
        n->setPosition(x, y);
        blocks.push_back(n);
        return n;
    }
    /// A floor under an enemy standing at `at` (its floor ray, 100 ahead and 100 down, meets it),
    /// 600 pixels wide, below the sight of a hero at the enemy's height.
    void floorUnder(const eng::Vec2& at) { addGround(at.x, at.y - 60.f, 600, 30); }
    /// Two small blocks where the floor ray of an enemy at `at` ends on either side: floor for
    /// it, and every line of sight to a hero at its height or below stays clear.
    void pegsUnder(const eng::Vec2& at) {
        addGround(at.x - 90.f, at.y - 90.f, 20, 20);
        addGround(at.x + 90.f, at.y - 90.f, 20, 20);
    }

    // --- time ------------------------------------------------------------------------
    /// `n` updates of `e`, the world left as it is.
    static void frames(MovingEnnemy* e, int n) {
        for (int i = 0; i < n; ++i) e->update(kDt);
    }
    /// Lets `seconds` pass for a walker or a kamikaze without its brain deciding anything:
    /// a body rising at 3 m/s is in the air, and the brain then only counts time.
    static void waitInTheAir(MovingEnnemy* e, float seconds) {
        b2Body* b = e->getPhysic()->getBody();
        b->SetLinearVelocity(b2Vec2(0.f, 3.f));
        const int n = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < n; ++i) e->update(kDt);
        b->SetLinearVelocity(b2Vec2(0.f, 0.f));
    }
    /// Turns `e` to face `direction` (-1 left, +1 right); it has just turned afterwards
    /// (or was just placed), so no turn is allowed for the next 1.2 s.
    static void face(MovingEnnemy* e, float direction) {
        if (e->getDirection() == direction) return;
        waitInTheAir(e, 1.3f);
        e->changeDirection();
        ASSERT_EQ(direction, e->getDirection());
    }
    /// Updates of `e` until it has spotted the hero (true) or `limit` updates passed.
    static bool framesUntilSpotted(MovingEnnemy* e, int limit) {
        for (int i = 0; i < limit; ++i) {
            e->update(kDt);
            if (e->isSpotted()) return true;
        }
        return false;
    }
    /// Frames of the game: step, enemies, projectiles, contacts.
    void playFrames(int n) {
        for (int i = 0; i < n; ++i) {
            world->Step(kDt, 2, 1);
            pool->update(kDt);
            bullets->update(kDt);
            contacts->update(kDt);
        }
    }

    // --- projectiles -------------------------------------------------------------------
    /// A straight bullet in flight at `at`, fired by the hero's gun of `gunType`.
    Bullet* heroBullet(const eng::Vec2& at, float angle, int gunType) {
        return projectile(Bullet::BULLET_STANDARD, at, angle, gunType, Collider::COLLISION_PLAYER_BULLET,
                          Collider::MASK_PLAYER_BULLET);
    }
    /// A straight bullet in flight at `at`, fired by an enemy's gun.
    Bullet* enemyBullet(const eng::Vec2& at, float angle) {
        return projectile(Bullet::BULLET_STANDARD, at, angle, 0, Collider::COLLISION_ENEMY_BULLET,
                          Collider::MASK_ENEMY_BULLET);
    }
    Bullet* projectile(int type, const eng::Vec2& at, float angle, int gunType, unsigned short category,
                       unsigned short mask) {
        Bullet* b = bullets->getBulletByType(type);
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        b->setEnabled(true);
        b->setCollisionFilter(category, mask);
        b->setPosition(at.x, at.y);
        b->fire(angle, 25.f, gunType);
        return b;
    }
    /// A grenade of `gunType` whose blast is going off at `at`.
    Bullet* explodingGrenade(const eng::Vec2& at, int gunType, unsigned short category) {
        Bullet* g = projectile(Bullet::BULLET_GRENADE_LAUNCHED, at, 0.f, gunType, category,
                               category == Collider::COLLISION_PLAYER_BULLET ? Collider::MASK_PLAYER_BULLET
                                                                             : Collider::MASK_ENEMY_BULLET);
        if (auto* carrier = dynamic_cast<ExplosiveCarrier*>(g)) carrier->getSensor()->createSensor();
        return g;
    }

    // --- what the game paid ----------------------------------------------------------------
    static ScoreInfo* score() { return GameInfo::getInstance()->getScoreInfo(); }
    static int paid() { return score()->getScore() + score()->getTempScore(); }
    /// What a run's score holds after these awards, each counting for the combo, from a fresh run.
    static int expectedPay(std::initializer_list<int> awards) {
        ScoreInfo reference;
        reference.resetScore();
        for (int a : awards) reference.addScore(a, true);
        return reference.getScore() + reference.getTempScore();
    }
    static TypeStat* stat(int type) { return dynamic_cast<TypeStat*>(StatsManager::getInstance()->getStat(type)); }
    /// Kills counted this run for an enemy record.
    static int kills(int recordId) { return stat(Stat::STAT_KILL_ENNEMIS)->getSession(recordId); }
    /// Kills counted this run for a gun type (0 the knife).
    static int weaponKills(int gunType) { return stat(Stat::STAT_KILL_WITH_WEAPON)->getSession(gunType); }
    /// Kills counted for every gun type together (lifetime totals, fresh in every test).
    static int allWeaponKills() {
        int n = 0;
        for (const auto& c : stat(Stat::STAT_KILL_WITH_WEAPON)->getTotals()) n += c.second;
        return n;
    }
    int runKills() const { return RunStats::get().kills - runStatsBefore.kills; }

    // --- bodies ------------------------------------------------------------------------------
    /// (category, mask) of the enemy's fixtures with that fixture id.
    static std::vector<b2Filter> filtersOf(MovingEnnemy* e, int fixtureId) {
        std::vector<b2Filter> out;
        for (b2Fixture* f = e->getPhysic()->getBody()->GetFixtureList(); f; f = f->GetNext()) {
            const FixtureUserData* r = FixtureUserData::of(f);
            if (r && r->fixtureId == fixtureId) out.push_back(f->GetFilterData());
        }
        return out;
    }
    static b2Vec2 velocity(MovingEnnemy* e) { return e->getPhysic()->getBody()->GetLinearVelocity(); }

    TestHero* hero = nullptr;
    BulletsPool* bullets = nullptr;
    Blood* blood = nullptr;
    EnnemisPool* pool = nullptr;
    TypedCollider ground{Collider::COLLISION_GROUND};
    std::vector<PhysicNode*> blocks;
    /// The middle of what the camera sees, world pixels.
    eng::Vec2 centre;
    RunStats runStatsBefore;
};

}  // namespace enemytest
