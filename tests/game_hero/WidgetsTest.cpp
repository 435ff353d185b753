// The small widgets of the screens.
#include "2d/Sprite.h"
#include "HeroFixture.h"
#include "input/EventDispatcher.h"
#include "ui/BlinkingButton.h"
#include "ui/GradientSprite.h"
#include "ui/OnOffButton.h"
#include "ui/ProgressBar.h"

using namespace herotest;

namespace {
// The fixture adds nothing to HeroTest; it names the suite, and the `layer` the tests build on is
// inherited.
class WidgetsTest : public HeroTest {};
}  // namespace

TEST_F(WidgetsTest, GradientSpriteWritesOneColourPerCorner) {
    GradientSprite* g = GradientSprite::create();
    g->setTextureRect(eng::Rect(0.f, 0.f, 100.f, 50.f));
    eng::Quad q = g->computeQuad(eng::AffineTransform::identity());
    // Read before any setter runs, so this pins the starting colour: transparent black.
    EXPECT_EQ(q.bl.color, eng::Color4B(0, 0, 0, 0));
    EXPECT_EQ(q.tr.color, eng::Color4B(0, 0, 0, 0));

    // The four colours all differ, so a setter writing to the wrong corner fails. The 128 on the
    // top left shows that alpha is kept per corner too.
    const eng::Color4B bl(10, 20, 30, 255), br(40, 50, 60, 255), tl(70, 80, 90, 128), tr(100, 110, 120, 255);
    g->setBottomLeftColor(bl);
    g->setBottomRightColor(br);
    g->setTopLeftColor(tl);
    g->setTopRightColor(tr);
    // `q` is a plain value that does not follow the sprite, so it has to be computed again after
    // the setters.
    q = g->computeQuad(eng::AffineTransform::identity());
    EXPECT_EQ(q.bl.color, bl);
    EXPECT_EQ(q.br.color, br);
    EXPECT_EQ(q.tl.color, tl);
    EXPECT_EQ(q.tr.color, tr);
    // The colour checks alone would pass on a mirrored quad; these tie the corner names to real
    // positions, with y growing upwards.
    EXPECT_LT(q.bl.pos.y, q.tl.pos.y);
    EXPECT_LT(q.bl.pos.x, q.br.pos.x);
}

TEST_F(WidgetsTest, OnOffButtonOffChangesTheLookButStillHearsTouches) {
    OnOffButton* b = OnOffButton::create("gui/character_select_1.png", "gui/character_select_2.png", "crosshair.png",
                                         eng::TextureResType::PLIST);
    ASSERT_NE(b, nullptr);
    b->setPosition(eng::Vec2(300.f, 300.f));
    b->setTouchEnabled(true);
    layer->addChild(b);
    std::vector<eng::Button::TouchEventType> heard;
    // The listener refers to the local `heard`, so no touch may reach the button after this test
    // returns.
    b->addTouchEventListener([&](eng::Ref*, eng::Button::TouchEventType t) { heard.push_back(t); });

    b->setEnabled(false);
    EXPECT_FALSE(b->isOn());
    EXPECT_TRUE(b->isEnabled());  // still touchable
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    EXPECT_FALSE(b->getRendererClicked()->isVisible());
    EXPECT_TRUE(b->getRendererDisabled()->isVisible());

    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->handleTouchBegin(1, eng::Vec2(300.f, 300.f));
    d->handleTouchEnd(1, eng::Vec2(300.f, 300.f));
    // An assertion that stops the test, because front() and back() on an empty vector are
    // undefined.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard.front(), eng::Button::TouchEventType::BEGAN);
    EXPECT_EQ(heard.back(), eng::Button::TouchEventType::ENDED);
    EXPECT_TRUE(b->getRendererDisabled()->isVisible());  // the release shows the off look again

    b->setEnabled(true);
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    EXPECT_FALSE(b->getRendererClicked()->isVisible());
    EXPECT_FALSE(b->getRendererDisabled()->isVisible());
}

TEST_F(WidgetsTest, BlinkingButtonShownAgainBlinksFromTheStart) {
    BlinkingButton b("gui/character_select_1.png", "gui/character_select_2.png", layer);
    b.setPosition(eng::Vec2(200.f, 100.f));
    b.setScale(2.f);
    EXPECT_EQ(b.getButton()->getPosition(), eng::Vec2(200.f, 100.f));
    EXPECT_EQ(b.getOverlay()->getPosition(), eng::Vec2(200.f, 100.f));
    EXPECT_FLOAT_EQ(b.getOverlay()->getScale(), 2.f);
    EXPECT_FLOAT_EQ(b.getScale(), 2.f);
    // The scale is 2 here, yet the width is the overlay's unscaled content width; callers must
    // apply the scale themselves.
    EXPECT_FLOAT_EQ(b.getWidth(), b.getOverlay()->getContentSize().width);

    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(0.05f);
    };
    frames(3);  // 0.15 s: half faded out
    // Half of 255 is 127.5 after 0.15 s, so a full fade out takes 0.3 s.
    EXPECT_NEAR(b.getOverlay()->getOpacity(), 128, 3);
    frames(4);  // 0.35 s: fading back in
    const int fadingIn = b.getOverlay()->getOpacity();
    // The overlay must be nearly transparent when hidden, so that the 255 expected later can only
    // come from a restart.
    EXPECT_LT(fadingIn, 60);

    b.setVisible(false);
    EXPECT_FALSE(b.getButton()->isVisible());
    EXPECT_FALSE(b.getOverlay()->isVisible());
    b.setVisible(true);
    EXPECT_TRUE(b.getButton()->isVisible());
    // No frame has run since the button was shown, so setVisible(true) itself must restore full
    // opacity.
    EXPECT_EQ(b.getOverlay()->getOpacity(), 255);
    frames(3);
    EXPECT_NEAR(b.getOverlay()->getOpacity(), 128, 3);  // fading out again, from full
}

TEST_F(WidgetsTest, ProgressBarFillsBetweenItsCaps) {
    ProgressBar bar(layer, "gui/gauge_ammo_", eng::Vec2(1.f, 0.f));
    bar.setPosition(eng::Vec2(100.f, 50.f));
    const float backW = bar.getBack()->getContentSize().width;
    const float leftW = bar.getLeftCap()->getContentSize().width;
    const float rightW = bar.getRightCap()->getContentSize().width;
    const float midW = bar.getMiddle()->getContentSize().width;
    // Drawn widths below are `midW` times the scale, which would say nothing if `midW` were zero.
    ASSERT_GT(midW, 0.f);
    EXPECT_FLOAT_EQ(bar.getFillWidth(), backW - leftW - rightW);
    EXPECT_FLOAT_EQ(bar.getWidth(), backW);
    // With the anchor on the left edge, each sprite's x is where it starts; the position sums
    // below rely on this.
    for (eng::Sprite* s : {bar.getBack(), bar.getLeftCap(), bar.getMiddle(), bar.getRightCap()})
        EXPECT_EQ(s->getAnchorPoint(), eng::Vec2(0.f, 0.5f));

    bar.setPercent(100.f);
    EXPECT_FLOAT_EQ(midW * bar.getMiddle()->getScaleX(), bar.getFillWidth());
    // The left cap sits one point in from the bar's x. For example, with a back of 100 and caps of
    // 10, the fill is 80: the middle runs from 110 to 190 and the right cap starts at 189.
    EXPECT_FLOAT_EQ(bar.getLeftCap()->getPositionX(), 101.f);
    EXPECT_FLOAT_EQ(bar.getMiddle()->getPositionX(), 100.f + leftW);
    // The middle ends where the right cap's room begins; the cap overlaps it by a point.
    EXPECT_FLOAT_EQ(bar.getMiddle()->getPositionX() + bar.getFillWidth(), 100.f + backW - rightW);
    EXPECT_FLOAT_EQ(bar.getRightCap()->getPositionX(), 100.f + backW - rightW - 1.f);
    EXPECT_TRUE(bar.getMiddle()->isVisible());

    bar.setPercent(50.f);
    // Only the middle stretches with the percentage; a fill width of 80 gives 40 here.
    EXPECT_FLOAT_EQ(midW * bar.getMiddle()->getScaleX(), bar.getFillWidth() / 2.f);

    bar.setPercent(0.f);
    EXPECT_TRUE(bar.getBack()->isVisible());
    // The caps have a width of their own, so an empty bar hides them along with the middle and
    // leaves just the back.
    EXPECT_FALSE(bar.getLeftCap()->isVisible());
    EXPECT_FALSE(bar.getMiddle()->isVisible());
    EXPECT_FALSE(bar.getRightCap()->isVisible());

    bar.setPercent(250.f);  // out of range: full
    // The last non-empty value was 50, so full width here cannot be left over from the earlier
    // 100.
    EXPECT_FLOAT_EQ(midW * bar.getMiddle()->getScaleX(), bar.getFillWidth());
    bar.setVisible(false);
    EXPECT_FALSE(bar.getBack()->isVisible());
}
