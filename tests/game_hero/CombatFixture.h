#pragma once
// The hero in a fight: stand-in enemies (a body whose fixture names them, as the
// real ones), a stand-in kamikaze and barrel whose blasts are real explosion
// sensors, the hero's blood and bullets pool, and a view centred on the hero.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HeroFixture.h"
#include "data/ObjectsData.h"
#include "effects/Blood.h"
#include "enemies/Ennemy.h"
#include "mapobjects/Box.h"
#include "physics/ExplosiveSensor.h"
#include "player/AutoAim.h"
#include "weapons/BulletsPool.h"
#include "world/ExplosiveCarrier.h"

namespace eng {
/// Points read as points in the tests' failure messages.
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace eng

namespace herotest {

/// An enemy as the aim and the hero see it: alive, a circle body of 64 pixels whose
/// centre sits 25 pixels below the aimed point.
class StandInEnemy : public Ennemy {
public:
    static constexpr int BODY_DIAMETER = 64;
    static constexpr float AIMED_ABOVE_BODY = 25.f;

    StandInEnemy(b2World* world, const eng::Vec2& aimed, int kind = ENNEMY_HUMAN) : Ennemy(kind) {
        body_ = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, false, this, BODY_DIAMETER,
                                         COLLISION_ENEMY, MASK_ALL, MAIN_FIXTURE, false, false);
        alive_ = true;
        moveTo(aimed);
    }
    ~StandInEnemy() override {
        body_->setEnabled(false);  // no ray or contact reaches it any more
        delete body_;
    }
    void moveTo(const eng::Vec2& aimed) {
        aimed_ = aimed;
        body_->setPosition(aimed.x, aimed.y - AIMED_ABOVE_BODY);
    }
    void kill() { alive_ = false; }

    int getCollisionType() override { return COLLISION_ENEMY; }
    void appendToPosition(float, float) override {}
    const eng::Vec2& getRealPosition() override { return aimed_; }
    void update(float) override {}
    bool canRespawn() override { return false; }
    PhysicNode* getBody() const { return body_; }

private:
    PhysicNode* body_ = nullptr;
    eng::Vec2 aimed_;
};

/// Something that blows up with a real explosion sensor on its own static body: an enemy
/// (a kamikaze) or an element (a barrel), by the collision type it is built with.
class StandInExplosive : public Collider, public ExplosiveCarrier {
public:
    StandInExplosive(b2World* world, int type, const eng::Vec2& at, float radius, float powerFactor)
        : type_(type) {
        body_ = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, false, this, 32,
                                         static_cast<unsigned short>(type), 0, MAIN_FIXTURE, false, false);
        body_->setPosition(at.x, at.y);
        sensor_ = new ExplosiveSensor(body_, this, ExplosiveSensor::DEFAULT_LIFETIME, nullptr, radius, powerFactor,
                                      false);
    }
    ~StandInExplosive() override {
        delete sensor_;
        body_->setEnabled(false);
        delete body_;
    }
    void collided(int, Collider*, int) override {}
    int getCollisionType() override { return type_; }
    bool isCollisionActive() override { return true; }
    ExplosiveSensor* getSensor() override { return sensor_; }
    PhysicNode* getBody() const { return body_; }

private:
    int type_;
    PhysicNode* body_ = nullptr;
    ExplosiveSensor* sensor_ = nullptr;
};

class CombatTest : public HeroTest {
protected:
    void TearDown() override {
        // The hero first (his gun draws from the pool), then what lives in his world.
        if (player) {
            player->removeFromParent();
            player->release();
            player = nullptr;
        }
        aims.clear();
        enemies.clear();
        explosives.clear();
        releaseCrates();
        delete pool;
        pool = nullptr;
        delete blood;
        blood = nullptr;
        HeroTest::TearDown();
    }

    /// The hero with blood and a bullets pool, and the view centred on him.
    void buildArmedHero() {
        makeWorld();
        blood = new Blood(layer, world, 40);
        pool = new BulletsPool(layer, world);
        buildHeroInWorld(blood, pool);
        centreView();
    }
    /// Moves the world layer so that the camera's view is centred on the hero (from 640
    /// pixels left of him to 768 right of him).
    void centreView() {
        const eng::Vec2 at = player->getPhysic()->getPosition();
        layer->setPosition(-at.x - camera->getOffset().x, -at.y - camera->getOffset().y);
    }
    eng::Vec2 body() const { return player->getPhysic()->getPosition(); }

    /// A crate of the shipped record `kind` placed at `offset` from the hero (parked far
    /// away by default: the tests hand its contact over themselves).
    Box* crate(int kind, const eng::Vec2& offset = eng::Vec2(0.f, -5000.f)) {
        const ObjectsData* table = Gamedata::getInstance()->getBoxesData();
        const ObjectData* record = table ? table->getObjectData(kind) : nullptr;
        EXPECT_NE(record, nullptr) << kind;
        Box* box = new Box("box", layer, world, Box::BOX_AMMO);
        boxes.push_back(box);
        box->init(body().x + offset.x, body().y + offset.y, record);
        return box;
    }
    /// The hero's main circle touching `box`, as the contact queue hands it over.
    void take(Box* box) { player->collided(Collider::MAIN_FIXTURE, box, Collider::MAIN_FIXTURE); }
    void releaseCrates() {
        for (Box* box : boxes) {
            box->removeFromParent();
            box->release();
        }
        boxes.clear();
    }

    /// A stand-in enemy aimed at `offset` pixels from the hero's body.
    StandInEnemy* enemyAt(const eng::Vec2& offset) {
        enemies.push_back(std::make_unique<StandInEnemy>(world, body() + offset));
        return enemies.back().get();
    }
    StandInExplosive* explosiveAt(int type, const eng::Vec2& offset, float radius, float powerFactor) {
        explosives.push_back(std::make_unique<StandInExplosive>(world, type, body() + offset, radius, powerFactor));
        return explosives.back().get();
    }
    AutoAim* makeAim(bool spread) {
        aims.push_back(std::make_unique<AutoAim>(layer, world, spread));
        return aims.back().get();
    }
    AutoAim* makeLauncherAim() {
        aims.push_back(std::make_unique<GrenadeLauncherAutoAim>(layer, world));
        return aims.back().get();
    }
    /// Six updates of `aim` with a weapon, from the hero's body: exactly one search, the last.
    void searchOnce(AutoAim* aim, const std::vector<Ennemy*>& seen, float gunYOffset = 30.f) {
        for (int i = 0; i < 6; ++i) aim->update(kDt, true, gunYOffset, player->getPhysic(), seen);
    }

    Blood* blood = nullptr;
    BulletsPool* pool = nullptr;
    std::vector<std::unique_ptr<AutoAim>> aims;
    std::vector<std::unique_ptr<StandInEnemy>> enemies;
    std::vector<std::unique_ptr<StandInExplosive>> explosives;
    std::vector<Box*> boxes;  ///< made by crate
};

}  // namespace herotest
