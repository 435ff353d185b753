#pragma once
// Shared set-up of the coin tests: the map-object scene and world
// (MapObjectsFixture.h; its running scene makes the coins' pulse tick), a coin
// balance read from the fresh store, a long ground whose top is at GROUND_TOP,
// and the coin pool built on all of it.
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "MapObjectsFixture.h"
#include "app/RunStats.h"
#include "events/BaseEvent.h"
#include "events/CoinsBalanceEvent.h"
#include "events/Listener.h"
#include "mapobjects/CollectableCoin.h"
#include "mapobjects/CollectableCoinsPool.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"

namespace cointest {

using mapobjectstest::GROUND_TOP;
using mapobjectstest::kDt;

/// A collider of a chosen type that counts the contacts it is told of.
class TypedCollider : public Collider {
public:
    explicit TypedCollider(int type) : type_(type) {}
    void collided(int, Collider*, int) override { ++contacts; }
    int getCollisionType() override { return type_; }
    bool isCollisionActive() override { return true; }

    int contacts = 0;

private:
    int type_;
};

/// Every COINS_BALANCE event, with the amount it carried.
class BalanceEvents : public Listener {
public:
    BalanceEvents() : Listener(BaseEvent::COINS_BALANCE) {}
    void notify(BaseEvent& event) override { amounts.push_back(static_cast<CoinsBalanceEvent&>(event).getBalance()); }
    std::vector<int> amounts;
};

class CoinTest : public mapobjectstest::MapObjectsFixture {
protected:
    void SetUp() override {
        MapObjectsFixture::SetUp();
        GameInfo::getInstance()->reload();  // a balance read from the fresh store: 0
        showFrom(0.f);
        addStatic(&groundCollider, 4000.f, GROUND_TOP - 50.f, 10000, 100);
        pool = new CollectableCoinsPool(layer, world);
        collectedBefore = RunStats::get().coinsCollected;
    }

    void TearDown() override {
        delete pool;
        MapObjectsFixture::TearDown();
    }

    // --- the view ----------------------------------------------------------------------
    /// Moves the world layer so that the screen's left edge is at world x `left` and the
    /// ground sits in the lower part of the screen.
    void showFrom(float left) {
        const CameraView v = camera->getView();
        const eng::Vec2 at = layer->getPosition();
        layer->setPosition(at.x + (v.left - left), at.y + (v.bottom - (GROUND_TOP - 150.f)));
    }

    // --- the world ---------------------------------------------------------------------
    /// A static box of `collider`'s type centred at (x, y), pixels, touching everything
    /// (density 0: a static body weighs nothing whatever its density).
    PhysicNode* addStatic(Collider* collider, float x, float y, int width, int height) {
        return addBody(collider, x, y, width, height, false, 0.f);
    }
    /// One frame as the game runs it: the pool, the world step, the contacts, then the
    /// scene's actions (the pulse).
    void frame() {
        pool->update(kDt);
        world->Step(kDt, 2, 1);
        contacts->update(kDt);
        eng::Director::getInstance()->mainLoop(kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // --- the balance -------------------------------------------------------------------
    CoinsInfo* coins() const { return GameInfo::getInstance()->getCoinsInfo(); }
    /// The balance as the store holds it (-1 when nothing is stored).
    int storedBalance() const {
        const std::string key = GameInfo::getSaveKey(CoinsInfo::COINS_KEY);
        return eng::KeyValueStore::getInstance().getIntegerForKey(key.c_str(), -1);
    }
    int collectedNow() const { return RunStats::get().coinsCollected - collectedBefore; }

    TypedCollider groundCollider{Collider::COLLISION_GROUND};
    CollectableCoinsPool* pool = nullptr;
    int collectedBefore = 0;
};

}  // namespace cointest
