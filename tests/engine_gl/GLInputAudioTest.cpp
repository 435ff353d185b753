// The window's event pump (SDL events to engine touches, keys and life-cycle
// hooks) and the SDL_mixer sound back-end.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>

#include "2d/GLProgram.h"
#include "2d/RenderTexture.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "GLTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "app/Application.h"
#include "app/Director.h"
#include "gl/GLWindow.h"
#include "gl/SdlAudioBackend.h"
#include "GLDisplay.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"

using namespace eng;

namespace {

// Counts the trips to the background and back. A test only constructs one and never hands it to
// the window, so constructing it has to be enough for the window's events to reach it.
class CountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

// One touch as one callback saw it, copied by value so that it can be compared after the touch has
// moved on. A callback with several touches adds one record for each.
struct TouchRecord {
    char phase;  // 'b'egan, 'm'oved, 'e'nded, 'c'ancelled
    int id;
    Vec2 location, start;
};

// Opens a real window, runs a scene whose listeners write down what arrives, and feeds hand-made
// SDL events straight into handleEvent. No input device or SDL queue takes part, and the records
// can be checked as soon as the call returns.
class GLInput : public testing::Test {
protected:
    void SetUp() override {
        gltest::pauseLeakChecks();
        // Set before the first possible skip: TearDown runs after a skipped SetUp too, and has to
        // undo the pause.
        paused = true;
        std::string why;
        if (!gltest::ensureDisplay(why)) GTEST_SKIP() << "no display for the window tests: " << why;
        window = new GLWindow();
        if (!window->open("input test", 320, 200, true)) {
            window->release();
            // Null tells TearDown that there is no window left to close.
            window = nullptr;
            GTEST_SKIP() << "the window cannot open under this display";
        }
        window->attachToDirector();
        Director* d = Director::getInstance();
        d->reset();
        d->setFrameSize(320.f, 200.f);  // 16:10, so 1280 × 800 design units
        Scene* scene = Scene::create();
        auto* touches = EventListenerTouchAllAtOnce::create();
        // Makes one callback per phase, each tagging its records with its letter. The callbacks
        // capture the fixture, so they may be called only while it lives.
        auto rec = [this](char phase) {
            return [this, phase](const std::vector<Touch*>& ts, Event*) {
                for (Touch* t : ts) records.push_back({phase, t->getId(), t->getLocation(), t->getStartLocation()});
            };
        };
        touches->onTouchesBegan = rec('b');
        touches->onTouchesMoved = rec('m');
        touches->onTouchesEnded = rec('e');
        touches->onTouchesCancelled = rec('c');
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { pressed.push_back(k); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { released.push_back(k); };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        d->runWithScene(scene);
        d->mainLoop(1.f / 60.f);
    }
    void TearDown() override {
        if (window) {
            // The director lets go of its state while the window is still open; the window closes
            // after that.
            Director::getInstance()->reset();
            window->end();
            window->release();
        }
        if (paused) gltest::resumeLeakChecks();
    }
    void mouse(Uint32 type, int x, int y) {
        // Zeroed, so the button state fields say nothing. A press is known by its event type, and
        // a motion counts as a drag only because a button-down came before it.
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            // Zero differs from SDL_TOUCH_MOUSEID, which marks mouse events that SDL derives from
            // touches.
            e.motion.which = 0;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = 0;
        }
        window->handleEvent(e);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        // Carries the real window's id, as an event from SDL would.
        e.window.windowID = SDL_GetWindowID(window->getSdlWindow());
        window->handleEvent(e);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        // Only the key code is filled in; the scan code and the repeat flag stay zero, so the
        // mapping has to go by the key code.
        e.key.keysym.sym = k;
        window->handleEvent(e);
    }

    GLWindow* window = nullptr;
    bool paused = false;
    std::vector<TouchRecord> records;
    std::vector<KeyCode> pressed, released;
};

TEST_F(GLInput, TheMouseIsOneFingerInDesignUnitsWithYUp) {
    mouse(SDL_MOUSEMOTION, 10, 10);  // no button: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 80, 50);
    mouse(SDL_MOUSEMOTION, 160, 100);
    mouse(SDL_MOUSEBUTTONUP, 240, 150);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].phase, 'b');
    EXPECT_EQ(records[0].id, 0);
    // 1280 / 320 gives 4 design units per pixel. SDL counts y downwards from the top, so pixel
    // (80, 50) becomes (80 × 4, 800 - 50 × 4) = (320, 600).
    EXPECT_FLOAT_EQ(records[0].location.x, 320.f);
    EXPECT_FLOAT_EQ(records[0].location.y, 600.f);
    EXPECT_EQ(records[1].phase, 'm');
    EXPECT_FLOAT_EQ(records[1].location.x, 640.f);
    EXPECT_FLOAT_EQ(records[1].location.y, 400.f);
    EXPECT_EQ(records[2].phase, 'e');
    EXPECT_FLOAT_EQ(records[2].location.y, 200.f);
    EXPECT_FLOAT_EQ(records[2].start.x, 320.f);  // the start location travels with the touch
    EXPECT_FLOAT_EQ(records[2].start.y, 600.f);
}

TEST_F(GLInput, TouchScreenFingersAreSeparateTouches) {
    // SDL gives finger positions as fractions of the window from its top left, so (0.5, 0.25)
    // becomes (0.5 × 1280, 0.75 × 800) = (640, 600).
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        window->handleEvent(e);
    };
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 91, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 91, 1.f, 1.f);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_NE(records[0].id, records[1].id);
    EXPECT_NE(records[0].id, 0);  // 0 is the mouse's
    EXPECT_FLOAT_EQ(records[0].location.x, 640.f);
    EXPECT_FLOAT_EQ(records[0].location.y, 600.f);
    EXPECT_EQ(records[2].phase, 'e');
    EXPECT_EQ(records[2].id, records[0].id);
    // The second finger keeps its id after the first one has lifted.
    EXPECT_EQ(records[3].id, records[1].id);
    EXPECT_FLOAT_EQ(records[3].location.y, 0.f);
}

TEST_F(GLInput, KeysFocusAndCloseReachTheGame) {
    key(SDL_KEYDOWN, SDLK_LSHIFT);
    key(SDL_KEYUP, SDLK_LSHIFT);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_d);
    key(SDL_KEYUP, SDLK_SPACE);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], KeyCode::SHIFT_LEFT);
    // Four releases against one press: a key-up is passed on even when no key-down came before it.
    ASSERT_EQ(released.size(), 4u);
    EXPECT_EQ(released[1], KeyCode::BACK);
    EXPECT_EQ(released[2], KeyCode::D);
    EXPECT_EQ(released[3], KeyCode::SPACE);

    CountingApp app;
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // already in front: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 80, 50);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // a touch held down is cancelled, not left hanging
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].phase, 'c');
    EXPECT_EQ(records[1].id, 0);
    mouse(SDL_MOUSEBUTTONUP, 80, 50);  // its release later is no second end
    EXPECT_EQ(records.size(), 2u);
    // A second loss in a row. Together with the early gain above it would push the counters to 2
    // if repeated events were not ignored.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);

    EXPECT_TRUE(window->isOpen());
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(window->isOpen());
    // After the close event pollEvents returns false, which a main loop can use as its signal to
    // stop.
    EXPECT_FALSE(window->pollEvents());
}

TEST_F(GLInput, FrameDeltaIsCappedSoAStallCannotLaunchBodies) {
    // Sets the starting time; its own result does not matter.
    window->frameDelta();
    SDL_Delay(120);
    EXPECT_FLOAT_EQ(window->frameDelta(), GLWindow::kMaxFrameDelta);
    // Measured from the call just before, so the part of the stall that was cut off is not carried
    // into the next frame.
    float quick = window->frameDelta();
    EXPECT_GE(quick, 0.f);
    EXPECT_LT(quick, GLWindow::kMaxFrameDelta);
}

// Programs, render targets and file textures made under one window still draw right
// under the next one (a new GL context: every handle of the old one is stale).
TEST_F(GLInput, ASecondWindowRebuildsWhatTheFirstOneMade) {
    gltest::ScratchAssets assets;
    std::vector<unsigned char> red(4 * 4 * 4, 0);
    // Sets the first and fourth byte of each pixel, which makes all 16 pixels opaque red.
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    assets.writeImage("red.png", red, 4, 4);
    Texture2D* tex = TextureCache::getInstance()->addImage("red.png");
    ASSERT_NE(tex, nullptr);
    GLProgram* prog = GLProgram::createWithByteArrays(
        GLProgram::defaultVertexSource(),
        "#ifdef GL_ES\nprecision mediump float;\n#endif\nuniform sampler2D u_texture;\nuniform float random;\n"
        "varying vec4 v_color;\nvarying vec2 v_texCoord;\n"
        "void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color + vec4(0.0, random, 0.0, 0.0); }\n",
        "green");
    ASSERT_NE(prog, nullptr);
    prog->retain();
    // Set once only. The second window has to get the value again from the program object, or the
    // green would be missing there.
    prog->setUniformFloat("random", 1.f);
    RenderTexture* rt = RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    rt->retain();
    Sprite* s = Sprite::createWithTexture(tex);
    // 4 × 4 scaled by 2 and centred at (4, 4) covers the whole 8 × 8 target, so none of the blue
    // clear colour should remain.
    s->setScale(2.f);
    s->setPosition(4.f, 4.f);
    s->setGLProgram(prog);
    s->retain();

    // Draws the sprite into the render texture within one frame and reads it back. It returns a
    // value, so it uses EXPECT: the ASSERT macros work only in functions returning void.
    auto draw = [&]() -> std::vector<unsigned char> {
        Renderer& r = *Director::getInstance()->getRenderer();
        r.beginFrame(Size(1280.f, 800.f));
        rt->beginWithClear(r, 0.f, 0.f, 1.f, 1.f);
        rt->visitInto(r, s);
        rt->end(r);
        r.endFrame();
        std::vector<unsigned char> px;
        EXPECT_TRUE(rt->readPixels(px));
        return px;
    };
    std::vector<unsigned char> first = draw();
    ASSERT_EQ(first.size(), 8u * 8u * 4u);
    // Row 4, column 4, four bytes per pixel: the index starts at (4 × 8 + 4) × 4 = 144.
    EXPECT_EQ(first[(4 * 8 + 4) * 4 + 0], 255);  // red texture plus the shader's green
    EXPECT_EQ(first[(4 * 8 + 4) * 4 + 1], 255);

    // The window object stays alive here. TearDown calls end() on it again and then releases it,
    // so end() has to accept a second call.
    window->end();
    GLWindow* second = new GLWindow();
    ASSERT_TRUE(second->open("second", 320, 200, true));
    second->attachToDirector();
    std::vector<unsigned char> again = draw();
    EXPECT_EQ(again, first);

    // Everything made for drawing goes before the second window ends, while its GL context still
    // exists.
    s->release();
    rt->release();
    prog->release();
    Director::getInstance()->reset();
    TextureCache::getInstance()->removeAllTextures();
    second->end();
    second->release();
}

TEST(GLWindowNoDisplay, OpenFailsWithOneClearLine) {
    // The threadsafe style starts the test program afresh for the child process. The changed
    // environment stays in that child and does not reach the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The x11 driver without a DISPLAY has nothing to connect to. Exit code 0 means that open()
    // returned false, and the message has to appear on stderr.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            GLWindow* w = new GLWindow();
            bool opened = w->open("nowhere", 640, 400);
            w->release();
            std::exit(opened ? 1 : 0);
        },
        testing::ExitedWithCode(0), "no display: cannot open a window \\(run under xvfb-run -a or on a desktop\\)");
}

// --- sound ------------------------------------------------------------------------------

std::string writeWav(const std::string& name) {
    // Writes a tenth of a second of 8-bit mono PCM: 800 samples at 8000 per second. The numbers go
    // out in the host's byte order, which has to be little-endian for a RIFF file.
    std::string path = testing::TempDir() + name;
    const int rate = 8000, samples = 800;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own 8-byte header: 36 bytes of remaining headers plus 800
    // samples.
    f.write("RIFF", 4); u32(36 + samples); f.write("WAVE", 4);
    f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate); u16(1); u16(8);
    f.write("data", 4); u32(samples);
    // A square wave around the 8-bit midpoint of 128: eight samples at 56, then eight at 200. A
    // period of 16 samples at 8000 Hz is a 500 Hz tone.
    for (int i = 0; i < samples; ++i) f.put((char)((i / 8) % 2 ? 200 : 56));
    return path;
}

TEST(SdlAudio, PlaysThroughTheDummyDriverAndFailsSoftly) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<SdlAudioBackend> audio = SdlAudioBackend::create();
    if (!audio) GTEST_SKIP() << "SDL has no dummy audio driver here";
    std::string wav = writeWav("rr_gl_beep.wav");
    EXPECT_TRUE(audio->preloadEffect(wav));
    EXPECT_TRUE(audio->playEffect(1, wav, true, 1.f, -0.5f, 0.8f));
    EXPECT_TRUE(audio->playEffect(2, wav, false, 1.f, 1.f, 1.f));
    audio->setEffectsVolume(0.5f);
    audio->stopEffect(1);
    audio->stopEffect(12345);  // never played: nothing
    // A missing file is reported by the return value, and the back-end goes on working, as the
    // music calls below show.
    EXPECT_FALSE(audio->playEffect(3, testing::TempDir() + "missing.wav", false, 1.f, 0.f, 1.f));
    EXPECT_FALSE(audio->preloadBackgroundMusic(testing::TempDir() + "missing.ogg"));
    EXPECT_TRUE(audio->playBackgroundMusic(wav, true));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseAll();
    audio->resumeAll();
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->unloadEffect(wav);  // while effect 2 may still sound
    // Destroyed without stopping effect 2 first; the file is deleted only after the back-end is
    // gone.
    audio.reset();
    std::remove(wav.c_str());
}

TEST(SdlAudio, NoDeviceMeansNoBackEnd) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::unique_ptr<SdlAudioBackend> audio = SdlAudioBackend::create();
    EXPECT_EQ(audio, nullptr);
    // The environment belongs to the whole process, so a usable driver is put back for whatever
    // runs next.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
