// A mine under a real enemy, in the enemies' test world (no gravity, the
// enemies' brains not run: bodies stay where the test puts them).
#include "../game_enemies/EnemyFixture.h"
#include "data/ObjectsData.h"
#include "mapobjects/ElementsPool.h"
#include "mapobjects/Mine.h"

using namespace enemytest;

namespace {

class MineUnderEnemy : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        elements = new ElementsPool(layer, world, nullptr);
    }
    void TearDown() override {
        delete elements;
        EnemyTest::TearDown();
    }
    /// The world step, the elements, the contacts.
    void frame() {
        elements->update(kDt);
        world->Step(kDt, 2, 1);
        contacts->update(kDt);
    }

    ElementsPool* elements = nullptr;
};

TEST_F(MineUnderEnemy, ASoldierWalkingOffAMineIsCaughtInItsBlastAFifthOfASecondLater) {
    const EnnemiData soldier = record(101, Ennemy::ENNEMY_HUMAN, 3, "soldier");
    hero->moveTo(centre.x, centre.y + 2000.f);  // out of every reach
    MovingEnnemy* s = place(soldier, centre);
    ASSERT_NE(s, nullptr);
    const ElementData* data = Gamedata::getInstance()->getElementsData()->getElementData(204);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->getType(), Element::ELEMENT_MINE);
    auto* mine = dynamic_cast<Mine*>(elements->spawnElement(data, centre.x, centre.y - 20.f));
    ASSERT_NE(mine, nullptr);
    const int exploded = RunStats::get().elementsExploded;

    // Half a second standing on it: armed again and again, it waits.
    for (int i = 0; i < 30; ++i) {
        mine->setPosition(eng::Vec2(centre.x, centre.y - 20.f));
        s->getPhysic()->setPosition(centre.x, centre.y);
        frame();
    }
    ASSERT_GT(mine->getFuse(), 0.f) << "the soldier never touched the mine";
    EXPECT_FALSE(mine->isDestroyed());

    // He steps 60 pixels off it, still within the blast's reach.
    s->getPhysic()->setPosition(centre.x + 60.f, centre.y);
    s->getPhysic()->reset();
    int n = 0;
    while (!mine->isDestroyed() && n < 60) {
        EXPECT_TRUE(s->isAlive());
        frame();
        ++n;
    }
    ASSERT_TRUE(mine->isDestroyed());
    // 0.2 s from the frame he stopped touching it (that frame's contact included).
    EXPECT_GE(n, 11);
    EXPECT_LE(n, 14);
    EXPECT_EQ(RunStats::get().elementsExploded, exploded + 1);
    for (int i = 0; i < 3 && s->isAlive(); ++i) frame();
    EXPECT_FALSE(s->isAlive()) << "the blast never reached him";
    EXPECT_EQ(kills(101), 1);
    EXPECT_EQ(paid(), expectedPay({soldier.getScoreExplosion()}));
}

}  // namespace
