// One frame of the engine on the null back-end: scheduled updates, actions,
// visiting and batching a scene of 5000 sprites.
#include <benchmark/benchmark.h>

#include <vector>

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "renderer/TextureCache.h"

using namespace eng;

namespace {

class Spinner : public Sprite {
public:
    static Spinner* create(Texture2D* t) {
        auto* s = new Spinner();
        s->initWithTexture(t);
        return static_cast<Spinner*>(s->autorelease());
    }
    // Only sprites that called scheduleUpdate() turn: at 90 per second, a step of 1/60 s adds 1.5.
    void update(float dt) override { setRotation(getRotation() + 90.f * dt); }
};

void BM_EngineFrame5000Sprites(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->reset();
    // Both sheets get these same opaque white pixels; only their keys differ, giving the batcher
    // two textures to switch between.
    std::vector<unsigned char> px(32 * 32 * 4, 255);
    Texture2D* sheets[2] = {TextureCache::getInstance()->addImage(px.data(), 32, 32, "bench_a"),
                            TextureCache::getInstance()->addImage(px.data(), 32, 32, "bench_b")};
    Scene* scene = Scene::create();
    Node* layer = Node::create();
    scene->addChild(layer);
    const int count = (int)state.range(0);
    for (int i = 0; i < count; ++i) {
        // Runs of 50 sprites share a texture, as tiles of one sheet do.
        Spinner* s = Spinner::create(sheets[(i / 50) % 2]);
        // A grid of 100 columns: 5000 sprites fill 50 rows, the last at x 1287, y 784.
        s->setPosition((float)(i % 100) * 13.f, (float)(i / 100) * 16.f);
        // Every 20th sprite meets both this test and the next, so it spins and fades at once.
        if (i % 4 == 0) s->scheduleUpdate();
        if (i % 10 == 0)
            s->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 100), FadeTo::create(0.5f, 255), nullptr)));
        // Three z values split the texture runs: of sprites 0 to 49, z 0 takes 0, 3, up to 48,
        // which is 17 sprites.
        layer->addChild(s, i % 3);
    }
    d->runWithScene(scene);
    // One untimed frame keeps first-frame work out of the measurement.
    d->mainLoop(1.f / 60.f);

    for (auto _ : state) d->mainLoop(1.f / 60.f);

    state.counters["quads"] = d->getLastFrameStats().quads;
    state.counters["drawCalls"] = d->getLastFrameStats().drawCalls;
    d->reset();
    TextureCache::getInstance()->removeAllTextures();
}

}  // namespace

BENCHMARK(BM_EngineFrame5000Sprites)->Arg(5000)->Unit(benchmark::kMicrosecond);
