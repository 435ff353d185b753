// The crates' pool: five parked crates, the first free one placed for any record,
// nothing for a null record or a sixth, a collected or left-behind crate back in the
// pool after its next update and placed again as another kind with that kind's skin,
// the parking of a new run, and a round of play without allocations.
#include <set>

#include "../game_world/AllocCounting.h"
#include "BoxFixture.h"
#include "data/PlayerData.h"

using namespace boxtest;

namespace {

class BoxesPoolTest : public BoxTest {
protected:
    /// The hero taking `box` (as the contact queue hands it over).
    void collect(Box* box) { box->collided(Collider::MAIN_FIXTURE, &hero, Collider::MAIN_FIXTURE); }
    TypedCollider hero{Collider::COLLISION_PLAYER};
};

bool parked(const Box* box) {
    return !box->isActive() && !box->getSkeleton()->isVisible() && !box->getPhysic()->isEnabled();
}

TEST_F(BoxesPoolTest, FiveParkedAmmunitionCratesAndNoSixth) {
    ASSERT_EQ(pool->getBoxes().size(), 5u);
    EXPECT_EQ(pool->getFreeObjects().size(), 5u);
    EXPECT_TRUE(pool->getPlacedObjects().empty());
    for (Box* box : pool->getBoxes()) {
        EXPECT_TRUE(parked(box));
        EXPECT_EQ(box->getType(), Box::BOX_AMMO);
        EXPECT_EQ(skinOf(box), "weapons");
        EXPECT_EQ(box->getCurrentAnime(0), Box::ANIME_IDLE);
    }

    EXPECT_EQ(pool->spawnBox(nullptr, 600.f, 300.f), nullptr);
    EXPECT_EQ(pool->getFreeObjects().size(), 5u) << "a null record places nothing";

    // The free list is searched from the front: the crates come out in the order they were built.
    const int kinds[] = {301, 302, 303, 305, 310};
    for (int i = 0; i < 5; ++i) {
        Box* box = placeOnScreen(kinds[i], 200.f + 200.f * static_cast<float>(i));
        ASSERT_EQ(box, pool->getBoxes()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(static_cast<MapObject*>(box), pool->getPlacedObjects().back());
        EXPECT_EQ(box->getType(), kinds[i]);
        EXPECT_TRUE(box->isActive());
        EXPECT_TRUE(box->getSkeleton()->isVisible());
    }
    EXPECT_EQ(pool->spawnBox(shipped(301), 1000.f, 300.f), nullptr) << "a sixth while five are placed";
    EXPECT_EQ(pool->getPlacedObjects().size(), 5u);
    EXPECT_TRUE(pool->getFreeObjects().empty());
}

// Every placement dresses the crate anew: the one crate freed from a full pool comes back
// for each record in turn with the record's kind and skin.
TEST_F(BoxesPoolTest, ARecycledCrateComesBackAsAnotherKindWithItsSkin) {
    for (int i = 0; i < 5; ++i) placeOnScreen(301, 200.f + 200.f * static_cast<float>(i));
    Box* first = pool->getBoxes()[0];
    ASSERT_EQ(skinOf(first), "life");
    for (int id : {302, 303, 305, 306, 307, 308, 309, 310, 301}) {
        SCOPED_TRACE(id);
        Box* previous = static_cast<Box*>(pool->getPlacedObjects().front());
        collect(previous);
        pool->update(kDt);
        ASSERT_EQ(pool->getFreeObjects().size(), 1u);
        Box* again = placeOnScreen(id);
        ASSERT_EQ(again, previous) << "the only free crate";
        EXPECT_EQ(again->getType(), id);
        EXPECT_EQ(skinOf(again), shipped(id)->getSkin());
        EXPECT_TRUE(again->isActive());
        EXPECT_TRUE(again->getSkeleton()->isVisible());
    }
    EXPECT_TRUE(logs.empty()) << logs.front();
}

// The six weapon crates name six different weapons of the shipped player data; the other
// kinds name none.
TEST_F(BoxesPoolTest, EachWeaponCrateNamesAWeaponOfThePlayerData) {
    const PlayerData* player = Gamedata::getInstance()->getPlayerData();
    ASSERT_NE(player, nullptr);
    std::set<std::string> names;
    for (int kind = Box::BOX_GUN; kind <= Box::BOX_ROCKET; ++kind) {
        const std::string* name = Box::weaponName(kind);
        ASSERT_NE(name, nullptr) << kind;
        EXPECT_NE(player->weaponFromName(*name), nullptr) << *name;
        EXPECT_EQ(shipped(kind)->getSkin(), *name) << "a weapon crate shows its weapon";
        names.insert(*name);
    }
    EXPECT_EQ(names.size(), 6u);
    for (int kind : {0, 300, 301, 302, 303, 304, 311})
        EXPECT_EQ(Box::weaponName(kind), nullptr) << kind;
}

// A crate more than 100 pixels left of the screen goes back at the pool's next update;
// one just inside that margin stays.
TEST_F(BoxesPoolTest, ACrateLeftBehindGoesBackToThePool) {
    Box* box = placeOnScreen(302, 600.f);
    frames(5);
    const float x = box->getPosition().x;
    showFrom(x + 99.f);
    pool->update(kDt);
    EXPECT_TRUE(isIn(pool->getPlacedObjects(), box));
    EXPECT_TRUE(box->isActive());
    showFrom(x + 101.f);
    pool->update(kDt);
    EXPECT_TRUE(isIn(pool->getFreeObjects(), box));
    EXPECT_FALSE(isIn(pool->getPlacedObjects(), box));
    EXPECT_TRUE(parked(box));
}

TEST_F(BoxesPoolTest, ANewRunParksEveryPlacedCrate) {
    for (int id : {301, 305, 303}) placeOnScreen(id);
    frames(3);
    pool->reset();
    EXPECT_TRUE(pool->getPlacedObjects().empty());
    EXPECT_EQ(pool->getFreeObjects().size(), 5u);
    for (const Box* box : pool->getBoxes()) EXPECT_TRUE(parked(box));
    // And all five can be placed again.
    for (int i = 0; i < 5; ++i) EXPECT_NE(placeOnScreen(306, 200.f + 200.f * static_cast<float>(i)), nullptr);
}

// Placing crates of changing kinds, their falls, collecting some, leaving the others behind
// and recycling them all: nothing is allocated once each crate has played once.
TEST_F(BoxesPoolTest, PlacingCollectingAndRecyclingAllocateNothing) {
    const int kinds[][5] = {{301, 302, 303, 305, 306}, {307, 308, 309, 310, 301}};
    auto round = [&](const int* ids, float left) {
        showFrom(left);
        for (int i = 0; i < 5; ++i)
            pool->spawnBox(shipped(ids[i]), left + 300.f + 200.f * static_cast<float>(i), GROUND_TOP + 400.f);
        frames(40);  // on, falling, resting
        collect(static_cast<Box*>(pool->getPlacedObjects()[1]));
        collect(static_cast<Box*>(pool->getPlacedObjects()[3]));
        frame();
        showFrom(left + 2000.f);  // the rest are left behind
        frame();
        return pool->getFreeObjects().size();
    };
    ASSERT_EQ(round(kinds[0], 0.f), 5u);
    ASSERT_EQ(round(kinds[1], 2000.f), 5u);
    const ObjectsData* table = Gamedata::getInstance()->getBoxesData();
    ASSERT_NE(table, nullptr);
    const int opened = RunStats::get().boxesOpened;
    {
        worldtest::AllocGate gate;
        round(kinds[0], 4000.f);
        round(kinds[1], 6000.f);
        EXPECT_EQ(gate.count(), 0u);
    }
    EXPECT_EQ(RunStats::get().boxesOpened, opened + 4);
}

}  // namespace
