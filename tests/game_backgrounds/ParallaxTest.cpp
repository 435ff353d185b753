// The parallax bands: reading their files (every key, default and refusal),
// how many pictures a band builds, the order each kind shows them in, how the
// band follows the hero, recycling without gaps or double use, and no heap
// allocation while scrolling.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../game_world/AllocCounting.h"
#include "2d/Sprite.h"
#include "BackgroundsFixture.h"
#include "backgrounds/ParallaxFactory.h"
#include "backgrounds/ParallaxLayer.h"

namespace {

using bgtest::BackgroundsTest;

// Pictures of the shipped sheet, all 512 pixels wide.
const std::string A = "parallax/ruins_01.png";
const std::string B = "parallax/ruins_02.png";
const std::string C = "parallax/ruins_03.png";

class ParallaxTest : public BackgroundsTest {
protected:
    void SetUp() override {
        BackgroundsTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("rr_parallax_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        eng::FileUtils::getInstance().setSearchPaths({dir.string(), RR_GENERATED_ASSETS, RR_SOURCE_ASSETS});
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        BackgroundsTest::TearDown();
    }
    std::unique_ptr<ParallaxLayer> fromText(const std::string& name, const std::string& text) {
        eng::FileUtils::writeFileAtomic((dir / name).string(), text);
        return std::unique_ptr<ParallaxLayer>(ParallaxFactory::createFromFilename(layer, name));
    }
    /// The frame names shown from left to right ("" for a gap).
    static std::vector<std::string> shown(const ParallaxLayer& band) {
        std::vector<std::string> out;
        for (eng::Sprite* p : band.getDisplayed()) out.push_back(p ? nameOf(band, p) : "");
        return out;
    }
    static std::string nameOf(const ParallaxLayer& band, const eng::Sprite* p) {
        const auto& all = band.getAllPictures();
        const size_t i = (size_t)(std::find(all.begin(), all.end(), p) - all.begin());
        return i < all.size() ? band.getPictureNames()[i] : "?";
    }
    /// Frames of a hero running right by `step` pixels a frame; `check` after each.
    template <typename F>
    static void run(ParallaxLayer& band, float& x, int frames, float step, F check) {
        for (int i = 0; i < frames; ++i) {
            x += step;
            band.update(1.f / 60.f, 0.f, 0.f, x);
            check();
        }
    }
    std::filesystem::path dir;
};

TEST_F(ParallaxTest, FilesThatMakeNoBandAreLoggedByNameAndGiveNull) {
    struct Case {
        const char* why;
        const char* text;  // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"not JSON", "{\"levels\": [\"parallax/ruins_01.png\""},
        {"not an object", "[1, 2]"},
        {"no levels", "{\"type\": 1}"},
        {"levels not a list", "{\"type\": 1, \"levels\": \"parallax/ruins_01.png\"}"},
        {"empty levels", "{\"type\": 1, \"levels\": []}"},
        {"unknown picture", "{\"type\": 2, \"levels\": [\"parallax/ruins_01.png\", \"no_such.png\"]}"},
        {"picture not a string", "{\"type\": 1, \"levels\": [3]}"},
        {"no type", "{\"levels\": [\"parallax/ruins_01.png\"]}"},
        {"type 0", "{\"type\": 0, \"levels\": [\"parallax/ruins_01.png\"]}"},
        {"type 4", "{\"type\": 4, \"levels\": [\"parallax/ruins_01.png\"]}"},
        {"type as text", "{\"type\": \"1\", \"levels\": [\"parallax/ruins_01.png\"]}"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string name = "band_" + std::to_string(n++) + ".json";
        lines.clear();
        std::unique_ptr<ParallaxLayer> band;
        if (c.text) band = fromText(name, c.text);
        else band.reset(ParallaxFactory::createFromFilename(layer, name));
        EXPECT_EQ(band, nullptr);
        EXPECT_TRUE(logged(name)) << (lines.empty() ? "no log" : lines.back());
    }
    EXPECT_EQ(layer->getChildrenCount(), 0u);  // a refused band leaves no picture behind
}

TEST_F(ParallaxTest, KeysAndDefaultsAndTheKindOfBand) {
    // A whole number is a number: "0" holds the band in the world, it does not fall back to 1.
    auto band = fromText("b.json", "{\"type\": 2, \"levels\": [\"" + A + "\"], \"speedFactorX\": 0, "
                                   "\"speedFactorY\": 2, \"offsetY\": -25.5, \"useColor\": 1, \"other\": true}");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getSpeedFactorX(), 0.f);
    EXPECT_EQ(band->getSpeedFactorY(), 2.f);
    EXPECT_EQ(band->getOffsetY(), -25.5f);
    EXPECT_NE(dynamic_cast<OrderedParallaxLayer*>(band.get()), nullptr);

    auto plain = fromText("p.json", "{\"type\": 1, \"levels\": [\"" + A + "\"]}");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getSpeedFactorX(), 1.f);
    EXPECT_EQ(plain->getSpeedFactorY(), 1.f);
    EXPECT_EQ(plain->getOffsetY(), 0.f);
    EXPECT_EQ(dynamic_cast<OrderedParallaxLayer*>(plain.get()), nullptr);
    EXPECT_EQ(dynamic_cast<PseudoRandomParallaxLayer*>(plain.get()), nullptr);

    // A factor that is no number keeps its default, with a line naming the key.
    auto runs = fromText("r.json", "{\"type\": 3, \"levels\": [\"" + A + "\", \"" + B + "\"], \"speedFactorX\": \"0.5\"}");
    ASSERT_NE(runs, nullptr);
    EXPECT_NE(dynamic_cast<PseudoRandomParallaxLayer*>(runs.get()), nullptr);
    EXPECT_EQ(runs->getSpeedFactorX(), 1.f);
    EXPECT_TRUE(logged("speedFactorX"));
}

TEST_F(ParallaxTest, BuildsWholeRoundsOfNamesUntilTheWidthIsCovered) {
    // 512-pixel pictures: 8 cover 4050 pixels; with three names, three rounds (9).
    ParallaxLayer one(layer, 1.f, 1.f, 0.f, {A});
    EXPECT_EQ(one.getAllPictures().size(), 8u);
    EXPECT_EQ(one.getPictureWidth(), 512);
    ParallaxLayer three(layer, 1.f, 1.f, 0.f, {A, B, C});
    ASSERT_EQ(three.getAllPictures().size(), 9u);
    EXPECT_EQ(three.getPictureNames(), (std::vector<std::string>{A, B, C, A, B, C, A, B, C}));
    for (eng::Sprite* p : three.getAllPictures()) {
        EXPECT_EQ(p->getParent(), layer);
        EXPECT_EQ(p->getLocalZOrder(), ParallaxLayer::Z_ORDER);
        EXPECT_EQ(p->getPositionX(), ParallaxLayer::PARKED_X);
        EXPECT_FALSE(p->isVisible());
    }
}

TEST_F(ParallaxTest, OrderedBandShowsTheNamesInFileOrderBeforeAndAfterRecycling) {
    OrderedParallaxLayer band(layer, 0.f, 0.f, 40.f, {A, B, C});
    band.reset();
    band.init(640.f);
    // From x 0, one pixel of overlap per picture, until 4050: eight entries at 0, 511, ... 3577.
    ASSERT_EQ(band.getDisplayed().size(), 8u);
    EXPECT_EQ(shown(band), (std::vector<std::string>{A, B, C, A, B, C, A, B}));
    EXPECT_EQ(band.getFreePictures().size(), 1u);
    for (size_t i = 0; i < band.getDisplayed().size(); ++i) {
        EXPECT_EQ(band.getDisplayed()[i]->getPositionX(), 511.f * (float)i);
        EXPECT_EQ(band.getDisplayed()[i]->getPositionY(), ParallaxLayer::BASE_Y + 40.f);
    }
    EXPECT_EQ(band.getNextX(), 511.f * 8);

    // The hero runs 12 000 pixels: pictures leave at the left and come back at the right,
    // still in file order and side by side.
    float x = 640.f + 350.f;
    run(band, x, 1000, 12.f, [] {});
    const std::vector<std::string> names = shown(band);
    ASSERT_GE(names.size(), 8u);
    for (size_t i = 1; i < names.size(); ++i) {
        const size_t prev = (size_t)(std::find(band.getPictureNames().begin(), band.getPictureNames().begin() + 3,
                                               names[i - 1]) - band.getPictureNames().begin());
        EXPECT_EQ(names[i], band.getPictureNames()[(prev + 1) % 3]) << i;
        EXPECT_EQ(band.getDisplayed()[i]->getPositionX() - band.getDisplayed()[i - 1]->getPositionX(), 511.f);
    }
    // The band still reaches past the right edge of the view and starts left of its left edge.
    EXPECT_GT(band.getDisplayed().back()->getPositionX(), x + 640.f);
    EXPECT_LT(band.getDisplayed().front()->getPositionX(), x - 640.f - 700.f);
}

TEST_F(ParallaxTest, EveryKindKeepsItsPicturesApartWhileScrolling) {
    // Whatever the kind: a picture is either free or shown, never both, never twice; a shown
    // picture only moves with the band; a new one comes only at the right end.
    for (int type = 1; type <= 3; ++type) {
        SCOPED_TRACE(type);
        std::unique_ptr<ParallaxLayer> band;
        const std::vector<std::string> names{A, B, C, A, "parallax/ruins_04.png"};
        if (type == 1) band = std::make_unique<ParallaxLayer>(layer, 0.5f, 0.f, 0.f, names);
        if (type == 2) band = std::make_unique<OrderedParallaxLayer>(layer, 0.5f, 0.f, 0.f, names);
        if (type == 3) band = std::make_unique<PseudoRandomParallaxLayer>(layer, 0.5f, 0.f, 0.f, names);
        band->reset();
        band->init(640.f);
        float x = 990.f;
        std::map<const eng::Sprite*, float> before;
        const eng::Sprite* frontBefore = nullptr;
        int appended = 0;
        run(*band, x, 3000, 10.f, [&] {
            std::vector<const eng::Sprite*> seen(band->getFreePictures().begin(), band->getFreePictures().end());
            for (const eng::Sprite* p : band->getDisplayed())
                if (p) seen.push_back(p);
            std::sort(seen.begin(), seen.end());
            ASSERT_TRUE(std::adjacent_find(seen.begin(), seen.end()) == seen.end()) << "a picture used twice";
            ASSERT_EQ(seen.size(), band->getAllPictures().size());
            const auto& shownNow = band->getDisplayed();
            for (size_t i = 0; i < shownNow.size(); ++i) {
                const eng::Sprite* p = shownNow[i];
                if (!p) continue;
                auto it = before.find(p);
                const bool recycled = p == frontBefore && i + 1 == shownNow.size() && i > 0;
                if (it != before.end() && !recycled) EXPECT_FLOAT_EQ(p->getPositionX(), it->second + 5.f);
                else if (!before.empty()) {
                    EXPECT_EQ(i + 1, shownNow.size()) << "a picture came in elsewhere than the right end";
                    ++appended;
                }
            }
            before.clear();
            for (const eng::Sprite* p : shownNow)
                if (p) before[p] = p->getPositionX();
            frontBefore = shownNow.empty() ? nullptr : shownNow.front();
        });
        EXPECT_GT(appended, 20);
    }
}

TEST_F(ParallaxTest, RandomRunsOpenWithTheFirstPieceAndCloseWithTheLast) {
    // Five names of 512 pixels, built twice: the first and the last picture built are the
    // pieces that open and close a run; the copies in between are middle pieces.
    PseudoRandomParallaxLayer band(layer, 0.f, 0.f, 0.f, {A, B, C, B, "parallax/ruins_04.png"});
    ASSERT_EQ(band.getAllPictures().size(), 10u);
    band.reset();
    EXPECT_EQ(band.getFirstPiece(), band.getAllPictures().front());
    EXPECT_EQ(band.getLastPiece(), band.getAllPictures().back());
    EXPECT_EQ(band.getMiddlePieces().size(), 8u);
    band.init(640.f);
    float x = 990.f;
    int runsOpened = 0, runsClosed = 0, gaps = 0;
    size_t count = band.getDisplayed().size();
    bool firstWasShown = band.isLevelDisplayed(band.getFirstPiece());
    bool lastWasShown = band.isLevelDisplayed(band.getLastPiece());
    run(band, x, 20000, 10.f, [&] {
        const auto& d = band.getDisplayed();
        if (d.size() < count) {  // an entry left and none came: cannot happen with pictures free
            ADD_FAILURE() << "entry lost";
        }
        count = d.size();
        const eng::Sprite* added = d.back();
        if (!added) ++gaps;
        if (added == band.getFirstPiece() && !firstWasShown) {
            ++runsOpened;
            // A run opens only after a gap or the end of the last run.
            const eng::Sprite* before = d.size() > 1 ? d[d.size() - 2] : nullptr;
            EXPECT_TRUE(before == nullptr || before == band.getLastPiece());
        }
        if (added == band.getLastPiece() && !lastWasShown) ++runsClosed;
        // The first piece never shows while it is still shown, nor the last: both are single
        // pictures, so a second showing would move one that is in view.
        firstWasShown = band.isLevelDisplayed(band.getFirstPiece());
        lastWasShown = band.isLevelDisplayed(band.getLastPiece());
    });
    EXPECT_GT(runsOpened, 10);
    EXPECT_GT(runsClosed, 10);
    EXPECT_GT(gaps, 10);

    // Reset parks and hides what was shown (recycled ones are hidden already), gives every middle piece back to the pool and the
    // pieces their roles.
    band.reset();
    for (eng::Sprite* p : band.getAllPictures()) EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(band.getMiddlePieces().size(), 8u);
    EXPECT_EQ(band.getFreePictures().size(), 10u);
    EXPECT_TRUE(band.getDisplayed().empty());
}

TEST_F(ParallaxTest, WithoutAFreePictureTheBandLogsAndStillAdvances) {
    ParallaxLayer band(layer, 1.f, 1.f, 0.f, {A}, "tiny_band.json");
    band.reset();
    band.init(640.f);
    ASSERT_EQ(band.getDisplayed().size(), 8u);
    ASSERT_TRUE(band.getFreePictures().empty());
    const float next = band.getNextX();
    band.displayLevel();
    EXPECT_TRUE(logged("tiny_band.json: no available level"));
    EXPECT_EQ(band.getNextX(), next + 511.f);
    EXPECT_EQ(band.getDisplayed().size(), 8u);
}

TEST_F(ParallaxTest, TheFollowFactorIsTheShareOfTheHerosMovement) {
    // Factor 1: fixed on screen; 0: fixed in the world; 0.5: half his pace. Vertically the
    // band moves by -vy × dt × its factor.
    struct Case {
        float factorX, factorY;
    } cases[] = {{1.f, 0.f}, {0.f, 1.f}, {0.5f, 2.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factorX);
        ParallaxLayer band(layer, c.factorX, c.factorY, 0.f, {A});
        band.reset();
        band.init(640.f);
        float x = 990.f;
        band.update(1.f / 60.f, 20.f, 0.f, x);  // the first update only notes where the hero is
        eng::Sprite* last = band.getDisplayed().back();
        const eng::Vec2 start = last->getPosition();
        run(band, x, 30, 8.f, [] {});  // 240 pixels: nothing recycled yet
        ASSERT_TRUE(band.isDisplayed(last));
        EXPECT_FLOAT_EQ(last->getPositionX() - start.x, 240.f * c.factorX);
        band.update(0.5f, 0.f, 6.f, x);
        EXPECT_FLOAT_EQ(last->getPositionY() - start.y, -3.f * c.factorY);
    }
}

TEST_F(ParallaxTest, ColourReachesEveryPictureAndScrollingAllocatesNothing) {
    PseudoRandomParallaxLayer band(layer, 0.7f, 0.3f, 0.f, {A, B, C});
    band.setColor(eng::Color3B(50, 80, 255));
    for (eng::Sprite* p : band.getAllPictures()) EXPECT_EQ(p->getColor(), eng::Color3B(50, 80, 255));
    band.reset();
    band.init(640.f);
    float x = 990.f;
    worldtest::AllocGate gate;
    run(band, x, 5000, 14.f, [] {});
    band.reset();
    band.init(640.f);
    EXPECT_EQ(gate.count(), 0u);
}

}  // namespace
