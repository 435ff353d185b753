// The ambiances: which scheme a skin gets, band colours past a scheme's list,
// and, through the real gameplay scene, what each title does with the scheme:
// sky, bands, shader, crosshair, hero, and the summary's name.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "SkeletonNode.h"
#include "app/Director.h"
#include "app/Game.h"
#include "backgrounds/AmbiantManager.h"
#include "backgrounds/ParallaxLayer.h"
#include "backgrounds/ShaderLayer.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "player/AutoAim.h"
#include "player/Player.h"
#include "state/GameInfo.h"
#include "state/PlayerInfo.h"
#include "support/GameScene.h"
#include "ui/GradientSprite.h"
#include "world/Scroller.h"
#include "world/TileInPool.h"

namespace {

TEST(AmbiantManager, SkinsWithASchemeAlwaysGetItOthersDrawAmongTheSix) {
    AmbiantManager* manager = AmbiantManager::getInstance();
    srand48(3);
    for (int i = 0; i < 20; ++i) {
        manager->initCurrentAmbiant(AmbiantManager::SKIN_PREDATOR);
        const Ambiant* a = manager->getCurrentAmbiant();
        EXPECT_EQ(a->getName(), "predator");
        EXPECT_EQ(a->getShader(), "predator.fsh");
        EXPECT_EQ(a->getCrosshair(), "crosshair_predator.png");
        EXPECT_EQ(TileInPool::getTileColor(), eng::Color3B(30, 30, 30));  // tiles enabled from now on
    }
    manager->initCurrentAmbiant(AmbiantManager::SKIN_ROBOCOP);
    EXPECT_EQ(manager->getCurrentAmbiant()->getShader(), "robocop.fsh");
    EXPECT_TRUE(manager->getCurrentAmbiant()->getCrosshair().empty());
    manager->initCurrentAmbiant(AmbiantManager::SKIN_BATMAN);
    EXPECT_EQ(manager->getCurrentAmbiant()->getName(), "batman");
    EXPECT_TRUE(manager->getCurrentAmbiant()->getShader().empty());

    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        manager->initCurrentAmbiant("soldier");
        seen.insert(manager->getCurrentAmbiant()->getName());
        EXPECT_TRUE(manager->getCurrentAmbiant()->getShader().empty());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"sunset", "sunrise", "moonlight", "red", "grey", "green"}));
    TileInPool::setTileColor(eng::Color3B::white());
}

TEST(Ambiant, BandsPastTheSchemesColoursAreWhite) {
    const Ambiant sunset = Ambiant::getSunSet();
    ASSERT_EQ(sunset.getColorLayersCount(), 3);
    EXPECT_EQ(sunset.getLayerColorAt(0), eng::Color3B(50, 50, 255));
    EXPECT_EQ(sunset.getLayerColorAt(3), eng::Color3B::white());
    EXPECT_EQ(sunset.getLayerColorAt(-1), eng::Color3B::white());
    EXPECT_EQ(Ambiant::getPredator().getLayerColorAt(3), eng::Color3B(30, 30, 30));
    // The neutral scheme before any title: white, opaque, nothing else.
    const Ambiant neutral;
    EXPECT_EQ(neutral.getTileColor(), eng::Color3B::white());
    EXPECT_EQ(neutral.getBgColorTL().a, 255);
    EXPECT_TRUE(neutral.getShader().empty() && neutral.getCrosshair().empty());
}

/// The real gameplay scene on the shipped data and assets.
class AmbianceGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::Director::getInstance()->setFrameSize(1280.f, 800.f);
        eng::KeyValueStore::getInstance().open(":memory:");
        dataDir = std::filesystem::temp_directory_path() / ("rr_ambiance_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        std::string text;
        ASSERT_TRUE(eng::FileUtils::readFile(std::string(RR_SOURCE_ASSETS) + "/gamedata.json", text));
        ASSERT_NO_FATAL_FAILURE(gamescene::useGameData(dataDir, text, savedPaths));
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); }, true);
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        if (!savedPaths.empty()) eng::FileUtils::getInstance().setSearchPaths(savedPaths);
        eng::clearLogSink();
        GameInfo::getInstance()->getPlayerInfo()->setCurrentSkin("");
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void startWithSkin(const std::string& skin) {
        GameInfo::getInstance()->getPlayerInfo()->setCurrentSkin(skin);
        eng::Director::getInstance()->runWithScene(Game::createScene());
        eng::Director::getInstance()->mainLoop(0.f);
        game = Game::current();
        ASSERT_NE(game, nullptr);
    }
    std::vector<ParallaxLayer*> bands() const { return game->getScroller()->getParallaxLayers(); }

    std::filesystem::path dataDir;
    std::vector<std::string> savedPaths;
    std::vector<std::string> lines;
    Game* game = nullptr;
};

TEST_F(AmbianceGameTest, PredatorTitleThenAnOrdinarySkin) {
    ASSERT_NO_FATAL_FAILURE(startWithSkin(AmbiantManager::SKIN_PREDATOR));
    const Ambiant predator = Ambiant::getPredator();
    ASSERT_EQ(AmbiantManager::getInstance()->getCurrentAmbiant()->getName(), "predator");
    // The four shipped bands are built, back to front, and take the scheme's four colours.
    ASSERT_EQ(bands().size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bands()[(size_t)i]->getColor(), predator.getLayerColorAt(i)) << i;
    // Sky, hero, crosshairs, shader.
    GradientSprite* sky = game->getBackground();
    EXPECT_EQ(sky->getBottomLeftColor(), predator.getBgColorBL());
    EXPECT_EQ(sky->getTopRightColor(), predator.getBgColorTR());
    EXPECT_EQ(sky->getParent(), game->getShaderLayer());
    EXPECT_EQ(game->getWorldLayer()->getParent(), game->getShaderLayer());
    EXPECT_EQ(game->getPlayer()->getSkeleton()->getColor(), predator.getPlayerColor());
    EXPECT_EQ(game->getPlayer()->getAutoAim()->getCrosshairName(), "crosshair_predator.png");
    ShaderLayer* shader = game->getShaderLayer();
    ASSERT_NE(shader->getRenderTexture(), nullptr);
    EXPECT_EQ(shader->getFragmentFile(), "predator.fsh");
    gamescene::frames(30);
    EXPECT_NEAR(shader->getShaderTime(), 30 * gamescene::kDt, 1e-4);

    // A new skin brings the title back: an ordinary scheme, no shader, the default crosshair,
    // and the fourth band, which no ordinary scheme colours, white again.
    GameInfo::getInstance()->getPlayerInfo()->setCurrentSkin("soldier");
    const Ambiant* now = AmbiantManager::getInstance()->getCurrentAmbiant();
    ASSERT_EQ(now->getColorLayersCount(), 3);
    EXPECT_EQ(shader->getRenderTexture(), nullptr);
    EXPECT_EQ(shader->getProgram(), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bands()[(size_t)i]->getColor(), now->getLayerColorAt(i)) << i;
    EXPECT_EQ(bands()[3]->getColor(), eng::Color3B::white());
    EXPECT_EQ(sky->getTopLeftColor(), now->getBgColorTL());
    EXPECT_EQ(game->getPlayer()->getAutoAim()->getCrosshairName(), AutoAim::DEFAULT_CROSSHAIR);
    EXPECT_EQ(game->getPlayer()->getSkeleton()->getColor(), eng::Color3B::white());

    // The shipped content makes no complaint: every band file, picture and shader is there.
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("parallax"), std::string::npos) << l;
        EXPECT_EQ(l.find("shader"), std::string::npos) << l;
    }
}

TEST_F(AmbianceGameTest, BandsScrollAtTheirOwnPaceBehindTheDemo) {
    ASSERT_NO_FATAL_FAILURE(startWithSkin(""));
    gamescene::frames(60);
    // Every band shows a picture once the title's world is laid out (after an earlier scene in
    // the same process, some frames into the title).
    ASSERT_TRUE(gamescene::framesUntil(
        [&] {
            for (ParallaxLayer* band : bands()) {
                bool shown = false;
                for (eng::Sprite* p : band->getDisplayed()) shown = shown || p != nullptr;
                if (!shown) return false;
            }
            return true;
        },
        600));
    // Each band's pictures move along with the hero by its factor: compare the rightmost
    // picture's x over a third of a second of the demo's flight (the leftmost may be
    // recycled to the right end meanwhile, depending on the draw of the pictures).
    auto screenX = [&](ParallaxLayer* band) {
        eng::Sprite* rightmost = nullptr;
        for (eng::Sprite* p : band->getDisplayed())
            if (p && (!rightmost || p->getPositionX() > rightmost->getPositionX())) rightmost = p;
        return rightmost;
    };
    std::vector<eng::Sprite*> watched;
    std::vector<float> before;
    const float heroBefore = game->getPlayer()->getPositionX();
    for (ParallaxLayer* band : bands()) {
        watched.push_back(screenX(band));
        ASSERT_NE(watched.back(), nullptr);
        before.push_back(watched.back()->getPositionX());
    }
    gamescene::frames(20);
    const float heroMoved = game->getPlayer()->getPositionX() - heroBefore;
    ASSERT_GT(heroMoved, 50.f) << "the demo no longer moves the hero";
    for (size_t i = 0; i < bands().size(); ++i) {
        ASSERT_TRUE(bands()[i]->isDisplayed(watched[i])) << i;
        const float moved = watched[i]->getPositionX() - before[i];
        EXPECT_NEAR(moved / heroMoved, bands()[i]->getSpeedFactorX(), 0.01f) << i;
    }
}

}  // namespace
