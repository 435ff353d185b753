// Frames per second of a 2000-sprite scene from one atlas on the gl back-end
// (run under a display, e.g. `xvfb-run -a build/gl-release/bench/bench_gl_sprites`;
// LIBGL_ALWAYS_SOFTWARE=1 measures Mesa's llvmpipe). Each iteration is one whole
// director frame: update, draw, swap. Counters: fps, draw calls and quads per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "gl/GLWindow.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace eng;

namespace {

void BM_GlSprites2000(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    GLWindow* window = new GLWindow();
    if (!window->open("bench", 1280, 800)) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        window->release();
        return;
    }
    window->setVsync(false);
    window->attachToDirector();
    Director* d = Director::getInstance();
    d->reset();

    // A 64 × 64 atlas of 16 coloured 16 × 16 frames.
    std::vector<unsigned char> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int cell = (y / 16) * 4 + x / 16;
            unsigned char* p = &px[(size_t)(y * 64 + x) * 4];
            p[0] = (unsigned char)(cell * 16);
            p[1] = (unsigned char)(255 - cell * 12);
            p[2] = (unsigned char)((cell * 53) & 255);
            p[3] = 255;
        }
    Texture2D* atlas = TextureCache::getInstance()->addImage(px.data(), 64, 64, "bench_atlas");
    Scene* scene = Scene::create();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 2000; ++i) {
        int cell = i % 16;
        Sprite* s = Sprite::createWithTexture(atlas, Rect((float)(cell % 4) * 16.f, (float)(cell / 4) * 16.f, 16.f, 16.f));
        s->setPosition((float)(i % 50) * 25.6f + 12.f, (float)(i / 50) * 20.f + 10.f);
        s->setScale(1.5f);
        scene->addChild(s);
        sprites.push_back(s);
    }
    d->runWithScene(scene);
    d->mainLoop(1.f / 60.f);

    int frame = 0;
    for (auto _ : state) {
        window->pollEvents();
        // Turn a tenth of the sprites every frame so the vertices change.
        for (int i = frame % 10; i < 2000; i += 10) sprites[(size_t)i]->setRotation((float)(frame * 3 % 360));
        d->mainLoop(1.f / 60.f);
        ++frame;
    }
    const FrameStats& st = d->getLastFrameStats();
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["quads"] = st.quads;

    d->reset();
    TextureCache::getInstance()->removeAllTextures();
    window->end();
    window->release();
}

}  // namespace

BENCHMARK(BM_GlSprites2000)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
