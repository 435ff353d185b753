#pragma once
// Shared set-up of the crate tests: the map-object scene and world
// (MapObjectsFixture.h), a long ground whose top is at GROUND_TOP, and the
// crates' pool built on all of it.
#include <string>
#include <vector>

#include "MapObjectsFixture.h"
#include "SkeletonNode.h"
#include "app/RunStats.h"
#include "data/ObjectData.h"
#include "data/ObjectsData.h"
#include "mapobjects/Box.h"
#include "mapobjects/BoxesPool.h"

namespace boxtest {

using mapobjectstest::GROUND_TOP;
using mapobjectstest::kDt;

/// A collider of a chosen type that counts its contacts with crates.
class TypedCollider : public Collider {
public:
    explicit TypedCollider(int type) : type_(type) {}
    void collided(int, Collider* other, int) override {
        if (other && other->getCollisionType() == COLLISION_BOX) ++boxContacts;
    }
    int getCollisionType() override { return type_; }
    bool isCollisionActive() override { return true; }

    int boxContacts = 0;

private:
    int type_;
};

/// A "boxes" record as the data file gives it.
inline ObjectData boxRecord(int id, const char* skin) {
    ObjectData d;
    d.id_ = id;
    d.skin_ = skin;
    return d;
}

class BoxTest : public mapobjectstest::MapObjectsFixture {
protected:
    void SetUp() override {
        MapObjectsFixture::SetUp();
        showFrom(0.f);
        ground = addStatic(&groundCollider, 4000.f, GROUND_TOP - 50.f, 10000, 100);
        pool = new BoxesPool(layer, world);
    }

    void TearDown() override {
        delete pool;
        MapObjectsFixture::TearDown();
    }

    // --- the view ----------------------------------------------------------------------
    /// Moves the world layer so that the screen's left edge is at world x `left` (the view
    /// is 1408 pixels wide and spans y -400 to 800 whatever the layer's x).
    void showFrom(float left) {
        const CameraView v = camera->getView();
        const eng::Vec2 at = layer->getPosition();
        layer->setPosition(at.x + (v.left - left), at.y);
    }

    // --- the world ---------------------------------------------------------------------
    /// A falling box of `collider`'s type (awake, so that it meets a crate at rest).
    PhysicNode* addDynamic(Collider* collider, float x, float y, int width, int height) {
        return addBody(collider, x, y, width, height, true);
    }
    /// One frame as the game runs it: the pool, the world step, the contacts.
    void frame() {
        pool->update(kDt);
        world->Step(kDt, 2, 1);
        contacts->update(kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // --- the crates ----------------------------------------------------------------------
    /// The shipped "boxes" record of `id`.
    const ObjectData* shipped(int id) const {
        const ObjectsData* table = Gamedata::getInstance()->getBoxesData();
        const ObjectData* data = table ? table->getObjectData(id) : nullptr;
        EXPECT_NE(data, nullptr) << "boxes record " << id;
        return data;
    }
    /// A crate of the shipped record `id` placed on screen just above the ground.
    Box* placeOnScreen(int id, float x = 600.f) {
        Box* box = pool->spawnBox(shipped(id), x, GROUND_TOP + 60.f);
        EXPECT_NE(box, nullptr);
        return box;
    }
    static std::string skinOf(const Box* box) { return box->getSkeleton()->getSkinName(); }

    TypedCollider groundCollider{Collider::COLLISION_GROUND};
    PhysicNode* ground = nullptr;
    BoxesPool* pool = nullptr;
};

}  // namespace boxtest
