// One coin: its launch and pulse, the hero's touch that pays exactly one coin
// into the saved balance, the contacts that only bounce it, the screen it must
// stay within, a saturated balance, and a coin's life without allocations.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "2d/SpriteFrame.h"
#include "../game_world/AllocCounting.h"
#include "CoinFixture.h"

namespace cointest {
namespace {

using Cell = Collider::COLLISION_TYPE;

b2Fixture* fixtureOf(CollectableCoin* coin) { return coin->getPhysic()->getBody()->GetFixtureList(); }

TEST_F(CoinTest, ALaunchedCoinShowsPulsesForeverAndFlies) {
    ASSERT_EQ(pool->getCoinCount(), CollectableCoinsPool::POOL_SIZE);
    CollectableCoin* coin = pool->getCoin(0);
    // Built put away, on the layer above the chunks' things.
    EXPECT_FALSE(coin->isActive());
    EXPECT_FALSE(coin->isCollisionActive());
    EXPECT_FALSE(coin->getPhysic()->isEnabled());
    EXPECT_EQ(coin->getSprite()->getParent(), layer);
    EXPECT_EQ(coin->getSprite()->getLocalZOrder(), CollectableCoin::Z_ORDER);
    EXPECT_EQ(coin->getCollisionType(), Collider::COLLISION_COIN);
    // Its body is a circle as tall as the picture (radius in metres).
    const float height = coin->getSprite()->getContentSize().height;
    EXPECT_GT(height, 0.f);
    EXPECT_FLOAT_EQ(fixtureOf(coin)->GetShape()->m_radius, height * PhysicNode::MTP_RATIO * 0.5f);

    srand48(3);
    const eng::Vec2 from(500.f, GROUND_TOP + 60.f);
    ASSERT_EQ(pool->launchCoin(from), coin);
    EXPECT_TRUE(coin->isActive());
    EXPECT_TRUE(coin->isCollisionActive());
    EXPECT_TRUE(coin->getSprite()->isVisible());
    EXPECT_TRUE(coin->getPhysic()->isEnabled());
    EXPECT_NEAR(coin->getBodyPosition().x, from.x, 0.01f);
    EXPECT_NEAR(coin->getBodyPosition().y, from.y, 0.01f);
    // It meets the hero, the ground and the other coins only.
    EXPECT_EQ(fixtureOf(coin)->GetFilterData().categoryBits, Collider::COLLISION_COIN);
    EXPECT_EQ(fixtureOf(coin)->GetFilterData().maskBits, 1030);
    EXPECT_GT(coin->getPhysic()->getBody()->GetLinearVelocity().y, 0.f);

    // Up to 1.2 in 0.2 s, back to 1 in the next 0.2 s, and again.
    frames(12);
    EXPECT_NEAR(coin->getSprite()->getScale(), CollectableCoin::PULSE_SCALE, 0.03f);
    frames(12);
    EXPECT_NEAR(coin->getSprite()->getScale(), 1.f, 0.03f);
    frames(12);
    EXPECT_NEAR(coin->getSprite()->getScale(), CollectableCoin::PULSE_SCALE, 0.03f);
    // The sprite follows the body.
    EXPECT_NEAR(coin->getSprite()->getPosition().x, coin->getBodyPosition().x, 8.f);
    EXPECT_NEAR(coin->getSprite()->getPosition().y, coin->getBodyPosition().y, 8.f);
    EXPECT_NE(coin->getSprite()->getPosition(), from);

    // Put away, the pulse stops at scale 1.
    coin->reset();
    frames(6);
    EXPECT_FALSE(coin->isActive());
    EXPECT_FALSE(coin->getPhysic()->isEnabled());
    EXPECT_FLOAT_EQ(coin->getSprite()->getScale(), 1.f);
}

TEST_F(CoinTest, TheLaunchGoesUpAndToEitherSideWithALittleSpin) {
    CollectableCoin* coin = pool->getCoin(0);
    b2Body* body = coin->getPhysic()->getBody();
    srand48(11);
    float minX = FLT_MAX, maxX = -FLT_MAX, minY = FLT_MAX, maxY = -FLT_MAX, maxSpin = 0.f;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(pool->launchCoin(eng::Vec2(500.f, 400.f)), coin);
        // Right after the launch the body's momentum is the impulse it was given.
        const b2Vec2 impulse = body->GetMass() * body->GetLinearVelocity();
        minX = std::min(minX, impulse.x);
        maxX = std::max(maxX, impulse.x);
        minY = std::min(minY, impulse.y);
        maxY = std::max(maxY, impulse.y);
        maxSpin = std::max(maxSpin, std::fabs(body->GetInertia() * body->GetAngularVelocity()));
        coin->reset();
    }
    EXPECT_GE(minX, -100.01f);
    EXPECT_LE(maxX, 99.01f);
    EXPECT_LT(minX, -50.f);  // both sides, far enough
    EXPECT_GT(maxX, 50.f);
    EXPECT_GE(minY, 99.99f);
    EXPECT_LE(maxY, 199.01f);
    EXPECT_GT(maxY - minY, 50.f);
    EXPECT_GT(maxSpin, 0.f);
    EXPECT_LE(maxSpin, 0.5001f);
}

TEST_F(CoinTest, TheHeroTouchingItPaysOneCoinOnceAndSavesIt) {
    BalanceEvents events;
    TypedCollider hero(Collider::COLLISION_PLAYER);
    // Two of the hero's fixtures around the coin: both contacts arrive in the same frame.
    const eng::Vec2 at(500.f, GROUND_TOP + 100.f);
    addStatic(&hero, at.x, at.y, 80, 160);
    addStatic(&hero, at.x + 10.f, at.y, 80, 160);
    ASSERT_EQ(storedBalance(), -1);

    CollectableCoin* coin = pool->launchCoin(at);
    ASSERT_NE(coin, nullptr);
    int frame = 0;
    while (coin->isActive() && frame < 10) {
        frame++;
        this->frame();
    }
    ASSERT_FALSE(coin->isActive()) << "the hero's touch did not collect the coin";
    EXPECT_EQ(coins()->getCoins(), 1);
    EXPECT_EQ(events.amounts, std::vector<int>{1});  // the HUD hears of it once
    EXPECT_EQ(storedBalance(), 1);                    // in the store at once
    EXPECT_EQ(collectedNow(), 1);
    EXPECT_FALSE(coin->getPhysic()->isEnabled());
    EXPECT_FALSE(coin->getSprite()->isVisible());

    // The hero stays there: the put-away coin gets no more contacts and pays no more.
    frames(30);
    EXPECT_EQ(coins()->getCoins(), 1);
    EXPECT_EQ(events.amounts.size(), 1u);
    EXPECT_EQ(collectedNow(), 1);
    // Told of a contact all the same (a stale record), it still pays nothing.
    coin->collided(Collider::MAIN_FIXTURE, &hero, Collider::MAIN_FIXTURE);
    EXPECT_EQ(coins()->getCoins(), 1);

    // The next coin adds to the balance.
    ASSERT_NE(pool->launchCoin(at), nullptr);
    frames(10);
    EXPECT_EQ(coins()->getCoins(), 2);
    EXPECT_EQ(storedBalance(), 2);
    EXPECT_EQ(collectedNow(), 2);
}

TEST_F(CoinTest, AnythingButTheHeroOnlyBouncesIt) {
    BalanceEvents events;
    srand48(5);
    const eng::Vec2 centre((view().left + view().right) / 2.f, GROUND_TOP + 40.f);
    CollectableCoin* coin = pool->launchCoin(centre);
    ASSERT_NE(coin, nullptr);
    for (int type : {Cell::COLLISION_GROUND, Cell::COLLISION_COIN, Cell::COLLISION_ENEMY, Cell::COLLISION_ENEMY_BULLET,
                     Cell::COLLISION_PLAYER_BULLET, Cell::COLLISION_BOX, Cell::COLLISION_ELEMENT,
                     Cell::COLLISION_VEHICLE, Cell::COLLISION_BULLET_SHELL}) {
        TypedCollider other(type);
        coin->collided(Collider::MAIN_FIXTURE, &other, Collider::MAIN_FIXTURE);
        EXPECT_TRUE(coin->isActive()) << "type " << type;
    }
    coin->collided(Collider::MAIN_FIXTURE, nullptr, Collider::MAIN_FIXTURE);
    EXPECT_TRUE(coin->isActive());

    // In the world it falls back onto the ground and stays on it, and on screen.
    frames(90);
    EXPECT_TRUE(coin->isActive());
    const float radius = fixtureOf(coin)->GetShape()->m_radius * PhysicNode::PTM_RATIO;
    EXPECT_GT(coin->getBodyPosition().y, GROUND_TOP);
    EXPECT_LT(coin->getBodyPosition().y, GROUND_TOP + radius + 4.f);
    EXPECT_GT(groundCollider.contacts, 0);
    EXPECT_EQ(coins()->getCoins(), 0);
    EXPECT_TRUE(events.amounts.empty());
    EXPECT_EQ(storedBalance(), -1);
    EXPECT_EQ(collectedNow(), 0);
}

TEST_F(CoinTest, ACoinLeavingTheScreenIsLostWithoutPaying) {
    // The screen, widened by nothing on the left and below and by 100 pixels right and above.
    const CameraView v = view();
    const float midX = (v.left + v.right) / 2.f, midY = (v.bottom + v.top) / 2.f;
    struct Case {
        const char* where;
        float x, y;
        bool kept;
    };
    const Case cases[] = {
        {"inside", midX, midY, true},
        {"just inside the left edge", v.left + 1.f, midY, true},
        {"past the left edge", v.left - 1.f, midY, false},
        {"within 100 right of the screen", v.right + 99.f, midY, true},
        {"more than 100 right of the screen", v.right + 101.f, midY, false},
        {"just above the bottom", midX, v.bottom + 1.f, true},
        {"below the screen", midX, v.bottom - 1.f, false},
        {"within 100 above the screen", midX, v.top + 99.f, true},
        {"more than 100 above the screen", midX, v.top + 101.f, false},
    };
    for (const Case& c : cases) {
        CollectableCoin* coin = pool->launchCoin(eng::Vec2(midX, midY));
        ASSERT_NE(coin, nullptr) << c.where;
        coin->getPhysic()->setPosition(c.x, c.y);
        coin->update(kDt);
        EXPECT_EQ(coin->isActive(), c.kept) << c.where;
        EXPECT_EQ(coin->getPhysic()->isEnabled(), c.kept) << c.where;
        coin->reset();
    }
    EXPECT_EQ(coins()->getCoins(), 0);

    // A coin left behind by the scrolling camera goes, and is the next one launched.
    CollectableCoin* coin = pool->launchCoin(eng::Vec2(v.left + 50.f, GROUND_TOP + 40.f));
    ASSERT_NE(pool->launchCoin(eng::Vec2(midX, GROUND_TOP + 40.f)), nullptr);
    float left = v.left;
    for (int i = 0; i < 120 && coin->isActive(); ++i) {
        left += 10.f;
        showFrom(left);
        frame();
    }
    EXPECT_FALSE(coin->isActive());
    EXPECT_EQ(coins()->getCoins(), 0);
    EXPECT_EQ(collectedNow(), 0);
    EXPECT_EQ(pool->launchCoin(eng::Vec2(left + 300.f, GROUND_TOP + 40.f)), coin);
}

TEST_F(CoinTest, ABalanceAtTheTopStaysThereAndIsSaved) {
    const std::string key = GameInfo::getSaveKey(CoinsInfo::COINS_KEY);
    eng::KeyValueStore::getInstance().setIntegerForKey(key.c_str(), INT_MAX - 1);
    GameInfo::getInstance()->reload();
    ASSERT_EQ(coins()->getCoins(), INT_MAX - 1);
    BalanceEvents events;
    TypedCollider hero(Collider::COLLISION_PLAYER);
    for (int expected : {INT_MAX, INT_MAX}) {
        CollectableCoin* coin = pool->launchCoin(eng::Vec2(500.f, 400.f));
        ASSERT_NE(coin, nullptr);
        coin->collided(Collider::MAIN_FIXTURE, &hero, Collider::MAIN_FIXTURE);
        EXPECT_FALSE(coin->isActive());
        EXPECT_EQ(coins()->getCoins(), expected);
        EXPECT_EQ(storedBalance(), expected);
    }
    EXPECT_EQ(events.amounts, (std::vector<int>{1, 1}));
    EXPECT_EQ(collectedNow(), 2);
}

TEST_F(CoinTest, AFrameMissingFromTheSheetGivesAPlainCoinAndALogLine) {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    eng::SpriteFrame* frame = frames->getSpriteFrameByName(CollectableCoin::FRAME);
    ASSERT_NE(frame, nullptr);
    frame->retain();  // given back at the end: the cache outlives this test
    frames->removeSpriteFrameByName(CollectableCoin::FRAME);
    logs.clear();
    CollectableCoin coin(layer, world);
    frames->addSpriteFrame(frame, CollectableCoin::FRAME);
    bool named = false;
    for (const std::string& line : logs) named = named || line.find(CollectableCoin::FRAME) != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_FLOAT_EQ(coin.getSprite()->getContentSize().height, CollectableCoin::FALLBACK_SIZE);
    EXPECT_FALSE(coin.getSprite()->isFrameDisplayed(frame));
    coin.spawn(eng::Vec2(500.f, 400.f));
    EXPECT_TRUE(coin.isActive());
    TypedCollider hero(Collider::COLLISION_PLAYER);
    coin.collided(Collider::MAIN_FIXTURE, &hero, Collider::MAIN_FIXTURE);
    EXPECT_EQ(coins()->getCoins(), 1);
    // The frame is back for the coins built after.
    CollectableCoin next(layer, world);
    EXPECT_TRUE(next.getSprite()->isFrameDisplayed(frame));
    frame->release();
}

TEST_F(CoinTest, LaunchingBouncingLosingAndCollectingAllocateNothing) {
    TypedCollider hero(Collider::COLLISION_PLAYER);
    srand48(9);
    // Once through everything first: what is made on first use is not steady play.
    for (int i = 0; i < CollectableCoinsPool::POOL_SIZE; ++i) pool->launchCoin(eng::Vec2(500.f + 60.f * i, 400.f));
    frames(5);
    pool->getCoin(0)->collided(Collider::MAIN_FIXTURE, &hero, Collider::MAIN_FIXTURE);
    pool->reset();
    frames(2);

    int paid = 0;
    uint64_t allocations = 0;
    {
        worldtest::AllocGate gate;
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < 60; ++i) pool->spawnCoin(eng::Vec2(400.f + 10.f * i, 400.f));
            for (int i = 0; i < CollectableCoinsPool::POOL_SIZE; ++i)
                pool->launchCoin(eng::Vec2(500.f + 60.f * i, 400.f));
            frames(20);
            pool->getCoin(round % CollectableCoinsPool::POOL_SIZE)
                ->collided(Collider::MAIN_FIXTURE, &hero, Collider::MAIN_FIXTURE);
            ++paid;
            pool->getCoin(0)->getPhysic()->setPosition(view().left - 50.f, 400.f);  // one lost off screen
            frames(2);
            pool->reset();
        }
        allocations = gate.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(coins()->getCoins(), paid + 1);
    EXPECT_EQ(storedBalance(), paid + 1);
}

}  // namespace
}  // namespace cointest
