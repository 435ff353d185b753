// A body blown apart: the pieces a skeleton shows fly as separate bodies drawn with
// the skeleton's own pictures. A small skeleton made here (pieces of every kind:
// big enough, too small on one side, without a picture, transparent, turned in
// the atlas) on a layer that is itself moved, in a world with the game's gravity.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "Atlas.h"
#include "Skeleton.h"
#include "SkeletonData.h"
#include "SkeletonJson.h"
#include "SkeletonNode.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "effects/SkeletonExplosion.h"
#include "effects/SkeletonParticle.h"
#include "game_world/AllocCounting.h"
#include "physics/Collider.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace {

constexpr float kDt = 1.f / 60.f;

// One 128 x 64 page. "leg" is stored turned (24 x 12 in the page, drawn 12 x 24).
const char* kAtlas =
    "pieces.png\n"
    "size: 128,64\n"
    "filter: Nearest,Nearest\n"
    "torso\n  rotate: false\n  xy: 0, 0\n  size: 20, 30\n"
    "leg\n  rotate: true\n  xy: 24, 0\n  size: 12, 24\n"
    "badge\n  rotate: false\n  xy: 52, 0\n  size: 11, 11\n"
    "strap\n  rotate: false\n  xy: 66, 0\n  size: 10, 12\n"
    "sticker\n  rotate: false\n  xy: 80, 0\n  size: 30, 5\n";

// Slots back to front: leg, torso, strap (10 wide), ghost (no region in the atlas),
// empty (nothing shown), badge (11 x 11), faded (transparent), sticker (5 high).
// Only leg, torso and badge are pieces.
const char* kSkeleton = R"({
  "bones": [
    { "name": "root" },
    { "name": "hip", "parent": "root", "y": 20 },
    { "name": "thigh", "parent": "hip", "x": -4, "y": -8, "rotation": -30 },
    { "name": "chest", "parent": "hip", "y": 15, "rotation": 20 },
    { "name": "neck", "parent": "chest", "y": 20, "rotation": 45 }
  ],
  "slots": [
    { "name": "leg", "bone": "thigh", "attachment": "leg" },
    { "name": "torso", "bone": "chest", "attachment": "torso" },
    { "name": "strap", "bone": "chest", "attachment": "strap" },
    { "name": "ghost", "bone": "chest", "attachment": "ghost" },
    { "name": "empty", "bone": "chest" },
    { "name": "badge", "bone": "neck", "color": "ffc08080", "attachment": "badge" },
    { "name": "faded", "bone": "chest", "color": "ffffff00", "attachment": "torso" },
    { "name": "sticker", "bone": "hip", "attachment": "sticker" }
  ],
  "skins": { "default": {
    "leg": { "leg": { "y": -10, "rotation": 10, "width": 12, "height": 24 } },
    "torso": { "torso": { "width": 20, "height": 30 } },
    "strap": { "strap": { "width": 10, "height": 12 } },
    "ghost": { "ghost": { "width": 40, "height": 40 } },
    "badge": { "badge": { "x": 3, "width": 11, "height": 11 } },
    "faded": { "torso": { "width": 20, "height": 30 } },
    "sticker": { "sticker": { "width": 30, "height": 5 } }
  } }
})";

// The same slots showing nothing.
const char* kBareSkeleton = R"({
  "bones": [ { "name": "root" } ],
  "slots": [ { "name": "a", "bone": "root" }, { "name": "b", "bone": "root" } ]
})";

std::shared_ptr<skel::SkeletonData> readData(const char* json, const char* name) {
    auto atlas = skel::Atlas::createFromText(kAtlas, "", [](const std::string& path) -> eng::Texture2D* {
        auto* t = new eng::Texture2D();
        t->setup(path, 128, 64, true);
        return t;
    });
    std::string error;
    auto data = skel::readSkeletonJson(json, atlas, 1.f, error);
    EXPECT_TRUE(data) << error;
    if (data) data->name = name;
    return data;
}

/// Quads as a back-end receives them (to compare a piece with what the skeleton drew).
struct RecordingBackend : eng::RenderBackend {
    std::vector<eng::Quad> quads;
    std::vector<const eng::Texture2D*> textures;
    bool isNull() const override { return false; }
    void beginFrame(const eng::Size&) override {}
    void endFrame() override {}
    void drawQuads(const eng::Texture2D* texture, eng::GLProgram*, eng::BlendFunc, const eng::Quad* q,
                   int count) override {
        for (int i = 0; i < count; ++i) {
            quads.push_back(q[i]);
            textures.push_back(texture);
        }
    }
    void beginRenderTarget(eng::RenderTexture*, const eng::Color4F*) override {}
    void endRenderTarget(eng::RenderTexture*) override {}
};

class SkeletonExplosionTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(7);
        eng::Director::getInstance()->reset();
        eng::setLogSink([this](const std::string& line) { logs.push_back(line); }, true);
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::Director::getInstance()->mainLoop(kDt);  // a measured rate of 60 frames a second
        layer = eng::Layer::create();
        layer->retain();
        layer->setPosition(-300.f, 40.f);  // the world layer, moved by the camera
        scene->addChild(layer);
        world = PhysicWorld::create(b2Vec2(0.f, -50.f));
        // The body as enemies carry it: the skeleton node inside the entity's node.
        entity = eng::Node::create();
        entity->setPosition(900.f, 300.f);
        layer->addChild(entity);
        body = skel::SkeletonNode::createWithData(readData(kSkeleton, "pieces.json"));
        body->setPosition(0.f, -20.f);
        entity->addChild(body);
        body->update(0.f);
        bare = skel::SkeletonNode::createWithData(readData(kBareSkeleton, "bare.json"));
        bare->retain();
        parts = new SkeletonExplosion(layer, world, 50);
    }
    void TearDown() override {
        delete parts;
        for (PhysicNode* n : ground) delete n;
        bare->release();
        layer->release();
        PhysicWorld::destroy(world);
        eng::Director::getInstance()->reset();
        eng::AutoreleasePool::getInstance().drain();
        eng::clearLogSink();
    }

    /// One burst of the test body: angle, skeleton, start (5 asked for, as a soldier does).
    bool burst(float angle, bool ground = true, int n = 5) {
        parts->shootAngle(angle);
        parts->setSkeleton(body->getSkeleton(), body, ground);
        return parts->start(entity->getPositionX(), entity->getPositionY(), 40.f, 40.f, n);
    }
    std::vector<SkeletonParticle*> flying() const {
        std::vector<SkeletonParticle*> out;
        for (int i = 0; i < parts->getCount(); ++i)
            if (!parts->getPiece(i)->available()) out.push_back(parts->getPiece(i));
        return out;
    }
    void play(int n) {
        for (int i = 0; i < n; ++i) {
            world->Step(kDt, 2, 1);
            parts->update(kDt);
        }
    }
    std::vector<std::string> candidateNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < parts->getCandidateCount(); ++i) names.push_back(parts->getCandidate(i)->getName());
        return names;
    }
    bool logged(const std::string& text) const {
        return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
    }
    /// A static ground block of the ground's kind, centred at (x, y) on the layer.
    void addGround(float x, float y, int width, int height) {
        PhysicNode* n = PhysicNode::createBox(nullptr, world, 0.f, 0.5f, 0.f, false, nullptr, width, height,
                                              Collider::COLLISION_GROUND, Collider::MASK_GROUND, 0, false, false);
        n->setPosition(x, y);
        ground.push_back(n);
    }

    std::vector<std::string> logs;
    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    eng::Node* entity = nullptr;
    skel::SkeletonNode* body = nullptr;
    skel::SkeletonNode* bare = nullptr;
    b2World* world = nullptr;
    SkeletonExplosion* parts = nullptr;
    std::vector<PhysicNode*> ground;
};

// --- which pieces ------------------------------------------------------------------------

TEST_F(SkeletonExplosionTest, PiecesAreTheShownRegionAttachmentsLargerThanTenInDrawOrder) {
    parts->setSkeleton(body->getSkeleton(), body, true);
    EXPECT_EQ((std::vector<std::string>{"leg", "torso", "badge"}), candidateNames());
    EXPECT_EQ(body->getSkeleton(), parts->getSkeleton());
    EXPECT_TRUE(parts->collidesWithGround());

    // What the slots show now counts: a piece put away is no longer one, a transparent
    // one made visible is.
    ASSERT_TRUE(body->getSkeleton()->setAttachment("torso", ""));
    body->getSkeleton()->findSlot("faded")->setColor(eng::Color4F(1.f, 1.f, 1.f, 0.5f));
    parts->setSkeleton(body->getSkeleton(), body, false);
    EXPECT_EQ((std::vector<std::string>{"leg", "badge", "faded"}), candidateNames());
    EXPECT_FALSE(parts->collidesWithGround());
}

TEST_F(SkeletonExplosionTest, OneBurstThrowsEachPieceAtMostOnceAndNoPieceWithoutAPicture) {
    // Asked for 5, the body has 3 pieces: 3 fly, all different, whatever the draw.
    for (long seed : {1L, 2L, 3L, 4L, 5L, 6L}) {
        srand48(seed);
        parts->reset();
        ASSERT_TRUE(burst(0.f));
        const std::vector<SkeletonParticle*> up = flying();
        ASSERT_EQ(3u, up.size()) << seed;
        std::set<float> rectsX;
        for (SkeletonParticle* p : up) {
            EXPECT_TRUE(p->hasPicture());
            EXPECT_TRUE(p->getSprite()->isVisible());
            rectsX.insert(p->getSprite()->getTextureRect().origin.x);
        }
        EXPECT_EQ((std::set<float>{0.f, 24.f, 52.f}), rectsX) << seed;
        EXPECT_EQ(0, parts->getCandidateCount());
        // The list is used up: another start without a new setSkeleton throws nothing.
        EXPECT_FALSE(parts->start(0.f, 0.f, 40.f, 40.f, 5));
        EXPECT_EQ(3, parts->activeCount());
    }
    // Fewer asked for than there are: that many.
    parts->reset();
    ASSERT_TRUE(burst(0.f, true, 2));
    EXPECT_EQ(2, parts->activeCount());
    EXPECT_EQ(1, parts->getCandidateCount());
}

// --- what a piece looks like ------------------------------------------------------------------

TEST_F(SkeletonExplosionTest, EachPieceDrawsExactlyWhatTheSkeletonDrewForIt) {
    for (float facing : {1.f, -1.f}) {  // as placed, and turned to face the other way
        SCOPED_TRACE(facing);
        parts->reset();
        body->setScaleX(facing);
        body->update(0.f);
        // What the skeleton draws, before it is hidden and blown apart.
        RecordingBackend backend;
        eng::Renderer renderer(&backend);
        renderer.beginFrame(eng::Size(1280.f, 800.f));
        body->visit(renderer, entity->getNodeToWorldTransform(), 255, eng::Color3B::white());
        renderer.endFrame();
        ASSERT_EQ(5u, backend.quads.size());  // leg, torso, strap, badge, sticker

        ASSERT_TRUE(burst(90.f));
        const std::vector<SkeletonParticle*> up = flying();
        ASSERT_EQ(3u, up.size());
        for (SkeletonParticle* p : up) {
            eng::Sprite* s = p->getSprite();
            EXPECT_EQ(s->getParent(), layer);
            EXPECT_EQ(SkeletonParticle::Z_ORDER, s->getLocalZOrder());
            const eng::Quad q = s->computeQuad(s->getNodeToWorldTransform());
            // The skeleton's quad with the same picture corner.
            std::size_t match = backend.quads.size();
            for (std::size_t i = 0; i < backend.quads.size(); ++i)
                if (std::fabs(backend.quads[i].bl.u - q.bl.u) < 1e-5f && std::fabs(backend.quads[i].bl.v - q.bl.v) < 1e-5f)
                    match = i;
            ASSERT_LT(match, backend.quads.size()) << "picture at " << s->getTextureRect().origin.x;
            const eng::Quad& e = backend.quads[match];
            EXPECT_EQ(backend.textures[match], s->getTexture());
            const eng::Vertex* got[4] = {&q.bl, &q.br, &q.tl, &q.tr};
            const eng::Vertex* want[4] = {&e.bl, &e.br, &e.tl, &e.tr};
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(want[c]->pos.x, got[c]->pos.x, 0.02f) << "corner " << c;
                EXPECT_NEAR(want[c]->pos.y, got[c]->pos.y, 0.02f) << "corner " << c;
                EXPECT_NEAR(want[c]->u, got[c]->u, 1e-5f) << "corner " << c;
                EXPECT_NEAR(want[c]->v, got[c]->v, 1e-5f) << "corner " << c;
            }
        }
    }
}

TEST_F(SkeletonExplosionTest, APieceTakesItsRegionsRectangleTurnedAsStoredAndItsSlotsTint) {
    ASSERT_TRUE(burst(0.f));
    const skel::AtlasRegion* leg = body->findRegion("leg");
    const skel::AtlasRegion* badge = body->findRegion("badge");
    ASSERT_TRUE(leg && badge);
    int seen = 0;
    for (SkeletonParticle* p : flying()) {
        eng::Sprite* s = p->getSprite();
        EXPECT_EQ(leg->texture, s->getTexture());  // one page
        if (s->getTextureRect().origin.x == 24.f) {
            ++seen;
            EXPECT_TRUE(s->isTextureRectRotated());
            EXPECT_EQ(eng::Rect(24.f, 0.f, 12.f, 24.f), s->getTextureRect());
            EXPECT_EQ(eng::Size(12.f, 24.f), s->getContentSize());
        } else if (s->getTextureRect().origin.x == 52.f) {
            ++seen;
            EXPECT_FALSE(s->isTextureRectRotated());
            EXPECT_EQ(eng::Rect(52.f, 0.f, 11.f, 11.f), s->getTextureRect());
            EXPECT_EQ(eng::Color3B(255, 192, 128), s->getColor());  // the slot's ffc08080
            EXPECT_EQ(128, s->getOpacity());
        }
    }
    EXPECT_EQ(2, seen);
}

// --- how pieces fly ------------------------------------------------------------------------------

struct ConeCase {
    const char* name;
    float shootAngle;  ///< degrees from straight up
};

class SkeletonExplosionCone : public SkeletonExplosionTest, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(SkeletonExplosionCone, PiecesLeaveWithinTwentyDegreesOfTheShootAngleSpinning) {
    const float angle = GetParam().shootAngle;
    bool spins = false;
    for (int round = 0; round < 15; ++round) {
        parts->reset();
        ASSERT_TRUE(burst(angle));
        for (SkeletonParticle* p : flying()) {
            EXPECT_EQ(angle, p->getShootAngle());
            const b2Vec2 v = p->getNode()->getBody()->GetLinearVelocity();
            const float direction = std::atan2(v.x, v.y) * 180.f / 3.14159265f;  // from straight up
            EXPECT_GE(direction, angle - 20.5f);
            EXPECT_LE(direction, angle + 20.5f);
            // 7.5 .. 15 kg·m/s on a body of about half a kilogram.
            EXPECT_GT(v.Length(), 10.f);
            spins = spins || p->getNode()->getBody()->GetAngularVelocity() != 0.f;
        }
    }
    EXPECT_TRUE(spins);
}

INSTANTIATE_TEST_SUITE_P(Angles, SkeletonExplosionCone,
                         ::testing::Values(ConeCase{"Up", 0.f}, ConeCase{"Right", 90.f},
                                           ConeCase{"UpLeft", -45.f}, ConeCase{"DownRight", 150.f}),
                         [](const ::testing::TestParamInfo<ConeCase>& info) { return std::string(info.param.name); });

TEST_F(SkeletonExplosionTest, PiecesBounceOnTheGroundOnlyWhenAskedAndVanishAfterTwoSeconds) {
    // A floor 60 pixels under the body; its top at floorTop.
    const float floorTop = entity->getPositionY() - 60.f;
    addGround(entity->getPositionX(), floorTop - 50.f, 3000, 100);
    for (bool collide : {true, false}) {
        SCOPED_TRACE(collide);
        parts->reset();
        ASSERT_TRUE(burst(0.f, collide));
        play(100);  // 1.67 s: up, back down, and either resting or long gone below
        const std::vector<SkeletonParticle*> up = flying();
        ASSERT_EQ(3u, up.size());
        for (SkeletonParticle* p : up) {
            const float y = p->getNode()->getBody()->GetPosition().y * PhysicNode::PTM_RATIO;
            if (collide)
                EXPECT_GT(y, floorTop) << "rests on the floor";
            else
                EXPECT_LT(y, floorTop - 100.f) << "fell through it";
            EXPECT_EQ(p->getSprite()->getPosition().y, y);  // the picture follows its body
        }
        play(25);  // past 2 s
        EXPECT_EQ(0, parts->activeCount());
        for (SkeletonParticle* p : up) EXPECT_FALSE(p->getSprite()->isVisible());
    }
}

// --- refusals ---------------------------------------------------------------------------------------

TEST_F(SkeletonExplosionTest, BelowFortyFiveFramesASecondNothingFliesAndThePiecesWait) {
    for (int i = 0; i < 300 && eng::Director::getInstance()->getFrameRate() >= 40.f; ++i)
        eng::Director::getInstance()->mainLoop(1.f / 30.f);
    ASSERT_LT(eng::Director::getInstance()->getFrameRate(), 45.f);
    EXPECT_FALSE(burst(0.f));
    EXPECT_EQ(0, parts->activeCount());
    for (int i = 0; i < parts->getCount(); ++i)
        EXPECT_EQ(0.f, parts->getPiece(i)->getNode()->getBody()->GetLinearVelocity().Length());
    eng::flushRepeatedLogs();
    EXPECT_TRUE(logged("too slow"));
    EXPECT_EQ(3, parts->getCandidateCount());  // the list is left for a later start
    EXPECT_EQ(1, parts->getBursts());
}

TEST_F(SkeletonExplosionTest, ASkeletonShowingNoPieceIsLoggedAndThrowsNothing) {
    ASSERT_TRUE(burst(0.f));  // some pieces of an earlier body in flight
    std::vector<eng::Rect> before;
    for (SkeletonParticle* p : flying()) before.push_back(p->getSprite()->getTextureRect());

    parts->setSkeleton(bare->getSkeleton(), bare, true);
    EXPECT_EQ(0, parts->getCandidateCount());
    EXPECT_FALSE(parts->start(0.f, 0.f, 40.f, 40.f, 5));
    EXPECT_FALSE(parts->start(0.f, 0.f, 40.f, 40.f, 5));  // and again: one line for both
    // Only small pieces, or no skeleton at all (an enemy whose files are missing): the same.
    for (const char* slot : {"leg", "torso", "badge"}) ASSERT_TRUE(body->getSkeleton()->setAttachment(slot, ""));
    parts->setSkeleton(body->getSkeleton(), body, true);
    EXPECT_FALSE(parts->start(0.f, 0.f, 40.f, 40.f, 5));
    parts->setSkeleton(nullptr, nullptr, false);
    EXPECT_FALSE(parts->start(0.f, 0.f, 40.f, 40.f, 5));

    EXPECT_EQ(3, parts->activeCount());  // the earlier pieces fly on untouched
    std::vector<eng::Rect> after;
    for (SkeletonParticle* p : flying()) after.push_back(p->getSprite()->getTextureRect());
    EXPECT_EQ(before, after);
    eng::flushRepeatedLogs();
    const auto lines = std::count_if(logs.begin(), logs.end(),
                                     [](const std::string& l) { return l.find("shows no piece") != l.npos; });
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 2);  // the first line, and at most one summary of the repeats
    EXPECT_TRUE(logged("bare.json"));
    EXPECT_EQ(5, parts->getBursts());
}

TEST_F(SkeletonExplosionTest, WithEveryPieceInFlightABurstThrowsWhatIsLeftThenNothing) {
    // 16 bursts of 3 pieces: 48 of the 50 in flight.
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(burst(0.f));
    ASSERT_EQ(48, parts->activeCount());
    EXPECT_TRUE(burst(0.f));  // two were left
    EXPECT_EQ(50, parts->activeCount());
    EXPECT_EQ(1, parts->getCandidateCount());
    EXPECT_FALSE(burst(0.f));  // nothing flew: the caller shows its death animation
    EXPECT_EQ(50, parts->activeCount());
    play(125);  // all fall away
    EXPECT_EQ(0, parts->activeCount());
    EXPECT_TRUE(burst(0.f));
}

TEST_F(SkeletonExplosionTest, BurstsAndFlightAllocateNothing) {
    ASSERT_TRUE(burst(0.f));  // first use of everything
    play(130);
    parts->setSkeleton(bare->getSkeleton(), bare, true);
    parts->start(0.f, 0.f, 40.f, 40.f, 5);  // the log line of a bare skeleton said once
    worldtest::AllocGate gate;
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(burst(static_cast<float>(round * 17 % 180) - 90.f, round % 2 == 0));
        parts->setSkeleton(bare->getSkeleton(), bare, true);
        EXPECT_FALSE(parts->start(0.f, 0.f, 40.f, 40.f, 5));
        play(10);
    }
    parts->reset();
    EXPECT_EQ(0u, gate.count());
}

}  // namespace
