// The debris system: pieces handed out by start and limited to the ones made,
// refused on slow frames, thrown from the rectangle upwards as chips of their
// frame with smoke, frames changing only for idle pieces, a life of 4 s, put
// away by reset, the run's most pieces in flight, and no allocation in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "DebrisFixture.h"
#include "game_world/AllocCounting.h"

using namespace debristest;

namespace {

eng::SpriteFrame* frameNamed(const char* name) {
    return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

/// `inner` lies within `outer` (texture pixels).
bool inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() && inner.getMinY() >= outer.getMinY() &&
           inner.getMaxX() <= outer.getMaxX() && inner.getMaxY() <= outer.getMaxY();
}

class ExplosionTest : public DebrisTest {};

TEST_F(ExplosionTest, MadeOnceOnTheLayerWithSmokeAndParked) {
    Explosion debris(layer, world, 80, "sand.png");
    ASSERT_EQ(debris.getParticles().size(), 80u);
    ASSERT_TRUE(debris.hasSmoke());
    const eng::Rect sand = frameNamed("sand.png")->getRect();
    for (size_t i = 0; i < 80; ++i) {
        ExplosionParticle* p = piece(debris, i);
        ASSERT_NE(p->getNode(), nullptr);
        EXPECT_TRUE(p->available());
        EXPECT_FALSE(p->getSprite()->isVisible());
        EXPECT_EQ(p->getSprite()->getParent(), layer);
        EXPECT_EQ(p->getFrameRect(), sand);
        ASSERT_NE(p->getSmoke(), nullptr);
        EXPECT_FALSE(p->getSmoke()->isActive());
    }
    // All the smoke shares one batch on the layer, behind the chips.
    eng::Node* batch = piece(debris, 0)->getSmoke()->getParent();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getParent(), layer);
    EXPECT_EQ(batch->getLocalZOrder(), Explosion::SMOKE_Z);
    EXPECT_LT(Explosion::SMOKE_Z, ExplosionParticle::CHIP_Z);
    EXPECT_EQ(piece(debris, 79)->getSmoke()->getParent(), batch);
    // The body is a fifth of the frame's width on each side, and only meets the ground.
    const b2Fixture* fixture = piece(debris, 0)->getNode()->getBody()->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, Collider::COLLISION_DEBRIS);
    EXPECT_EQ(fixture->GetFilterData().maskBits, Collider::COLLISION_GROUND);
    b2AABB box;
    fixture->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0.f, 0.f), b2Rot(0.f)), 0);
    const float skin = 2.f * b2_polygonRadius;
    EXPECT_NEAR((box.upperBound.x - box.lowerBound.x - skin) * PhysicNode::PTM_RATIO, 6.f, 0.01f);  // 32 × 0.2
    EXPECT_NEAR((box.upperBound.y - box.lowerBound.y - skin) * PhysicNode::PTM_RATIO, 6.f, 0.01f);
}

TEST_F(ExplosionTest, AFullSystemThrowsNoMorePiecesAndStillAnswersTrue) {
    Explosion debris(layer, world, 80, "sand.png");
    EXPECT_TRUE(debris.start(100.f, 300.f, 10.f, 10.f, 200));  // more than there are: all of them
    EXPECT_EQ(debris.activeCount(), 80);
    fly(debris, 0.2f);
    std::vector<eng::Vec2> before;
    for (size_t i = 0; i < 80; ++i) before.push_back(piece(debris, i)->getNode()->getPosition());
    EXPECT_TRUE(debris.start(900.f, 700.f, 10.f, 10.f, 9));
    EXPECT_EQ(debris.activeCount(), 80);
    for (size_t i = 0; i < 80; ++i) {
        EXPECT_EQ(piece(debris, i)->getNode()->getPosition(), before[i]) << i;
        EXPECT_LT(piece(debris, i)->getAge(), 0.3f) << i;
    }
    // Two put away: the next start takes exactly those two, however many it asks for.
    piece(debris, 10)->deactivate();
    piece(debris, 55)->deactivate();
    EXPECT_EQ(debris.activeCount(), 78);
    EXPECT_TRUE(debris.start(900.f, 700.f, 10.f, 10.f, 9));
    EXPECT_EQ(debris.activeCount(), 80);
    for (size_t i : {size_t(10), size_t(55)}) {
        EXPECT_NEAR(piece(debris, i)->getNode()->getPosition().x, 900.f, 5.f);
        EXPECT_EQ(piece(debris, i)->getAge(), 0.f);
    }
}

TEST_F(ExplosionTest, BelowFortyFiveFramesASecondNothingIsThrownAndTheRefusalIsLogged) {
    Explosion debris(layer, world, 80, "sand.png");
    eng::Director* director = eng::Director::getInstance();
    // The rate is measured on the frame step: nothing measured yet after the reset, so the
    // first frames at 1/40 s set it to 40.
    for (int i = 0; i < 3; ++i) director->mainLoop(1.f / 40.f);
    ASSERT_NEAR(director->getFrameRate(), 40.f, 0.5f);
    captureLog();
    EXPECT_FALSE(debris.start(100.f, 300.f, 10.f, 10.f, 9));
    EXPECT_EQ(debris.activeCount(), 0);
    for (size_t i = 0; i < 80; ++i) {
        ExplosionParticle* p = piece(debris, i);
        EXPECT_FALSE(p->getNode()->isEnabled());
        EXPECT_FALSE(p->getSprite()->isVisible());
        EXPECT_FALSE(p->getSmoke()->isActive());
    }
    EXPECT_TRUE(logged("frame rate 40")) << allLines();
    // Back at the game's fixed 1/60 s, the smoothed rate climbs past 45 and the debris flies.
    for (int i = 0; i < 200 && director->getFrameRate() < 45.f; ++i) director->mainLoop(kDt);
    ASSERT_GE(director->getFrameRate(), 45.f);
    EXPECT_TRUE(debris.start(100.f, 300.f, 10.f, 10.f, 9));
    EXPECT_EQ(debris.activeCount(), 9);
}

TEST_F(ExplosionTest, ThrownUpwardsFromInsideTheRectangleTrailingSmoke) {
    Explosion debris(layer, world, 80, "tiles/ground_01.png");
    // The block's own 10 × 10: whole pixels from x - 5 to x + 4.
    ASSERT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 40));
    // An empty rectangle is its centre (no random position over a width of 0).
    ASSERT_TRUE(debris.start(700.f, 500.f, 0.f, 0.f, 40));
    for (size_t i = 0; i < 80; ++i) {
        ExplosionParticle* p = piece(debris, i);
        const eng::Vec2 at = p->getNode()->getPosition();
        if (i < 40) {
            EXPECT_TRUE(at.x >= 395.f && at.x <= 404.f && at.y >= 295.f && at.y <= 304.f) << at.x << "," << at.y;
        } else {
            EXPECT_EQ(at, eng::Vec2(700.f, 500.f));
        }
        EXPECT_TRUE(p->getSprite()->isVisible());
        const float a = p->getLaunchAngle();
        EXPECT_TRUE(a >= 0.f && a < 3.1416f) << a;
        // Launched into the upper half plane along its angle, with 10 .. 19 on each axis.
        const b2Vec2 v = p->getNode()->getBody()->GetLinearVelocity();
        EXPECT_GE(v.y, 0.f);
        if (std::fabs(std::cos(a)) > 0.05f) {
            EXPECT_EQ(v.x > 0.f, std::cos(a) > 0.f) << a;
        }
        // The smoke starts where the piece is, pointing the way it was thrown.
        EXPECT_TRUE(p->getSmoke()->isActive());
        EXPECT_EQ(p->getSmoke()->getPosition(), at);
        EXPECT_NEAR(p->getSmoke()->getAngle(), a / 3.14159f * 180.f, 1e-3f);
    }
    fly(debris, 0.5f);
    int puffs = 0;
    for (size_t i = 0; i < 80; ++i) {
        ExplosionParticle* p = piece(debris, i);
        EXPECT_EQ(p->getSmoke()->getPosition(), p->getNode()->getPosition());  // the smoke follows
        EXPECT_NE(p->getNode()->getPosition(), i < 40 ? eng::Vec2(400.f, 300.f) : eng::Vec2(700.f, 500.f));
        puffs += p->getSmoke()->getParticleCount();
    }
    EXPECT_GT(puffs, 80);  // each trail has puffs out by now
}

/// A chip of `side` cut from `frame` many times: inside the frame, square, of the expected
/// side, at offsets that cover 0 .. maxDx and 0 .. maxDy (in texture directions).
struct ChipCase {
    const char* what;
    eng::Rect frame;
    bool rotated;
    int side;
    float chip;  ///< expected side
    int maxDx, maxDy;
};

class ExplosionChips : public ExplosionTest, public ::testing::WithParamInterface<ChipCase> {};

TEST_P(ExplosionChips, CutAtRandomInsideTheFrame) {
    const ChipCase c = GetParam();
    int lowX = 1 << 20, highX = -1, lowY = 1 << 20, highY = -1;
    for (int i = 0; i < 2000; ++i) {
        const eng::Rect chip = ExplosionParticle::cutChip(c.frame, c.rotated, c.side);
        ASSERT_EQ(chip.size.width, c.chip) << c.what;
        ASSERT_EQ(chip.size.height, c.chip) << c.what;
        const int dx = (int)(chip.origin.x - c.frame.origin.x), dy = (int)(chip.origin.y - c.frame.origin.y);
        lowX = std::min(lowX, dx), highX = std::max(highX, dx);
        lowY = std::min(lowY, dy), highY = std::max(highY, dy);
    }
    EXPECT_EQ(lowX, 0) << c.what;
    EXPECT_EQ(highX, c.maxDx) << c.what;
    EXPECT_EQ(lowY, 0) << c.what;
    EXPECT_EQ(highY, c.maxDy) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ExplosionChips,
    ::testing::Values(
        // Offsets 0 .. width - side - 1.
        ChipCase{"a block's 64 x 64", eng::Rect(926, 1034, 64, 64), false, 20, 20, 43, 43},
        // Not wider than the side: offset 0, and the chip is what there is.
        ChipCase{"20 x 20, side 25", eng::Rect(425, 870, 20, 20), false, 25, 20, 0, 0},
        ChipCase{"20 x 20, side 20", eng::Rect(425, 870, 20, 20), false, 20, 20, 0, 0},
        ChipCase{"a plank's 96 x 16, side 25", eng::Rect(517, 870, 96, 16), false, 25, 16, 79, 0},
        // A frame stored turned covers its height across the texture and its width down.
        ChipCase{"a turned 40 x 24, side 12", eng::Rect(85, 870, 40, 24), true, 12, 12, 11, 27},
        // Nothing to cut from: an empty chip, no division by a width of 0.
        ChipCase{"0 x 0", eng::Rect(30, 40, 0, 0), false, 15, 0, 0, 0},
        ChipCase{"0 x 64", eng::Rect(30, 40, 0, 64), false, 15, 0, 0, 0},
        ChipCase{"a broken sheet's NaN", eng::Rect(30, 40, NAN, NAN), false, 15, 0, 0, 0}));

TEST_F(ExplosionTest, ThrownPiecesAreChipsOfTheirFrame) {
    struct Case {
        const char* frame;
        float largest;  ///< largest side a chip of it can have
    };
    for (const Case c : {Case{"tiles/ground_01.png", 29.f}, Case{"blood/BloodSplat1.png", 20.f},
                         Case{"elements/plank.png", 16.f}}) {
        Explosion debris(layer, world, 80, "sand.png");
        debris.setTexture(c.frame);
        const eng::Rect frame = frameNamed(c.frame)->getRect();
        ASSERT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 80));
        bool sawLargest = false;
        for (size_t i = 0; i < 80; ++i) {
            eng::Sprite* sprite = piece(debris, i)->getSprite();
            const eng::Rect chip = sprite->getTextureRect();
            EXPECT_EQ(sprite->getTexture(), frameNamed(c.frame)->getTexture());
            EXPECT_TRUE(inside(chip, frame)) << c.frame << " chip " << chip.origin.x << "," << chip.origin.y;
            EXPECT_EQ(chip.size.width, chip.size.height) << c.frame;
            EXPECT_GE(chip.size.width, std::min(10.f, c.largest)) << c.frame;
            EXPECT_LE(chip.size.width, c.largest) << c.frame;
            EXPECT_EQ(sprite->getContentSize(), chip.size);
            sawLargest = sawLargest || chip.size.width == c.largest;
        }
        EXPECT_TRUE(sawLargest) << c.frame;
    }
}

TEST_F(ExplosionTest, FramesWithoutPiecesToCutAreLoggedAndThrowNothing) {
    // A frame without pixels, as a broken sheet could give.
    eng::SpriteFrame* empty =
        eng::SpriteFrame::createWithTexture(frameNamed("sand.png")->getTexture(), eng::Rect(974, 772, 0, 0));
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(empty, "debris-test/empty.png");
    Explosion debris(layer, world, 80, "sand.png");
    struct Case {
        const char* frame;
        const char* line;
        int thrown;
    };
    for (const Case c : {Case{"debris-test/empty.png", "has no pixels", 0}, Case{"no/such/frame.png", "is missing", 0},
                         Case{"bullets/socket_01.png", "less than a 10-pixel chip", 9}}) {
        captureLog();
        debris.reset();
        debris.setTexture(c.frame);
        EXPECT_EQ(debris.getTexture(), c.frame);
        EXPECT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 9)) << c.frame;
        EXPECT_EQ(debris.activeCount(), c.thrown) << c.frame;
        EXPECT_TRUE(logged(c.line)) << c.frame << "\n" << allLines();
        fly(debris, 0.1f);
    }
    // A 6 x 4 frame gives chips of 4 x 4 (what there is).
    EXPECT_EQ(piece(debris, 0)->getSprite()->getTextureRect().size, eng::Size(4.f, 4.f));
    // A good frame again: debris as before.
    debris.reset();
    debris.setTexture("sand.png");
    EXPECT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 9));
    EXPECT_EQ(debris.activeCount(), 9);
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("debris-test/empty.png");
}

TEST_F(ExplosionTest, ANewFrameReachesOnlyTheIdlePiecesAndTheOthersWhenThrownAgain) {
    Explosion debris(layer, world, 80, "sand.png");
    const eng::Rect sand = frameNamed("sand.png")->getRect();
    const eng::Rect ground = frameNamed("tiles/ground_01.png")->getRect();
    ASSERT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 5));
    std::vector<eng::Rect> chips;
    for (size_t i = 0; i < 5; ++i) chips.push_back(piece(debris, i)->getSprite()->getTextureRect());
    fly(debris, 0.5f);

    debris.setTexture("tiles/ground_01.png");
    EXPECT_EQ(debris.getTexture(), "tiles/ground_01.png");
    for (size_t i = 0; i < 80; ++i) {
        ExplosionParticle* p = piece(debris, i);
        if (i < 5) {  // in flight: the same chip of sand
            EXPECT_EQ(p->getFrameRect(), sand) << i;
            EXPECT_EQ(p->getSprite()->getTextureRect(), chips[i]) << i;
        } else {  // idle: the whole new frame
            EXPECT_EQ(p->getFrameRect(), ground) << i;
            EXPECT_EQ(p->getSprite()->getTextureRect(), ground) << i;
        }
    }
    // Landed and put away, the five still show sand; thrown again, every piece is cut from the block.
    fly(debris, 4.f);
    ASSERT_EQ(debris.activeCount(), 0);
    EXPECT_EQ(piece(debris, 0)->getFrameRect(), sand);
    ASSERT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 80));
    for (size_t i = 0; i < 80; ++i) {
        EXPECT_EQ(piece(debris, i)->getFrameRect(), ground) << i;
        EXPECT_TRUE(inside(piece(debris, i)->getSprite()->getTextureRect(), ground)) << i;
    }
}

TEST_F(ExplosionTest, APieceLivesFourSecondsThenDisappearsWhereverItIs) {
    Explosion debris(layer, world, 80, "sand.png");
    ASSERT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 3));
    fly(debris, 3.95f);
    ASSERT_EQ(debris.activeCount(), 3);
    std::vector<eng::Vec2> where;
    for (size_t i = 0; i < 3; ++i) {
        where.push_back(piece(debris, i)->getNode()->getPosition());
        EXPECT_NE(where.back(), eng::Vec2(400.f, 300.f));
        EXPECT_TRUE(piece(debris, i)->getSprite()->isVisible());
    }
    fly(debris, 0.1f);
    EXPECT_EQ(debris.activeCount(), 0);
    for (size_t i = 0; i < 3; ++i) {
        ExplosionParticle* p = piece(debris, i);
        EXPECT_TRUE(p->available());
        EXPECT_FALSE(p->getSprite()->isVisible());
        EXPECT_FALSE(p->getSmoke()->isActive());
        EXPECT_EQ(p->getAge(), ExplosionParticle::LIFE_TIME);
        // Left about where it was (it flew on for a few frames), not moved back.
        EXPECT_LT((p->getNode()->getPosition() - where[i]).length(), 200.f) << i;
    }
}

TEST_F(ExplosionTest, PutAwayByResetOrByItsBodyGoingOff) {
    Explosion debris(layer, world, 80, "sand.png");
    ASSERT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 9));
    fly(debris, 0.5f);
    // A piece whose body something else turned off is free and no longer ages.
    ExplosionParticle* stopped = piece(debris, 3);
    stopped->getNode()->setEnabled(false);
    EXPECT_TRUE(stopped->available());
    const float age = stopped->getAge();
    fly(debris, 0.5f);
    EXPECT_EQ(stopped->getAge(), age);
    EXPECT_EQ(debris.activeCount(), 8);

    debris.reset();
    EXPECT_EQ(debris.activeCount(), 0);
    for (size_t i = 0; i < 9; ++i) {
        ExplosionParticle* p = piece(debris, i);
        EXPECT_TRUE(p->available());
        EXPECT_FALSE(p->getNode()->isEnabled());
        EXPECT_FALSE(p->getSprite()->isVisible());
        EXPECT_FALSE(p->getSmoke()->isActive());
        EXPECT_EQ(p->getAge(), p->getLifeTime());
        EXPECT_EQ(p->getNode()->getBody()->GetLinearVelocity(), b2Vec2(0.f, 0.f));
    }
    // Free again: the first pieces are the ones thrown next.
    ASSERT_TRUE(debris.start(100.f, 300.f, 10.f, 10.f, 2));
    EXPECT_FALSE(piece(debris, 0)->available());
    EXPECT_FALSE(piece(debris, 1)->available());
    EXPECT_TRUE(piece(debris, 2)->available());
}

TEST_F(ExplosionTest, TheRunKeepsTheMostPiecesInFlightInOneFrame) {
    Explosion debris(layer, world, 80, "sand.png");
    ASSERT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 7));
    frame(debris);
    EXPECT_EQ(RunStats::get().debrisMax, 7);
    ASSERT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 9));
    frame(debris);
    EXPECT_EQ(RunStats::get().debrisMax, 16);
    debris.reset();
    ASSERT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 5));
    frame(debris);
    EXPECT_EQ(RunStats::get().debrisMax, 16);  // a most, not the latest
}

TEST_F(ExplosionTest, UnusableSmokeIsLoggedAndTheDebrisFliesWithout) {
    const std::string dir = std::string(::testing::TempDir()) + "rr_debris_smoke/";
    std::filesystem::create_directories(dir);
    eng::FileUtils::getInstance().setSearchPaths({dir, RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
    struct Case {
        const char* file;
        const char* text;  ///< null: no such file
        const char* line;
    };
    const Case cases[] = {
        {"debris_missing.plist", nullptr, "is missing or not a property list"},
        {"debris_garbage.plist", "<plist><dict><key>maxParticles", "is missing or not a property list"},
        {"debris_empty.plist",
         "<plist version=\"1.0\"><dict><key>maxParticles</key><real>0</real></dict></plist>", "cannot be used"},
        {"debris_huge.plist",
         "<plist version=\"1.0\"><dict><key>maxParticles</key><real>1e12</real></dict></plist>", "cannot be used"},
    };
    for (const Case& c : cases) {
        if (c.text) eng::FileUtils::writeFileAtomic(dir + c.file, c.text);
        captureLog();
        Explosion debris(layer, world, 80, "sand.png", c.file);
        EXPECT_FALSE(debris.hasSmoke()) << c.file;
        EXPECT_TRUE(logged(c.line)) << c.file << "\n" << allLines();
        EXPECT_NE(allLines().find(c.file), std::string::npos) << "the file is named\n" << allLines();
        ASSERT_EQ(debris.getParticles().size(), 80u);
        EXPECT_EQ(piece(debris, 0)->getSmoke(), nullptr);
        EXPECT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 9));
        EXPECT_EQ(debris.activeCount(), 9);
        fly(debris, 0.2f);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(ExplosionTest, WithoutTheSmokeFrameTheDebrisFliesWithoutSmoke) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    eng::SpriteFrame* smoke = cache->getSpriteFrameByName(Explosion::SMOKE_FRAME);
    ASSERT_NE(smoke, nullptr);
    smoke->retain();
    cache->removeSpriteFrameByName(Explosion::SMOKE_FRAME);
    captureLog();
    {
        Explosion debris(layer, world, 80, "sand.png");
        EXPECT_FALSE(debris.hasSmoke());
        EXPECT_TRUE(logged("debris smoke frame")) << allLines();
        EXPECT_TRUE(debris.start(400.f, 300.f, 10.f, 10.f, 9));
        EXPECT_EQ(debris.activeCount(), 9);
        fly(debris, 0.2f);
    }
    cache->addSpriteFrame(smoke, Explosion::SMOKE_FRAME);
    smoke->release();
}

TEST_F(ExplosionTest, WithoutALayerOrAWorldThereAreNoPieces) {
    Explosion noLayer(nullptr, world, 80, "sand.png");
    Explosion noWorld(layer, nullptr, 80, "sand.png");
    for (Explosion* debris : {&noLayer, &noWorld}) {
        EXPECT_TRUE(debris->getParticles().empty());
        EXPECT_TRUE(debris->start(400.f, 300.f, 10.f, 10.f, 9));
        debris->setTexture("tiles/ground_01.png");
        debris->update(kDt);
        debris->reset();
        EXPECT_EQ(debris->activeCount(), 0);
    }
}

TEST_F(ExplosionTest, NothingAllocatesWhileDebrisIsThrownFliesAndIsPutAway) {
    Explosion debris(layer, world, 80, "sand.png");
    // Names as the blocks and elements keep them (made before counting).
    const std::string frames[] = {"tiles/ground_01.png", "sand.png", "elements/barrel.png", "tiles/ground_42.png"};
    auto round = [&] {
        for (int blast = 0; blast < 12; ++blast) {
            debris.setTexture(frames[blast % 4]);
            debris.start(300.f + 40.f * (float)blast, 200.f, 10.f, 10.f, 5 + blast % 5);
            frame(debris);
        }
        fly(debris, 4.2f);  // landed, bounced and put away
        debris.start(300.f, 200.f, 30.f, 30.f, 5);
        fly(debris, 0.3f);
        debris.reset();
        frame(debris);
    };
    round();  // whatever grows once (contact records, drawn lists) grows here
    worldtest::AllocGate gate;
    round();
    EXPECT_EQ(gate.count(), 0u);
    EXPECT_GE(RunStats::get().debrisMax, 80);
}

}  // namespace
