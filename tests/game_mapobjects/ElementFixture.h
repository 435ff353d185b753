#pragma once
// Shared set-up of the element tests: the map-object scene and world
// (MapObjectsFixture.h), a long ground whose top is at GROUND_TOP, the bullets
// pool, a debris system that records what it is asked to throw, and the
// elements' pool built on all of it (from the shipped records, or from a
// test's own table).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "MapObjectsFixture.h"
#include "app/RunStats.h"
#include "data/ObjectData.h"
#include "data/ObjectsData.h"
#include "effects/Explosion.h"
#include "mapobjects/Element.h"
#include "mapobjects/ElementsPool.h"
#include "mapobjects/Explosive.h"
#include "mapobjects/Mine.h"
#include "physics/ExplosiveSensor.h"
#include "progression/ScoreInfo.h"
#include "progression/Stat.h"
#include "progression/StatsManager.h"
#include "state/GameInfo.h"
#include "weapons/Bullet.h"
#include "weapons/BulletsPool.h"

namespace elementtest {

using mapobjectstest::GROUND_TOP;
using mapobjectstest::kDt;
constexpr float kPi = 3.14159265f;
/// Shooting angles (radians from straight up): straight ahead to the right and to the left.
constexpr float kRight = kPi / 2.f;
constexpr float kLeft = -kPi / 2.f;

/// Shipped "elements" records the tests lean on.
constexpr int CRATE = 201;     ///< solid, life 3, score 5
constexpr int PLANK = 202;     ///< transparent, life 2
constexpr int BARREL = 203;    ///< explosive, life 2, radius 220, power 2, score 10
constexpr int MINE = 204;      ///< mine, life 1, radius 180, power 2
constexpr int METAL = 205;     ///< solid, life 8

/// A collider of a chosen type that counts the contacts it is told about.
class TypedCollider : public Collider {
public:
    explicit TypedCollider(int type) : type_(type) {}
    void collided(int, Collider* other, int) override {
        ++contacts;
        if (other && other->getCollisionType() == COLLISION_ELEMENT) ++elementContacts;
    }
    int getCollisionType() override { return type_; }
    bool isCollisionActive() override { return true; }

    int contacts = 0;
    int elementContacts = 0;

private:
    int type_;
};

/// The debris system as elements use it: every start is recorded, with the frame it was cut
/// from (kept in place, so that recording allocates nothing once the list has its room).
class SpyDebris : public Explosion {
public:
    SpyDebris() : Explosion(nullptr, nullptr, 80, "sand.png") { starts.reserve(256); }
    bool start(float x, float y, float width, float height, int n) override {
        Start s{eng::Vec2(x, y), width, height, n, {}};
        std::snprintf(s.frame, sizeof s.frame, "%s", getTexture().c_str());
        starts.push_back(s);
        return true;
    }
    struct Start {
        eng::Vec2 at;
        float width, height;
        int n;
        char frame[64];
    };
    std::vector<Start> starts;
};

/// An "elements" table a test fills with records of its own (the loader's rules, or none).
class TestRecords : public ElementsData {
public:
    /// Reads records written as the data file's "elements" section.
    explicit TestRecords(const char* json = "{}") {
        rapidjson::Document doc;
        doc.Parse(json);
        EXPECT_FALSE(doc.HasParseError()) << json;
        loadJson(doc);
    }
    /// Adds a record as is, whatever its kind (the loader would skip some).
    void add(int id, int type, const char* skin, int life) {
        auto* d = new ExplosiveElementData();
        d->id_ = id;
        d->type_ = type;
        d->skin_ = skin;
        d->life_ = life;
        d->weight_ = 1.f;
        delete objects_[id];
        objects_[id] = d;
    }
};

class ElementTest : public mapobjectstest::MapObjectsFixture {
protected:
    void SetUp() override {
        srand48(15);
        MapObjectsFixture::SetUp();
        showFrom(0.f);
        ground = addStatic(&groundCollider, 4000.f, GROUND_TOP - 50.f, 10000, 100);
        bullets = new BulletsPool(layer, world);
        GameInfo::getInstance()->getScoreInfo()->resetScore();
        StatsManager::getInstance()->clearStats();
        runStatsBefore = RunStats::get();
        pool = new ElementsPool(layer, world, &debris);
    }

    void TearDown() override {
        delete pool;
        delete bullets;
        MapObjectsFixture::TearDown();
    }

    /// The pool rebuilt from `records` instead of the shipped section.
    void rebuildPool(const ElementsData* records) {
        delete pool;
        pool = new ElementsPool(layer, world, &debris, records);
    }

    // --- the view ----------------------------------------------------------------------
    /// Moves the world layer so that the screen's left edge is at world x `left`.
    void showFrom(float left) {
        const CameraView v = camera->getView();
        const eng::Vec2 at = layer->getPosition();
        layer->setPosition(at.x + (v.left - left), at.y);
    }

    // --- the world ---------------------------------------------------------------------
    /// One frame as the game runs it: the pools, the world step, the contacts.
    void frame() {
        pool->update(kDt);
        bullets->update(kDt);
        world->Step(kDt, 2, 1);
        contacts->update(kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // --- the elements --------------------------------------------------------------------
    static const ElementData* shipped(int id) {
        const ElementsData* table = Gamedata::getInstance()->getElementsData();
        const ElementData* data = table ? table->getElementData(id) : nullptr;
        EXPECT_NE(data, nullptr) << "elements record " << id;
        return data;
    }
    /// An element of `data` placed with its bottom on the ground at x (resting there once on).
    Element* placeOnGround(const ElementData* data, float x) {
        Element* e = pool->spawnElement(data, x, GROUND_TOP + halfHeight(data) + 1.f);
        EXPECT_NE(e, nullptr) << "record " << (data ? data->getId() : -1);
        return e;
    }
    Element* placeOnGround(int id, float x) { return placeOnGround(shipped(id), x); }
    /// Half the height of the frame an element of `data` shows, pixels.
    static float halfHeight(const ElementData* data) {
        eng::SpriteFrame* f =
            data ? eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(data->getSkin()) : nullptr;
        return f ? f->getOriginalSize().height / 2.f : Element::DEFAULT_SIZE / 2.f;
    }
    template <class T>
    static T* as(Element* e) {
        auto* t = dynamic_cast<T*>(e);
        EXPECT_NE(t, nullptr);
        return t;
    }
    static b2Body* bodyOf(const Element* e) { return e->getPhysic()->getBody(); }

    // --- projectiles -------------------------------------------------------------------
    /// A straight bullet in flight at `at`, fired by the hero's gun (or an enemy's).
    Bullet* bullet(const eng::Vec2& at, float angle, bool hero = true) {
        Bullet* b = bullets->getBulletByType(Bullet::BULLET_STANDARD);
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        b->setEnabled(true);
        b->setCollisionFilter(hero ? Collider::COLLISION_PLAYER_BULLET : Collider::COLLISION_ENEMY_BULLET,
                              hero ? Collider::MASK_PLAYER_BULLET : Collider::MASK_ENEMY_BULLET);
        b->setPosition(at.x, at.y);
        b->fire(angle, 25.f, 1);
        return b;
    }

    // --- what the game counted -----------------------------------------------------------------
    static ScoreInfo* score() { return GameInfo::getInstance()->getScoreInfo(); }
    static int paid() { return score()->getScore() + score()->getTempScore(); }
    /// What a fresh run's score holds after these awards, none counting for the combo.
    static int expectedPay(std::initializer_list<int> awards) {
        ScoreInfo reference;
        reference.resetScore();
        for (int a : awards) reference.addScore(a, false);
        return reference.getScore() + reference.getTempScore();
    }
    /// Elements of record `id` counted destroyed this run.
    static int destroyedStat(int id) {
        auto* stat = dynamic_cast<TypeStat*>(StatsManager::getInstance()->getStat(Stat::STAT_DESTROY_ELEMENT));
        return stat ? stat->getSession(id) : -1;
    }
    int exploded() const { return RunStats::get().elementsExploded - runStatsBefore.elementsExploded; }

    TypedCollider groundCollider{Collider::COLLISION_GROUND};
    PhysicNode* ground = nullptr;
    BulletsPool* bullets = nullptr;
    SpyDebris debris;
    ElementsPool* pool = nullptr;
    RunStats runStatsBefore;
};

}  // namespace elementtest
