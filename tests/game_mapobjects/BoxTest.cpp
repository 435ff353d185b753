// One crate in the world: its body stays off until the camera sees it, then it falls
// and rests on the ground; the hero's touch makes it vanish in that very frame and
// counts it once; nothing but the hero and the ground touches it; a record naming a
// skin the skeleton lacks shows the default skin and is logged once.
#include <cmath>

#include "BoxFixture.h"
#include "physics/FixtureUserData.h"

using namespace boxtest;

namespace {

/// Where a resting crate's centre sits: on the ground by the radius of its body (pixels).
constexpr float kRestingY = GROUND_TOP + Box::BODY_DIAMETER / 2.f;

b2Fixture* mainFixture(Box* box) {
    for (b2Fixture* f = box->getPhysic()->getBody()->GetFixtureList(); f; f = f->GetNext())
        if (FixtureUserData* d = FixtureUserData::of(f); d && d->fixtureId == Collider::MAIN_FIXTURE) return f;
    return nullptr;
}

// High above the top of the screen (the view spans y -400 to 800 here), a crate hangs
// where it was placed, body off; once the view takes it in, it falls and comes to rest.
TEST_F(BoxTest, ACrateHighAheadWaitsForTheScreenThenFalls) {
    const float right = view().right;
    Box* box = pool->spawnBox(shipped(301), right + 50.f, 1000.f);
    ASSERT_NE(box, nullptr);
    frames(60);
    EXPECT_FALSE(box->getPhysic()->isEnabled());
    EXPECT_FLOAT_EQ(box->getPhysic()->getPosition().y, 1000.f);
    EXPECT_FALSE(box->isCollisionActive()) << "no contact reaches a crate off screen";

    layer->setPosition(layer->getPosition().x, layer->getPosition().y - 600.f);  // the view rises
    ASSERT_GT(view().top, 1000.f);
    frame();
    EXPECT_TRUE(box->getPhysic()->isEnabled());
    frames(120);
    EXPECT_NEAR(box->getPhysic()->getPosition().y, kRestingY, 2.f);
    EXPECT_NEAR(box->getPhysic()->getSpeedY(), 0.f, 0.1f);
    EXPECT_TRUE(box->isActive());
}

// Beyond the 100-pixel margin right of the screen a crate stays put, at any height.
TEST_F(BoxTest, ACrateBeyondTheRightMarginStaysPut) {
    const float right = view().right;
    Box* box = pool->spawnBox(shipped(302), right + 150.f, GROUND_TOP + 300.f);
    ASSERT_NE(box, nullptr);
    frames(30);
    EXPECT_FALSE(box->getPhysic()->isEnabled());
    EXPECT_FLOAT_EQ(box->getPhysic()->getPosition().y, GROUND_TOP + 300.f);
    showFrom(view().left + 100.f);  // the screen moves on: the crate is within the margin
    frames(60);
    EXPECT_NEAR(box->getPhysic()->getPosition().y, kRestingY, 2.f);
}

// Touched by the hero, the crate is gone at once (hidden, body off, inactive) but stays in
// the placed list until the pool's next update hands it back; it counts as one crate opened.
TEST_F(BoxTest, ACollectedCrateVanishesInThatFrameAndIsFreeAfterTheNextUpdate) {
    Box* box = placeOnScreen(301, 600.f);
    frames(40);
    ASSERT_NEAR(box->getPhysic()->getPosition().y, kRestingY, 2.f);
    TypedCollider hero(Collider::COLLISION_PLAYER);
    addDynamic(&hero, 600.f + 60.f, kRestingY, 45, 45);  // overlapping the crate's side
    const int opened = RunStats::get().boxesOpened;

    frame();
    EXPECT_EQ(hero.boxContacts, 1);
    EXPECT_FALSE(box->isActive());
    EXPECT_FALSE(box->getSkeleton()->isVisible());
    EXPECT_FALSE(box->getPhysic()->isEnabled());
    EXPECT_TRUE(isIn(pool->getPlacedObjects(), box)) << "handed back by the next update";
    EXPECT_EQ(RunStats::get().boxesOpened, opened + 1);

    frame();
    EXPECT_TRUE(isIn(pool->getFreeObjects(), box));
    EXPECT_FALSE(isIn(pool->getPlacedObjects(), box));
    frames(10);
    EXPECT_EQ(hero.boxContacts, 1);
    EXPECT_EQ(RunStats::get().boxesOpened, opened + 1);
}

// Enemies, elements, bullets, coins and debris pass through a crate: resting on the ground,
// it is neither pushed nor told of them. (The hero and his vehicles take it.)
TEST_F(BoxTest, OnlyTheHeroHisVehiclesAndTheGroundTouchACrate) {
    Box* box = placeOnScreen(303, 600.f);
    frames(40);
    b2Fixture* fixture = mainFixture(box);
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, Collider::COLLISION_BOX);
    EXPECT_EQ(fixture->GetFilterData().maskBits,
              Collider::COLLISION_VEHICLE | Collider::COLLISION_PLAYER | Collider::COLLISION_GROUND);

    const eng::Vec2 rest = box->getPhysic()->getPosition();
    const int others[] = {Collider::COLLISION_ENEMY,       Collider::COLLISION_ELEMENT,
                          Collider::COLLISION_PLAYER_BULLET, Collider::COLLISION_ENEMY_BULLET,
                          Collider::COLLISION_COIN,
                          Collider::COLLISION_DEBRIS,      Collider::COLLISION_BOX};
    for (int type : others) {
        SCOPED_TRACE(type);
        TypedCollider other(type);
        // Deep inside the crate, falling through it onto the ground.
        PhysicNode* body = addDynamic(&other, rest.x + 20.f, rest.y + 20.f, 40, 40);
        box->getPhysic()->getBody()->SetAwake(true);
        frames(20);
        EXPECT_EQ(other.boxContacts, 0);
        EXPECT_NEAR(box->getPhysic()->getPosition().x, rest.x, 0.5f);
        EXPECT_NEAR(box->getPhysic()->getPosition().y, rest.y, 0.5f);
        EXPECT_TRUE(box->isActive());
        body->setEnabled(false);
    }
}

// A record naming a skin the crate's skeleton lacks: the default skin, one log line naming
// the record however often it is placed; the kind is still the record's.
TEST_F(BoxTest, ASkinTheSkeletonLacksShowsTheDefaultSkinAndIsLoggedOnce) {
    const ObjectData missing = boxRecord(Box::BOX_LIFE, "no_such_skin");
    for (int i = 0; i < 3; ++i) {
        Box* box = pool->spawnBox(&missing, 600.f, GROUND_TOP + 60.f);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getType(), Box::BOX_LIFE);
        EXPECT_EQ(box->getSkeleton()->getSkeleton()->getSkin(), nullptr) << "the default skin";
        box->reset();
        pool->update(kDt);
    }
    EXPECT_EQ(logLines("no_such_skin"), 1);
    EXPECT_EQ(logLines("301"), 1);

    const ObjectData unnamed = boxRecord(Box::BOX_AMMO, "");
    Box* box = pool->spawnBox(&unnamed, 600.f, GROUND_TOP + 60.f);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getSkeleton()->getSkeleton()->getSkin(), nullptr);
    // A crate shows its default skin and then the skin of a good record again.
    box->reset();
    pool->update(kDt);
    box = pool->spawnBox(shipped(305), 600.f, GROUND_TOP + 60.f);
    EXPECT_EQ(skinOf(box), "gun");
}

}  // namespace
