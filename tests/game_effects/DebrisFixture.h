#pragma once
// Shared set-up of the debris tests: the generated sheets on the search path, a
// physics world with a floor, a world layer in a running scene (so that the
// smoke emitters run and the frame loop draws), and helpers to fly the debris
// frame by frame and to read what was logged.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "effects/Explosion.h"
#include "effects/ExplosionParticle.h"
#include "io/FileUtils.h"
#include "physics/Collider.h"
#include "physics/PhysicNode.h"
#include "physics/PhysicWorld.h"

namespace debristest {

constexpr float kDt = 1.f / 60.f;
/// The floor's top, world pixels: debris thrown above it lands and bounces there.
constexpr float kFloorTop = 0.f;

inline ExplosionParticle* piece(const Explosion& debris, size_t i) {
    return static_cast<ExplosionParticle*>(debris.getParticles()[i]);
}

class DebrisTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        savedPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        world = PhysicWorld::create(b2Vec2(0.f, -50.f));
        floor = PhysicNode::createBox(nullptr, world, 1.f, 0.5f, 0.f, false, nullptr, 4000, 20,
                                      Collider::COLLISION_GROUND, 0xFFFF, 0, false, false);
        floor->setPosition(0.f, kFloorTop - 10.f);
        layer = eng::Layer::create();
        layer->retain();
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(layer);
        eng::Director::getInstance()->runWithScene(scene);
        srand48(16);
        RunStats::get().debrisMax = 0;
    }

    void TearDown() override {
        eng::clearLogSink();
        eng::Director::getInstance()->reset();
        layer->removeAllChildren();
        layer->release();
        eng::AutoreleasePool::getInstance().drain();
        delete floor;
        PhysicWorld::destroy(world);
        eng::FileUtils::getInstance().setSearchPaths(savedPaths);
    }

    /// One frame of the game's order: the world step, the debris, then the engine's loop
    /// (the smoke emitters run and everything is drawn) at the frame time `dt`.
    void frame(Explosion& debris, float dt = kDt) {
        world->Step(dt, 2, 1);
        debris.update(dt);
        eng::Director::getInstance()->mainLoop(dt);
    }
    void fly(Explosion& debris, float seconds) {
        for (float t = 0.f; t < seconds - 1e-4f; t += kDt) frame(debris);
    }

    /// Records every log line from now on. Lines a call site logs again later in the
    /// program only come out with flushRepeatedLogs (see `logged`).
    void captureLog() {
        eng::flushRepeatedLogs();  // what earlier tests left counted is not ours
        lines.clear();
        eng::setLogSink([this](const std::string& l) { lines.push_back(l); }, true);
    }
    /// A line containing `text` was logged since captureLog (repeated sites summarised first).
    bool logged(const std::string& text) {
        eng::flushRepeatedLogs();
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::string allLines() const {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }

    b2World* world = nullptr;
    PhysicNode* floor = nullptr;
    eng::Layer* layer = nullptr;
    std::vector<std::string> lines;
    std::vector<std::string> savedPaths;
};

}  // namespace debristest
