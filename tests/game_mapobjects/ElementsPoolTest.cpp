// The elements' pool: what it builds from the records, parking (bodies off),
// the first free element of a record, records that share nothing, bad records.
#include <cmath>

#include "ElementFixture.h"

using namespace elementtest;

namespace {

using ElementsPoolTest = ElementTest;

// Box2D puts the newest fixture at the head of a body's list, so this reads the element's box only
// while no other fixture has been added after it. An element without a fixture would be a null
// dereference here.
b2Filter filterOf(const Element* e) { return e->getPhysic()->getBody()->GetFixtureList()->GetFilterData(); }

/// Width and height of an element's box fixture, pixels.
eng::Size boxSize(const Element* e) {
    // The cast is unchecked and relies on the first fixture being a polygon.
    const auto* box = static_cast<const b2PolygonShape*>(e->getPhysic()->getBody()->GetFixtureList()->GetShape());
    // Vertices are in the body's own coordinates, so the extent found here stays the same however
    // the body has moved or turned.
    b2Vec2 lo = box->m_vertices[0], hi = box->m_vertices[0];
    for (int i = 1; i < box->m_count; ++i) {
        lo = b2Min(lo, box->m_vertices[i]);
        hi = b2Max(hi, box->m_vertices[i]);
    }
    // Box2D works in metres, so the extents are scaled back to pixels to compare with sprite
    // sizes.
    return eng::Size((hi.x - lo.x) * PhysicNode::PTM_RATIO, (hi.y - lo.y) * PhysicNode::PTM_RATIO);
}

// Parked means all of it at once: body off, sprite hidden, and both coordinates at or beyond the
// parking offset on the negative side. The position is read from the Box2D body itself, in metres,
// hence the scaling.
bool parked(const Element* e) {
    const b2Vec2 p = e->getPhysic()->getBody()->GetPosition();
    return !e->getPhysic()->isEnabled() && !e->getSprite()->isVisible() && p.x * PhysicNode::PTM_RATIO <= -Element::PARKING_OFFSET &&
           p.y * PhysicNode::PTM_RATIO <= -Element::PARKING_OFFSET;
}

TEST_F(ElementsPoolTest, EightParkedElementsPerRecordBuiltByItsKind) {
    const ElementsData* table = Gamedata::getInstance()->getElementsData();
    ASSERT_NE(table, nullptr);
    // Guards the loops below, which would pass without checking anything on an empty table.
    ASSERT_GE(table->size(), 4u);
    EXPECT_EQ(pool->getElements().size(), table->size() * ElementsPool::ELEMENTS_PER_RECORD);
    EXPECT_EQ(pool->getFreeObjects().size(), pool->getElements().size());
    EXPECT_TRUE(pool->getPlacedObjects().empty());
    for (const auto& entry : *table) {
        const auto* data = static_cast<const ElementData*>(entry.second);
        int built = 0;
        for (Element* e : pool->getElements()) {
            if (e->getId() != data->getId()) continue;
            ++built;
            SCOPED_TRACE("record " + std::to_string(data->getId()));
            const bool explosive = dynamic_cast<Explosive*>(e) != nullptr;
            const bool mine = dynamic_cast<Mine*>(e) != nullptr;
            // A mine is an explosive too, so types 2 and 3 must both pass this cast, while the
            // next check accepts type 3 alone.
            EXPECT_EQ(explosive, data->getType() >= Element::ELEMENT_EXPLOSIVE);
            EXPECT_EQ(mine, data->getType() == Element::ELEMENT_MINE);
            EXPECT_EQ(e->getType(), data->getType());
            EXPECT_EQ(e->isTransparent(), data->getType() == Element::ELEMENT_TRANSPARENT);
            EXPECT_TRUE(parked(e));
            const b2Filter filter = filterOf(e);
            EXPECT_EQ(filter.categoryBits, Collider::COLLISION_ELEMENT);
            // Both bits of 258 (256 and 2) are also set in 823, so a transparent element collides
            // with a subset of what the other kinds meet.
            EXPECT_EQ(filter.maskBits, e->isTransparent() ? 258 : 823);
            EXPECT_EQ(bodyOf(e)->IsFixedRotation(), e->isTransparent());
            EXPECT_FLOAT_EQ(bodyOf(e)->GetFixtureList()->GetDensity(), data->getWeight());
            const eng::Size frame = e->getSprite()->getContentSize();
            const eng::Size box = boxSize(e);
            // The box takes whole pixels: a frame 50.5 wide would give a box 50 wide. The
            // tolerance covers the trip through metres.
            EXPECT_NEAR(box.width, std::floor(frame.width), 0.01f);
            EXPECT_NEAR(box.height, std::floor(frame.height), 0.01f);
        }
        // The checks above run only for elements that exist; this count catches a record that got
        // none or too few.
        EXPECT_EQ(built, ElementsPool::ELEMENTS_PER_RECORD) << "record " << data->getId();
    }
}

// Parking used to leave bodies awake and falling for ever far below the world; a parked
// element's body is off, whether the run restarts or the element was left behind.
TEST_F(ElementsPoolTest, ParkedElementsHaveTheirBodiesOffAndStayPut) {
    for (bool leftBehind : {false, true}) {
        SCOPED_TRACE(leftBehind ? "left behind the camera" : "reset of the run");
        showFrom(0.f);
        Element* crate = placeOnGround(CRATE, 600.f);
        ASSERT_NE(crate, nullptr);
        // Placing leaves the body off. These updates switch it on, so that parking has something
        // to switch off.
        frames(3);
        ASSERT_TRUE(crate->getPhysic()->isEnabled());
        if (leftBehind) {
            // The left edge ends up 50 pixels past the crate's respawn margin. The pool takes it
            // back during an update, hence the frame that follows; a reset needs none.
            showFrom(600.f + Element::RESPAWN_MARGIN + 50.f);
            frame();
        } else {
            pool->reset();
        }
        EXPECT_TRUE(isIn(pool->getFreeObjects(), crate));
        EXPECT_FALSE(isIn(pool->getPlacedObjects(), crate));
        ASSERT_TRUE(parked(crate));
        const b2Vec2 at = bodyOf(crate)->GetPosition();
        frames(120);
        EXPECT_TRUE(parked(crate));
        // Exact equality is intended: a body that is off is not stepped, while one left on would
        // have fallen for 120 frames.
        EXPECT_EQ(bodyOf(crate)->GetPosition(), at);
        EXPECT_EQ(bodyOf(crate)->GetLinearVelocity(), b2Vec2(0.f, 0.f));
    }
    // Not one element of the pool is left moving.
    for (Element* e : pool->getElements()) EXPECT_FALSE(e->getPhysic()->isEnabled());
}

TEST_F(ElementsPoolTest, TakesTheFirstFreeElementOfTheRecordAndNoneWhenAllEightArePlaced) {
    const ElementData* barrel = shipped(BARREL);
    Element* firstFree = nullptr;
    // The free list is searched before anything is placed, since placing takes elements out of it.
    for (MapObject* o : pool->getFreeObjects()) {
        auto* e = dynamic_cast<Element*>(o);
        if (e && e->getId() == BARREL) {
            firstFree = e;
            break;
        }
    }
    std::vector<Element*> placed;
    for (int i = 0; i < ElementsPool::ELEMENTS_PER_RECORD; ++i) {
        Element* e = pool->spawnElement(barrel, 100.f + 60.f * i, 600.f);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->getId(), BARREL);
        placed.push_back(e);
    }
    EXPECT_EQ(placed.front(), firstFree);
    const std::size_t freeBefore = pool->getFreeObjects().size();
    // A ninth barrel never takes an element of another record.
    EXPECT_EQ(pool->spawnElement(barrel, 700.f, 600.f), nullptr);
    // An unchanged count shows that the refused request took nothing out of the free list.
    EXPECT_EQ(pool->getFreeObjects().size(), freeBefore);
    // Other records still place theirs.
    Element* crate = pool->spawnElement(shipped(CRATE), 700.f, 600.f);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->getId(), CRATE);
    // Nothing for no record, or for one no element was built for.
    EXPECT_EQ(pool->spawnElement(nullptr, 700.f, 600.f), nullptr);
    // The record itself is valid, but the pool was built from the shipped table and so holds no
    // element with id 999.
    TestRecords other(R"({"999": {"skin": "elements/crate.png", "type": 1, "life": 1, "weight": 1.0}})");
    EXPECT_EQ(pool->spawnElement(other.getElementData(999), 700.f, 600.f), nullptr);
    // One that is given back is the first to come again.
    pool->reset();
    // The same request was refused above with every barrel placed; the reset has freed them.
    EXPECT_NE(pool->spawnElement(barrel, 700.f, 600.f), nullptr);
}

TEST_F(ElementsPoolTest, PlacedWithItsBodyOffUntilTheScreenReachesIt) {
    showFrom(0.f);
    const float right = view().right;
    // One crate lies 20 pixels inside the margin ahead of the screen, the other 200 pixels beyond
    // it.
    Element* near = placeOnGround(CRATE, right + Element::VISIBLE_MARGIN - 20.f);
    Element* far = placeOnGround(CRATE, right + Element::VISIBLE_MARGIN + 200.f);
    ASSERT_TRUE(near && far);
    // Even the crate within the margin starts with its body off, because it is the pool's update
    // that compares positions with the view.
    EXPECT_FALSE(near->getPhysic()->isEnabled());
    EXPECT_FALSE(far->getPhysic()->isEnabled());
    frame();
    EXPECT_TRUE(near->getPhysic()->isEnabled());
    EXPECT_FALSE(far->getPhysic()->isEnabled());
    // Moving the view by 300 pixels puts the far crate 100 pixels inside the margin (300 - 200).
    showFrom(300.f);
    frame();
    EXPECT_TRUE(far->getPhysic()->isEnabled());
    EXPECT_TRUE(far->getSprite()->isVisible());
    EXPECT_EQ(far->getLife(), shipped(CRATE)->getLife());
}

// Records the data file should never hold: each is logged once by its id, and
// nothing breaks.
TEST_F(ElementsPoolTest, BadRecordsAreLoggedAndNeverBreakThePool) {
    TestRecords records(R"({
        "401": {"skin": "elements/no_such_frame.png", "type": 1, "life": 2, "weight": 1.0, "score": 3},
        "402": {"skin": "elements/barrel.png", "type": 2, "life": 1, "weight": 1.0, "score": 4},
        "403": {"skin": "elements/crate.png", "type": 1, "life": 100, "weight": 1.0}
    })");
    // Added directly because its type, 7, is no known kind. It must be in the table before the
    // pool is rebuilt from it.
    records.add(404, 7, "elements/crate.png", 1);
    // Drops anything logged so far, so the counts below cover the building of the pool alone.
    logs.clear();
    rebuildPool(&records);
    // Four records but three sets of elements: 404 gets none.
    EXPECT_EQ(pool->getElements().size(), 3u * ElementsPool::ELEMENTS_PER_RECORD);
    EXPECT_EQ(logLines("elements record 404"), 1);
    EXPECT_EQ(logLines("elements record 401: sprite frame \"elements/no_such_frame.png\" is missing"), 1);
    // Together with the full text above, this shows that the missing frame is the only complaint
    // about 401, made once and not per element.
    EXPECT_EQ(logLines("elements record 401"), 1);
    EXPECT_EQ(pool->spawnElement(records.getElementData(404), 600.f, 400.f), nullptr);

    // No frame: an empty sprite of the default size, on a body of that size, that still plays.
    Element* blank = placeOnGround(records.getElementData(401), 500.f);
    ASSERT_NE(blank, nullptr);
    const eng::Size box = boxSize(blank);
    EXPECT_NEAR(box.width, Element::DEFAULT_SIZE, 0.01f);
    EXPECT_NEAR(box.height, Element::DEFAULT_SIZE, 0.01f);
    frames(20);
    EXPECT_NEAR(blank->getPhysic()->getPosition().y, GROUND_TOP + Element::DEFAULT_SIZE / 2.f, 2.f);
    // Hits are delivered by calling collided directly, so no bullet has to fly. Life 2 takes two
    // of them.
    TypedCollider shot(Collider::COLLISION_PLAYER_BULLET);
    blank->collided(Collider::MAIN_FIXTURE, &shot, Collider::MAIN_FIXTURE);
    blank->collided(Collider::MAIN_FIXTURE, &shot, Collider::MAIN_FIXTURE);
    EXPECT_TRUE(blank->isDestroyed());
    EXPECT_EQ(paid(), expectedPay({3}));

    // No radius or power: the explosive goes off (counted, debris) and harms nothing beside it.
    auto* dud = as<Explosive>(placeOnGround(records.getElementData(402), 700.f));
    // The neighbour stands 60 pixels away with life 100, so even one point of damage would show.
    Element* beside = placeOnGround(records.getElementData(403), 760.f);
    ASSERT_TRUE(dud && beside);
    frames(5);
    dud->collided(Collider::MAIN_FIXTURE, &shot, Collider::MAIN_FIXTURE);
    ASSERT_TRUE(dud->isDestroyed());
    // Checked before another frame runs, while the blast is still going on.
    EXPECT_EQ(dud->getSensor()->getState(), ExplosiveSensor::STATE_EXPLODING);
    EXPECT_EQ(exploded(), 1);
    // Twelve frames outlast the eight of a blast, so its whole effect is in before the neighbour
    // is examined.
    frames(12);
    EXPECT_EQ(beside->getLife(), 100);
    EXPECT_FALSE(beside->isDestroyed());
    // A division by the zero radius or power could turn the push, and then the position, into NaN
    // or infinity.
    EXPECT_TRUE(std::isfinite(beside->getPhysic()->getPosition().x));
    EXPECT_FALSE(dud->getPhysic()->isEnabled());
}

}  // namespace
