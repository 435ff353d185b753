/*
 * Checks an animated, physics-driven entity against a real skeleton file, a real Box2D world and a
 * scene node. The fixture writes the skeleton and atlas to a temporary directory, points the file
 * search there and swaps the texture loader, so each test builds its entity from data it knows.
 * Tests then call update by hand: the time step moves the animation on, and the entity takes its
 * position from its body. Later tests cover how an animation's end is reported, and how a contact
 * reaches the colliders once the world has stepped. The search paths and the skeleton cache are
 * shared by the whole process, so teardown has to put them back.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "SkeletonDataCache.h"
#include "SkeletonNode.h"
#include "entity/SpineEntity.h"
#include "io/FileUtils.h"
#include "physics/ContactsListener.h"
#include "physics/FixtureUserData.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"
#include "renderer/Texture2D.h"

namespace {

// The 20 by 30 region has the same name and size as the "body" attachment in the skeleton, and the
// page size matches the 64 by 64 texture that the loader in SetUp makes.
const char* kAtlas =
    "parts.png\n"
    "size: 64,64\n"
    "format: RGBA8888\n"
    "filter: Nearest,Nearest\n"
    "repeat: none\n"
    "body\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 20, 30\n";

// "run" lasts 1 s, "slice" 0.5 s (at time scale 1).
const char* kSkeleton = R"({
  "bones": [ { "name": "root" }, { "name": "body", "parent": "root" } ],
  "slots": [ { "name": "body", "bone": "body", "attachment": "body" } ],
  "skins": { "default": { "body": { "body": { "width": 20, "height": 30 } } } },
  "animations": {
    "run": { "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } },
    "slice": { "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 45 } ] } } }
  }
})";

class SpineEntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("rr_entity_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "guy.json") << kSkeleton;
        std::ofstream(dir / "elements.atlas") << kAtlas;
        saved = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({dir.string() + "/"});
        // The cache outlives a test, so it is emptied before the loader is replaced and "guy" is
        // read from the files just written.
        skel::SkeletonDataCache::getInstance().clear();
        // No parts.png is written; the loader makes a texture of the right size without opening a
        // file.
        skel::SkeletonDataCache::getInstance().setTextureLoader([](const std::string& path) -> eng::Texture2D* {
            auto* t = new eng::Texture2D();
            t->setup(path, 64, 64, true);
            return t;
        });
        world = PhysicWorld::create(b2Vec2(0.f, -50.f));
        parent = eng::Node::create();
        parent->retain();
    }
    // The entities go first because their bodies live in the world: Box2D frees its bodies with
    // the world, and an entity released later would hold a dangling body.
    void TearDown() override {
        for (SpineEntity* e : entities) {
            e->removeFromParent();
            e->release();
        }
        parent->release();
        PhysicWorld::destroy(world);
        skel::SkeletonDataCache::getInstance().clear();
        skel::SkeletonDataCache::getInstance().setTextureLoader({});
        eng::FileUtils::getInstance().setSearchPaths(saved);
        std::filesystem::remove_all(dir);
    }
    // The caller doesn't release the result, since TearDown does so through the entities list.
    // With no collider given, the entity is its own.
    SpineEntity* make(Collider* collider = nullptr) {
        auto* e = new SpineEntity("guy", parent, world, 1.f, 45, 10.f, 0.f, 0.f, 0.f, -25.f, true, 100.f, 200.f,
                                  collider, 5);
        entities.push_back(e);
        return e;
    }
    float bodyAngle(SpineEntity* e) { return e->getSkeleton()->findBone("body")->getRotation(); }

    std::filesystem::path dir;
    std::vector<std::string> saved;
    b2World* world = nullptr;
    eng::Node* parent = nullptr;
    std::vector<SpineEntity*> entities;
};

TEST_F(SpineEntityTest, BuildsSkeletonAndBody) {
    SpineEntity* e = make();
    ASSERT_TRUE(e->getSkeleton()->hasData());
    EXPECT_EQ(e->getParent(), parent);
    EXPECT_EQ(e->getLocalZOrder(), 5);
    EXPECT_EQ(e->getPosition(), eng::Vec2(100.f, 200.f));
    EXPECT_EQ(e->getSkeleton()->getPosition(), eng::Vec2(0.f, -25.f));
    // No argument of make says so, but the skeleton plays at double speed. The time steps in the
    // animation tests count on this.
    EXPECT_FLOAT_EQ(e->getSkeleton()->getTimeScale(), 2.f);
    b2Body* body = e->getPhysic()->getBody();
    // One Box2D metre is 32 pixels, so x = 100 becomes 3.125.
    EXPECT_FLOAT_EQ(body->GetPosition().x, 100.f / 32.f);
    EXPECT_TRUE(body->IsFixedRotation());
    b2Fixture* f = body->GetFixtureList();
    // The 45 passed by make is a diameter in pixels: the radius is 22.5 pixels, and 22.5 / 32
    // equals 45 / 64.
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 45.f / 64.f);
    EXPECT_EQ(f->GetFilterData().categoryBits, Collider::MASK_ALL);
    EXPECT_EQ(e->getPhysic()->getCollider(), e);  // no collider given: its own
    EXPECT_EQ(e->getCollisionType(), Collider::COLLISION_NONE);
    EXPECT_TRUE(e->isCollisionActive());
    e->getPhysic()->setEnabled(false);
    EXPECT_FALSE(e->isCollisionActive());

    // The entity follows its body.
    e->getPhysic()->getBody()->SetTransform(b2Vec2(10.f, 5.f), 0.f);
    // A step of zero leaves the animation where it is but still copies the body's position: 10 *
    // 32 = 320 and 5 * 32 = 160.
    e->update(0.f);
    EXPECT_EQ(e->getPosition(), eng::Vec2(320.f, 160.f));
}

TEST_F(SpineEntityTest, LoopingAnimationIsNotRestarted) {
    SpineEntity* e = make();
    e->displayAnimation(0, "run", true);
    e->update(0.25f);  // 0.5 s of animation at double speed
    float angle = bodyAngle(e);
    EXPECT_NEAR(angle, 45.f, 1e-3f);
    // Asking again for the loop that is already playing must change nothing. A restart would put
    // the bone back to 0 degrees at the next update.
    e->displayAnimation(0, "run", true);
    e->update(0.f);
    EXPECT_NEAR(bodyAngle(e), angle, 1e-3f);
    EXPECT_EQ(e->getCurrentAnime(0), "run");
}

TEST_F(SpineEntityTest, OneShotRestartsAndReportsItsEndOnce) {
    SpineEntity* e = make();
    EXPECT_EQ(e->getCurrentAnime(1), "");
    EXPECT_FALSE(e->hasAnimeEnded("slice"));  // never started
    e->displayAnimation(1, "slice", false);
    // 0.2 s of animation have played, which turns the bone by 18 degrees. The check for 0 after
    // the second displayAnimation therefore proves a restart.
    e->update(0.1f);
    EXPECT_FALSE(e->hasAnimeEnded("slice"));
    e->displayAnimation(1, "slice", false);  // restarts from its beginning
    e->update(0.f);
    EXPECT_NEAR(bodyAngle(e), 0.f, 1e-3f);
    EXPECT_EQ(e->getCurrentAnime(1), "slice");
    e->update(0.3f);  // 0.6 s at double speed: past its end
    EXPECT_EQ(e->getCurrentAnime(1), "");
    // Asking consumes the report: the first call returns true and clears it, so the second returns
    // false.
    EXPECT_TRUE(e->hasAnimeEnded("slice"));
    EXPECT_FALSE(e->hasAnimeEnded("slice"));
    e->displayAnimation(1, "slice", false);
    EXPECT_FALSE(e->hasAnimeEnded("slice"));
}

TEST_F(SpineEntityTest, EndListenerRunsOnceAndMayInstallAnother) {
    SpineEntity* e = make();
    // No listener: the end only clears the name.
    e->displayAnimation(1, "slice", false);
    e->update(1.f);
    EXPECT_EQ(e->getCurrentAnime(1), "");

    int calls = 0;
    // The listener is used up by its call, and the one it installs meanwhile must survive. The
    // first end adds 1, the second runs the inner listener and adds 10, and the third finds none,
    // so the count stays at 11.
    e->setAnimationEndListener(1, [&] {
        ++calls;
        e->setAnimationEndListener(1, [&] { calls += 10; });
    });
    e->displayAnimation(1, "slice", false);
    e->update(1.f);
    EXPECT_EQ(calls, 1);
    e->displayAnimation(1, "slice", false);
    e->update(1.f);
    EXPECT_EQ(calls, 11);
    e->displayAnimation(1, "slice", false);
    e->update(1.f);
    EXPECT_EQ(calls, 11);

    // Once installed, replacing an animation also ends its track.
    e->setAnimationEndListener(0, [&] { calls = -1; });
    e->displayAnimation(0, "run", true);
    // The listener runs inside displayAnimation, with no update in between. The end of "run" must
    // not wipe the name of "slice", which has just taken its track.
    e->displayAnimation(0, "slice", false);
    EXPECT_EQ(calls, -1);
    EXPECT_EQ(e->getCurrentAnime(0), "slice");
    e->resetDisplayedAnime(0);
    EXPECT_EQ(e->getCurrentAnime(0), "");
}

// Plays the ground and counts the contacts delivered to it.
class CountingCollider : public Collider {
public:
    void collided(int, Collider*, int) override { ++calls; }
    int getCollisionType() override { return COLLISION_GROUND; }
    bool isCollisionActive() override { return true; }
    int calls = 0;
};

TEST_F(SpineEntityTest, EntityWithoutColliderReportsItsOwnContacts) {
    ContactsListener listener;
    world->SetContactListener(&listener);
    CountingCollider ground;
    PhysicNode* floor = PhysicNode::createBox(nullptr, world, 1.f, 0.f, 0.f, false, &ground, 2000, 64,
                                              Collider::COLLISION_GROUND, Collider::MASK_ALL, 0, false, false);
    // The floor's centre is at y = 146 and its top at 178, while the entity's circle reaches down
    // to 177.5. The half pixel of overlap makes them touch in the first step.
    floor->setPosition(100.f, 200.f - 22.f - 32.f);
    SpineEntity* e = make();
    world->Step(1.f / 60.f, 2, 1);
    ASSERT_EQ(listener.getContacts().size(), 1u);
    // Delivery calls the entity's own (empty) collided and the ground's.
    listener.update(0.f);
    EXPECT_EQ(ground.calls, 1);
    // Box2D doesn't promise which fixture of a pair comes first, so the entity may be on either
    // side.
    EXPECT_TRUE(listener.getContacts()[0].a->collider == e || listener.getContacts()[0].b->collider == e);
    // The listener is a local, and destroying a touching body reports the end of its contact. It
    // is detached before the floor and, in TearDown, the entity go away.
    world->SetContactListener(nullptr);
    delete floor;
}

}  // namespace
