// Labels, particles, render textures, shader programs and the statistics
// overlay on the null back-end: geometry, counts and life cycles without a GPU.
#include <gtest/gtest.h>

#include <cstdlib>

#include "2d/BMFont.h"
#include "2d/GLProgram.h"
#include "2d/Label.h"
#include "2d/ParticleBatchNode.h"
#include "2d/ParticleSystem.h"
#include "2d/RenderTexture.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/StatsOverlay.h"
#include "app/Director.h"
#include "base/Log.h"
#include "GLTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace eng;

namespace {

// Runs each test on the null back-end with a reset director, the tiny font and white image on
// disk, and log lines collected for logged().
class NullDrawing : public testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->setRenderBackend(nullptr);
        Director::getInstance()->reset();
        assets.writeTinyFont();
        assets.writeWhiteImage();
        // The sink captures this, so TearDown must clear it before the fixture is destroyed; a
        // later log line would otherwise write into a dead vector.
        setLogSink([this](const std::string& l) { logLines.push_back(l); }, true);
    }
    void TearDown() override {
        clearLogSink();
        Director::getInstance()->reset();
    }
    bool logged(const std::string& part) const {
        for (const std::string& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    /// Runs one frame with `scene` as the running scene.
    const FrameStats& frame(float dt = 1.f / 60.f) {
        // The tests that count draw calls mostly run one frame after runWithScene and measure a
        // later one, when the scene is already running.
        Director::getInstance()->mainLoop(dt);
        return Director::getInstance()->getLastFrameStats();
    }

    // Built before SetUp and destroyed after TearDown, so the files outlast the director's final
    // reset.
    gltest::ScratchAssets assets;
    std::vector<std::string> logLines;
};

// The two corners give the extent only for upright, unmirrored quads, which label glyphs are here.
float minX(const Quad& q) { return q.bl.pos.x; }
float maxX(const Quad& q) { return q.tr.pos.x; }

// --- labels -------------------------------------------------------------------------------

TEST_F(NullDrawing, LabelSizeAndGlyphPlacementFollowTheFontMetrics) {
    Label* l = Label::createWithBMFont("tiny.fnt", "AA");
    ASSERT_NE(l, nullptr);
    // Two advances of 6 with a kerning of -1.
    EXPECT_FLOAT_EQ(l->getContentSize().width, 11.f);
    // One line, so the height is the font's lineHeight and not the 6 pixels of the glyph.
    EXPECT_FLOAT_EQ(l->getContentSize().height, 8.f);
    ASSERT_EQ(l->getQuadCount(), 2);
    const Quad& a = l->getLocalQuad(0);
    const Quad& b = l->getLocalQuad(1);
    EXPECT_FLOAT_EQ(minX(a), 1.f);  // xoffset
    // xoffset 1 plus the glyph's width of 4.
    EXPECT_FLOAT_EQ(maxX(a), 5.f);
    EXPECT_FLOAT_EQ(a.tl.pos.y, 7.f);  // line top 8 minus yoffset 1
    // The glyph hangs down from its top: 7 minus its height of 6.
    EXPECT_FLOAT_EQ(a.bl.pos.y, 1.f);
    EXPECT_FLOAT_EQ(minX(b), 6.f);  // pen 6 - 1 kerning + xoffset 1
    // Texture coordinates of the glyph's rectangle, v = 0 at the page top.
    EXPECT_FLOAT_EQ(a.tl.u, 0.f);
    EXPECT_FLOAT_EQ(a.tr.u, 4.f / 16.f);
    EXPECT_FLOAT_EQ(a.tl.v, 0.f);
    // The block covers 6 of the page's 8 rows, so v grows downwards from 0 to 0.75.
    EXPECT_FLOAT_EQ(a.bl.v, 6.f / 8.f);
}

TEST_F(NullDrawing, LabelAlignsLinesWithinTheWidestLine) {
    struct Case {
        TextHAlignment align;
        float secondLineGlyphX;  // "B" sits on line 2, the widest line is "A A" (16 wide)
    } cases[] = {{TextHAlignment::LEFT, 0.f}, {TextHAlignment::CENTER, 6.5f}, {TextHAlignment::RIGHT, 13.f}};
    for (const Case& c : cases) {
        Label* l = Label::createWithBMFont("tiny.fnt", "A A\nB", c.align);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getStringNumLines(), 2);
        EXPECT_FLOAT_EQ(l->getContentSize().width, 16.f);
        EXPECT_FLOAT_EQ(l->getContentSize().height, 16.f);
        // The space advances the pen but has no quad, so index 2 is the 'B' on the second line.
        ASSERT_EQ(l->getQuadCount(), 3);
        const Quad& b = l->getLocalQuad(2);
        EXPECT_FLOAT_EQ(minX(b), c.secondLineGlyphX) << (int)c.align;
        EXPECT_FLOAT_EQ(b.tl.pos.y, 8.f);  // second line's top
    }
}

TEST_F(NullDrawing, LabelWrapsWordsAtTheMaximumLineWidth) {
    // The last argument is the width limit, in the same units as the glyph advances.
    Label* l = Label::createWithBMFont("tiny.fnt", "AA AA AA", TextHAlignment::LEFT, 25);
    ASSERT_NE(l, nullptr);
    // "AA AA" is 11 + 4 + 11 = 26 > 25, so every word gets a line of its own.
    EXPECT_EQ(l->getStringNumLines(), 3);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 11.f);
    // Three words of two glyphs; the spaces at the breaks neither draw nor widen a line.
    EXPECT_EQ(l->getQuadCount(), 6);
}

TEST_F(NullDrawing, LabelSetStringRebuildsOnlyOnChangeAndKeepsBuffers) {
    // Starts with the longest string of the test, so the later ones shrink the label to one glyph,
    // then to none, and grow it again.
    Label* l = Label::createWithBMFont("tiny.fnt", "AAAAAAAAAA", TextHAlignment::RIGHT);
    ASSERT_NE(l, nullptr);
    l->setString("A");
    EXPECT_FLOAT_EQ(l->getContentSize().width, 6.f);
    EXPECT_EQ(l->getQuadCount(), 1);
    l->setString("");
    EXPECT_EQ(l->getQuadCount(), 0);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 0.f);
    l->setString("AB");
    EXPECT_EQ(l->getString(), "AB");
    EXPECT_EQ(l->getQuadCount(), 2);
    // Unknown characters take no room and draw nothing.
    l->setString("A\xE2\x82\xAC");
    // The three bytes after 'A' are one UTF-8 character, U+20AC, which the tiny font lacks. The
    // width stays at the advance of 'A', 6.
    EXPECT_EQ(l->getQuadCount(), 1);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 6.f);
}

TEST_F(NullDrawing, LabelDrawsOneBatchAndIsCounted) {
    Scene* s = Scene::create();
    Label* l = Label::createWithBMFont("tiny.fnt", "AB AB");
    ASSERT_NE(l, nullptr);
    l->setPosition(100.f, 100.f);
    s->addChild(l);
    Director::getInstance()->runWithScene(s);
    frame();
    const FrameStats& st = frame();
    // All glyphs lie on one font page and so share a texture, which lets the whole label go out in
    // one call.
    EXPECT_EQ(st.drawCalls, 1);
    // Four letters; the space adds no quad.
    EXPECT_EQ(st.quads, 4);
}

TEST_F(NullDrawing, BrokenOrMissingFontsGiveNoLabel) {
    EXPECT_EQ(Label::createWithBMFont("missing.fnt", "x"), nullptr);
    // The text has a char line but no common or page line, so there are neither metrics nor a
    // texture to build from.
    assets.write("broken.fnt", "this is not a font\nchar id=65\n");
    EXPECT_EQ(Label::createWithBMFont("broken.fnt", "A"), nullptr);
    EXPECT_TRUE(logged("broken.fnt"));
    // A glyph on a page that was never declared is dropped, not drawn from nothing.
    BMFont f;
    // Parsing works on text alone, so p.png need not exist. 'A' refers to the declared page 0 and
    // 'B' to page 3, and the parse still succeeds as a whole.
    EXPECT_TRUE(f.parse("common lineHeight=10 base=8 scaleW=8 scaleH=8\npage id=0 file=\"p.png\"\n"
                        "char id=65 x=0 y=0 width=2 height=2 xadvance=3 page=0\n"
                        "char id=66 x=0 y=0 width=2 height=2 xadvance=3 page=3\n",
                        "inline"));
    EXPECT_NE(f.glyph('A'), nullptr);
    EXPECT_EQ(f.glyph('B'), nullptr);
}

// --- particles ------------------------------------------------------------------------------

TEST_F(NullDrawing, EmitterReadsTheFileAndDerivesTheEmissionRate) {
    // Arguments are capacity 50, life 2 s and duration -1, which means emitting without end.
    assets.writeEmitter("smoke.plist", 50, 2.f, -1.f);
    ParticleSystem* ps = ParticleSystem::create("smoke.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 25.f);  // maxParticles / particleLifespan
    EXPECT_FLOAT_EQ(ps->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_FLOAT_EQ(ps->getAngle(), 90.f);
    ASSERT_NE(ps->getTexture(), nullptr);
    // A premultiplied texture turns the file's SRC_ALPHA into ONE.
    EXPECT_EQ(ps->getBlendFunc(), BlendFunc::alphaPremultiplied());
    EXPECT_TRUE(ps->isActive());

    for (int i = 0; i < 10; ++i) ps->update(0.1f);  // 1 s at 25 per second
    // Particles live 2 s, so none has died after 1 s and the count equals the number emitted; the
    // margin of 1 absorbs rounding over the ten steps.
    EXPECT_NEAR(ps->getParticleCount(), 25, 1);
    // Ten more seconds reach the steady state: 25 per second × 2 s is 50, exactly the capacity.
    for (int i = 0; i < 100; ++i) ps->update(0.1f);
    EXPECT_LE(ps->getParticleCount(), 50);
    EXPECT_GE(ps->getParticleCount(), 45);  // about a rate × life in flight
    // Straight up at 100 units per second.
    const ParticleSystem::Particle& p = ps->getParticle(0);
    // Angle 90 with no variance and no gravity leaves a constant direction; the cosine of 90
    // degrees is not exactly 0 in floating point, hence the tolerance.
    EXPECT_NEAR(p.dir.x, 0.f, 1e-3);
    EXPECT_NEAR(p.dir.y, 100.f, 1e-3);

    // Lives longer than capacity / rate: the array fills and stays full, never beyond.
    assets.writeEmitter("long.plist", 20, 1.f, -1.f, "<key>emissionRate</key><real>50</real>");
    ParticleSystem* full = ParticleSystem::create("long.plist");
    ASSERT_NE(full, nullptr);
    // The emitter has no parent, so the test holds its own reference while stepping it by hand and
    // gives it back at the end.
    full->retain();
    // In 0.9 s, 45 particles fall due at the explicit rate of 50, and none of them reaches its
    // life of 1 s, so the 20 places fill up.
    for (int i = 0; i < 9; ++i) full->update(0.1f);
    EXPECT_EQ(full->getParticleCount(), 20);
    full->release();
}

TEST_F(NullDrawing, EmitterStopsAfterItsDurationAndCanRemoveItself) {
    assets.writeEmitter("burst.plist", 10, 0.5f, 0.2f);
    Scene* s = Scene::create();
    ParticleSystem* ps = ParticleSystem::create("burst.plist");
    ASSERT_NE(ps, nullptr);
    ps->setAutoRemoveOnFinish(true);
    // Here the running scene drives the emitter through frame(), since removing itself needs a
    // parent to be removed from.
    s->addChild(ps);
    Director::getInstance()->runWithScene(s);
    frame();
    // Steps until the 0.2 s duration has passed; the bound of 12 steps keeps a never-ending
    // emitter from hanging the test.
    for (int i = 0; i < 12 && ps->isActive(); ++i) frame(0.05f);
    EXPECT_FALSE(ps->isActive());
    // Emission is over, but particles born near its end live on for up to 0.5 s, so the node must
    // still be in the scene.
    EXPECT_GT(ps->getParticleCount(), 0);
    EXPECT_EQ(s->getChildrenCount(), 1u);
    // Twenty steps of 0.05 s make 1 s, twice the particle life.
    for (int i = 0; i < 20; ++i) frame(0.05f);  // the last lives (0.5 s) run out
    EXPECT_EQ(s->getChildrenCount(), 0u);
}

TEST_F(NullDrawing, StopAndResetControlEmission) {
    assets.writeEmitter("e.plist", 20, 1.f, -1.f);
    ParticleSystem* ps = ParticleSystem::create("e.plist");
    ASSERT_NE(ps, nullptr);
    ps->retain();
    ps->update(0.5f);
    int live = ps->getParticleCount();
    EXPECT_GT(live, 0);
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    ps->update(0.1f);
    EXPECT_LE(ps->getParticleCount(), live);  // no new ones
    // A step of 2 s outlasts the 1 s life of each particle, and a stopped emitter adds no
    // replacements.
    ps->update(2.f);
    EXPECT_EQ(ps->getParticleCount(), 0);
    // Resetting makes a stopped emitter active again, so the next half second must produce
    // particles.
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    ps->update(0.5f);
    EXPECT_GT(ps->getParticleCount(), 0);
    ps->release();
}

TEST_F(NullDrawing, FreeParticlesStayWhereTheyWereEmitted) {
    ParticleSystem* ps = ParticleSystem::createWithTotalParticles(8);
    ASSERT_NE(ps, nullptr);
    ps->retain();
    ps->setEmissionRate(100.f);
    ps->setLife(10.f);
    // With no speed of its own, a particle could only shift by being dragged along with the
    // emitter.
    ps->setSpeed(0.f);
    ps->setPosition(50.f, 60.f);
    // At 100 per second one particle falls due every 0.01 s, so 0.015 s covers one interval but
    // not two.
    ps->update(0.015f);  // one particle
    ASSERT_EQ(ps->getParticleCount(), 1);
    ps->setPosition(500.f, 600.f);
    // Stopped before the next update, so no particle is born at the new place and index 0 is still
    // the first one.
    ps->stopSystem();
    ps->update(0.1f);
    const ParticleSystem::Particle& p = ps->getParticle(0);
    // A particle's place is the emitter's position at its birth plus its own offset; the sum must
    // stay at 50, not follow the emitter to 500.
    EXPECT_FLOAT_EQ(p.startPos.x + p.pos.x, 50.f);
    EXPECT_FLOAT_EQ(p.startPos.y + p.pos.y, 60.f);
    ps->release();
}

TEST_F(NullDrawing, ParticlesLeaveTheGameRandomSequenceAlone) {
    // The variances give the emitter random values to draw for each particle; without them the
    // test would prove little.
    assets.writeEmitter("r.plist", 100, 1.f, -1.f, "<key>angleVariance</key><real>180</real>"
                                                   "<key>sourcePositionVariancex</key><real>30</real>");
    srand48(1234);
    long expected[5];
    for (long& v : expected) v = lrand48();
    // Seeding again rewinds the sequence to its start. Had the emitter called lrand48 or a
    // relative sharing its state, the values compared below would be shifted.
    srand48(1234);
    ParticleSystem* ps = ParticleSystem::create("r.plist");
    ASSERT_NE(ps, nullptr);
    ps->retain();
    for (int i = 0; i < 30; ++i) ps->update(1.f / 30.f);
    // Makes sure that particles really were emitted, and so random values needed, before the
    // sequence is compared.
    EXPECT_GT(ps->getParticleCount(), 10);
    for (long v : expected) EXPECT_EQ(lrand48(), v);
    ps->release();
}

TEST_F(NullDrawing, TheSmokeEmitterOfTheTestDataLoads) {
    // This path lasts no longer than the fixture, whose ScratchAssets puts the saved search paths
    // back.
    FileUtils::getInstance().addSearchPath(std::string(RR_TEST_DATA) + "/gl/");
    ParticleSystem* ps = ParticleSystem::create("smoke.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getTotalParticles(), 24);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 30.f);
    EXPECT_EQ(ps->getPositionType(), ParticleSystem::PositionType::FREE);
    EXPECT_EQ(ps->getTexture(), nullptr);  // the game gives it a sprite frame by code
}

TEST_F(NullDrawing, UnusableEmitterFilesAreRefused) {
    EXPECT_EQ(ParticleSystem::create("nope.plist"), nullptr);
    // The XML breaks off inside the dictionary, so it is malformed and not just short of keys.
    assets.write("garbage.plist", "<plist><dict><key>maxParticles</key>");
    EXPECT_EQ(ParticleSystem::create("garbage.plist"), nullptr);
    // Well-formed, but a million particles is more than an emitter accepts.
    assets.writeEmitter("huge.plist", 1000000, 1.f, -1.f);
    EXPECT_EQ(ParticleSystem::create("huge.plist"), nullptr);
    // A missing texture or embedded image data still gives an emitter, with a log line.
    assets.writeEmitter("embedded.plist", 5, 1.f, -1.f,
                        "<key>textureImageData</key><string>H4sIAAAAAAAAA</string>", "not_here.png");
    ParticleSystem* ps = ParticleSystem::create("embedded.plist");
    EXPECT_NE(ps, nullptr);
    EXPECT_TRUE(logged("textureImageData"));
}

TEST_F(NullDrawing, BatchNodeDrawsManyEmittersInOneCall) {
    assets.writeEmitter("b.plist", 30, 1.f, -1.f);
    // This is the image the emitter file names. The cache hands out one texture per image, and the
    // batch takes only emitters that share its own.
    Texture2D* tex = TextureCache::getInstance()->addImage("white.png");
    ASSERT_NE(tex, nullptr);
    Scene* s = Scene::create();
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(tex);
    ASSERT_NE(batch, nullptr);
    s->addChild(batch);
    for (int i = 0; i < 5; ++i) {
        ParticleSystem* ps = ParticleSystem::create("b.plist");
        ASSERT_NE(ps, nullptr);
        ps->setPosition(100.f + 100.f * i, 300.f);
        batch->addChild(ps);
    }
    ParticleSystem* other = ParticleSystem::createWithTotalParticles(5);
    batch->addChild(other);  // another texture: refused
    EXPECT_EQ(batch->getChildrenCount(), 5u);
    Director::getInstance()->runWithScene(s);
    frame();
    // Half a second at 30 per second gives about 15 particles in each emitter, comfortably above
    // the 10 each that the quad check asks for.
    for (int i = 0; i < 10; ++i) frame(0.05f);
    const FrameStats& st = Director::getInstance()->getLastFrameStats();
    EXPECT_EQ(st.drawCalls, 1);
    EXPECT_GT(st.quads, 5 * 10);
}

// --- programs, render textures, statistics ------------------------------------------------

TEST_F(NullDrawing, ShaderProgramKeepsUniformsWithoutAGpu) {
    // The built-in sources are written out as files so that the program is created through the
    // file loader.
    assets.write("s.vsh", GLProgram::defaultVertexSource());
    assets.write("s.fsh", GLProgram::defaultFragmentSource());
    GLProgram* p = GLProgram::createWithFilenames("s.vsh", "s.fsh");
    ASSERT_NE(p, nullptr);
    p->setUniformVec2("iResolution", Vec2(1280.f, 800.f));
    p->setUniformFloat("random", 7.f);
    p->setUniformFloat("iGlobalTime", 3.f);
    p->setUniformFloat("random", 4.f);
    // Four calls but three names: setting "random" again replaces its value instead of adding an
    // entry.
    EXPECT_EQ(p->getUniforms().size(), 3u);
    EXPECT_FLOAT_EQ(p->getUniformFloat("random"), 4.f);
    const GLProgram::Uniform* res = p->getUniform("iResolution");
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->components, 2);
    EXPECT_FLOAT_EQ(res->value[1], 800.f);
    // Without a GPU nothing is compiled, so the handle stays 0 while the uniforms can still be
    // read back.
    EXPECT_EQ(p->getHandle(), 0u);
    EXPECT_EQ(GLProgram::createWithFilenames("s.vsh", "missing.fsh"), nullptr);
}

TEST_F(NullDrawing, RenderTextureRoutesItsChildrenAndShowsItsSprite) {
    // A size with a zero side is refused with null.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    Scene* s = Scene::create();
    RenderTexture* rt = RenderTexture::create(128, 64);
    ASSERT_NE(rt, nullptr);
    ASSERT_NE(rt->getSprite(), nullptr);
    // OpenGL fills a render target from the bottom row up, while images here have v = 0 at the
    // top, so the sprite is flipped to show the picture upright.
    EXPECT_TRUE(rt->getSprite()->isFlippedY());
    EXPECT_EQ(rt->getSprite()->getTexture(), rt->getTexture());
    EXPECT_EQ(rt->getTexture()->getPixelsWide(), 128);
    EXPECT_EQ(rt->getContentSize(), Size(128.f, 64.f));
    Texture2D* tex = TextureCache::getInstance()->addImage("white.png");
    Sprite* inside = Sprite::createWithTexture(tex);
    rt->addChild(inside);
    // Has the node draw its children into the texture as part of each frame, with no explicit
    // begin and end by the caller.
    rt->setAutoDraw(true);
    s->addChild(rt);
    Director::getInstance()->runWithScene(s);
    frame();
    const FrameStats& st = frame();
    // The child into the texture, then the texture's sprite on screen: two batches.
    EXPECT_EQ(st.drawCalls, 2);
    EXPECT_EQ(st.quads, 2);
    std::vector<unsigned char> px;
    // The null back-end renders no pixels, so the read has to report failure.
    EXPECT_FALSE(rt->readPixels(px));
}

TEST_F(NullDrawing, StatsOverlayWritesTheFiguresWithItsOwnFont) {
    StatsOverlay& o = StatsOverlay::getInstance();
    FrameStats st;
    st.drawCalls = 3;
    st.quads = 2000;
    // The figures are rounded for display: 59.94 shows as 59.9 with one decimal, the update time
    // keeps two.
    o.setValues(59.94f, st, 1.25f);
    EXPECT_STREQ(o.getText(), "FPS 59.9\nDRAW 3\nQUADS 2000\nUPDATE 1.25 MS");
    for (const char* c = o.getText(); *c; ++c) {
        if (*c != '\n') {
            EXPECT_TRUE(StatsOverlay::hasGlyph(*c)) << *c;
        }
    }
    o.buildQuads(Size(1280.f, 720.f));
    int visible = 0;
    // A space counts as a known character above but gets no quad, so it is left out here together
    // with the line breaks.
    for (const char* c = o.getText(); *c; ++c) visible += (*c != '\n' && *c != ' ');
    EXPECT_EQ((int)o.getGlyphQuads().size(), visible);
    // Top-left corner, inside the screen.
    EXPECT_FLOAT_EQ(o.getBackdrop().tl.pos.x, 0.f);
    EXPECT_FLOAT_EQ(o.getBackdrop().tl.pos.y, 720.f);
    for (const Quad& q : o.getGlyphQuads()) {
        EXPECT_GE(q.bl.pos.x, 0.f);
        EXPECT_LE(q.tr.pos.y, 720.f);
        // With y pointing up from the bottom, this keeps all the text within the top 120 units of
        // the screen.
        EXPECT_GT(q.bl.pos.y, 600.f);
    }
    EXPECT_NE(o.getFontTexture(), nullptr);
}

TEST_F(NullDrawing, TwoThousandSpritesOfOneAtlasAreOneDrawCall) {
    Texture2D* atlas = TextureCache::getInstance()->addImage("white.png");
    ASSERT_NE(atlas, nullptr);
    Scene* s = Scene::create();
    for (int i = 0; i < 2000; ++i) {
        // Alternates between two 2 × 2 parts of the image, as different frames of an atlas would;
        // the texture is the same, so the batch need not break.
        Sprite* sp = Sprite::createWithTexture(atlas, Rect((float)(i % 2) * 2.f, 0.f, 2.f, 2.f));
        // Lays the sprites out in 40 columns and 50 rows. The last one is centred at (1264, 696),
        // so the grid spreads over the screen instead of piling up in one spot.
        sp->setPosition((float)(i % 40) * 32.f + 16.f, (float)(i / 40) * 14.f + 10.f);
        s->addChild(sp);
    }
    Director::getInstance()->runWithScene(s);
    frame();
    const FrameStats& st = frame();
    EXPECT_EQ(st.drawCalls, 1);
    EXPECT_EQ(st.quads, 2000);
}

}  // namespace
