#pragma once
// Shared set-up of the engine-core tests: a clean director on the null
// back-end, and a running scene to put nodes in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Scene.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/Scheduler.h"
#include "null/NullRenderBackend.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::setLogSink([this](const std::string& line) { logLines.push_back(line); }, true);
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::clearLogSink();
    }

    eng::Director* director() { return eng::Director::getInstance(); }

    /// A scene made the running one (one frame of 0 s has passed).
    eng::Scene* runScene() {
        eng::Scene* s = eng::Scene::create();
        director()->runWithScene(s);
        director()->mainLoop(0.f);
        return s;
    }

    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) director()->mainLoop(dt);
    }

    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logLines;
};
