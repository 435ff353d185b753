/*
 * Checks how sprite sheets described by plist files become named frames, and how sprites and
 * buttons use those frames. The tests load sheets by relative path into one shared frame cache,
 * then ask for frames by name and compare rectangle, offset, rotation and original size. Later
 * tests cover failed loads, removal, and the look of a button through a touch. The frame cache,
 * texture cache and search paths outlive a single test, so the fixture empties or restores them
 * around each one.
 */
#include <gmock/gmock.h>

#include "2d/Button.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "EngineFixture.h"
#include "input/EventDispatcher.h"
#include "io/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace eng;

namespace {
// Leaves the test data as the only search path and starts with an empty frame cache, so frame
// counts depend only on what the test itself loads.
class SpriteFrameCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({std::string(RR_TEST_DATA)});
        cache()->removeSpriteFrames();
    }
    void TearDown() override {
        cache()->removeSpriteFrames();
        // Frames refer to textures, so the frames go first and the texture cache is emptied after
        // them.
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance().setSearchPaths(saved_);
        EngineTest::TearDown();
    }
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
    std::vector<std::string> saved_;
};
}  // namespace

TEST_F(SpriteFrameCacheTest, Format2SheetWithRotatedAndBrokenFrames) {
    cache()->addSpriteFramesWithFile("plist/sheet2.plist");
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded("plist/sheet2.plist"));

    SpriteFrame* plain = cache()->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain->getTexture(), nullptr);  // textureFileName relative to the plist
    EXPECT_EQ(plain->getTexture()->getPath(), "plist/sheet.png");
    EXPECT_EQ(plain->getRect(), Rect(2, 4, 16, 8));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_EQ(plain->getOriginalSize(), Size(16, 8));

    SpriteFrame* turned = cache()->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The rectangle keeps the upright size even though the frame is rotated: 20 × 10 fits inside
    // the 24 × 16 original, while 10 × 20 would be too tall. The margins are 2 and 3 units, so the
    // offset (1, -2) stays inside them.
    EXPECT_EQ(turned->getRect(), Rect(30, 2, 20, 10));
    EXPECT_EQ(turned->getOffset(), Vec2(1, -2));
    EXPECT_EQ(turned->getOriginalSize(), Size(24, 16));

    // A frame without a usable rectangle is skipped with a log line.
    EXPECT_EQ(cache()->getSpriteFrameByName("broken.png"), nullptr);
    EXPECT_TRUE(logged("broken.png"));

    Sprite* s = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(s, nullptr);
    // The sprite takes the original 24 × 16 as its size, not the trimmed 20 × 10, so layout does
    // not shift with trimming.
    EXPECT_EQ(s->getContentSize(), Size(24, 16));
    EXPECT_TRUE(s->isTextureRectRotated());
}

TEST_F(SpriteFrameCacheTest, Format3SheetWithTrimAliasesAndRotation) {
    cache()->addSpriteFramesWithFile("plist/sheet3.plist");
    SpriteFrame* trimmed = cache()->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getRect(), Rect(40, 16, 10, 12));
    EXPECT_EQ(trimmed->getOffset(), Vec2(3, -1));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(20, 20));
    // Pointer equality: an alias leads to the same frame object, not to a copy with equal values.
    EXPECT_EQ(cache()->getSpriteFrameByName("alias.png"), trimmed);

    SpriteFrame* rot = cache()->getSpriteFrameByName("rot3.png");
    ASSERT_NE(rot, nullptr);
    EXPECT_TRUE(rot->isRotated());
    EXPECT_EQ(rot->getRect().size, Size(8, 4));
}

TEST_F(SpriteFrameCacheTest, MissingOrBrokenSheetsAndUnknownFramesGiveNullWithALog) {
    cache()->addSpriteFramesWithFile("plist/none.plist");
    cache()->addSpriteFramesWithFile("plist/truncated.plist");
    // A truncated sheet has to add nothing at all; frames kept from before the break would be
    // counted here.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    EXPECT_TRUE(logged("plist/none.plist"));
    EXPECT_TRUE(logged("plist/truncated.plist"));

    logLines.clear();
    EXPECT_EQ(cache()->getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.find("nope.png") != std::string::npos; }),
              1);  // logged once, not every frame
    // This looks the unknown name up once more, after the count, so it cannot affect the count.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingFramesReleasesThem) {
    cache()->addSpriteFramesWithFile("plist/sheet2.plist");
    cache()->addSpriteFramesWithFile("plist/sheet3.plist");
    // Two frames from each sheet: plain and turned, then trimmed and rot3. The skipped broken.png
    // and the alias add nothing to the count.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 4u);
    Sprite* keeps = Sprite::createWithSpriteFrameName("plain.png");
    // Holds the sprite across the removal of its sheet; the release below pairs with it.
    keeps->retain();
    cache()->removeSpriteFramesFromFile("plist/sheet2.plist");
    EXPECT_FALSE(cache()->hasSpriteFrame("plain.png"));
    EXPECT_TRUE(cache()->hasSpriteFrame("trimmed.png"));
    // The sprite keeps its texture alive after its frame is gone.
    ASSERT_NE(keeps->getTexture(), nullptr);
    EXPECT_EQ(keeps->getTexture()->getPixelsWide(), 64);
    keeps->release();
    cache()->removeSpriteFrames();
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, ButtonImagesFromFramesSwitchWithPressAndEnable) {
    Scene* scene = runScene();
    cache()->addSpriteFramesWithFile("plist/sheet2.plist");
    Button* b = Button::create("plain.png", "turned.png", "", TextureResType::PLIST);
    ASSERT_NE(b, nullptr);
    // The size comes from the normal image (16 × 8), not from the larger pressed one (24 × 16).
    EXPECT_EQ(b->getContentSize(), Size(16, 8));
    scene->addChild(b);
    b->setPosition(100, 100);
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    EXPECT_FALSE(b->getRendererClicked()->isVisible());

    EventDispatcher* d = director()->getEventDispatcher();
    d->handleTouchBegin(1, Vec2(100, 100));
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    EXPECT_TRUE(b->getRendererClicked()->isVisible());
    // Hidden while pressed: lifting the finger cancels and the look resets.
    std::vector<Button::TouchEventType> events;
    // Added after the press, so the list holds only what the release causes: one CANCELED and no
    // ENDED.
    b->addTouchEventListener([&](Ref*, Button::TouchEventType t) { events.push_back(t); });
    b->setVisible(false);
    d->handleTouchEnd(1, Vec2(100, 100));
    EXPECT_THAT(events, ::testing::ElementsAre(Button::TouchEventType::CANCELED));
    EXPECT_TRUE(b->getRendererNormal()->isVisible());

    // No disabled image: the normal one stands in.
    b->setVisible(true);
    b->setEnabled(false);
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    EXPECT_FALSE(b->getRendererDisabled()->isVisible());

    // A missing image is logged and leaves an empty button.
    Button* missing = Button::create("nope_btn.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    EXPECT_TRUE(logged("nope_btn.png"));
}
