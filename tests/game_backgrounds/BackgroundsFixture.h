#pragma once
// Shared set-up of the background tests: the generated sheets on the asset
// path, a world layer that the bands draw on, the camera (its offset is what
// the bands compare against), a captured log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "2d/SpriteFrameCache.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "data/Gamedata.h"
#include "io/FileUtils.h"
#include "player/PlayerCamera.h"

namespace bgtest {

class BackgroundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        savedPaths = eng::FileUtils::getInstance().getSearchPaths();
        eng::FileUtils::getInstance().setSearchPaths({RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_bg.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        layer = eng::Layer::create();
        layer->retain();
        camera = PlayerCamera::create(layer);
        camera->retain();
        camera->setOffset(eng::Vec2(-350.f, -60.f));
        srand48(7);
        lines.clear();
        eng::setLogSink([this](const std::string& l) { lines.push_back(l); }, true);
    }
    void TearDown() override {
        eng::clearLogSink();
        camera->release();
        layer->removeAllChildren();
        layer->release();
        eng::AutoreleasePool::getInstance().drain();
        eng::FileUtils::getInstance().setSearchPaths(savedPaths);
    }
    bool logged(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    eng::Layer* layer = nullptr;
    PlayerCamera* camera = nullptr;
    std::vector<std::string> lines;
    std::vector<std::string> savedPaths;
};

}  // namespace bgtest
