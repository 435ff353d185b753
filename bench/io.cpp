// Start-up and save costs of the io layer: parsing one level chunk (the
// streamer parses every chunk three times at start) and one saved value
// (each is its own synced transaction, paid at game over).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Ref.h"
#include "io/KeyValueStore.h"
#include "io/TMXMap.h"

namespace {

/// A chunk the size the game uses: 60 x 20 cells of 32 px, CSV ground and
/// background layers and a few objects in each group.
std::string makeChunk() {
    const int w = 60, h = 20;
    std::string csv;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            csv += r > 12 ? std::to_string(1 + (c * 7 + r) % 9) : "0";
            csv += (r == h - 1 && c == w - 1) ? "\n" : ",";
        }
    std::string objects;
    for (int i = 0; i < 8; ++i)
        objects += "<object id=\"" + std::to_string(i) + "\" gid=\"" + std::to_string(301 + i) + "\" x=\"" +
                   std::to_string(i * 200) + ".5\" y=\"320\" width=\"32\" height=\"32\"/>";
    return "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" width=\"60\" height=\"20\" tilewidth=\"32\" "
           "tileheight=\"32\"><layer name=\"plain\"><data encoding=\"csv\">" + csv +
           "</data></layer><layer name=\"plain_back\"><data encoding=\"csv\">" + csv +
           "</data></layer><objectgroup name=\"ennemis\">" + objects + "</objectgroup><objectgroup name=\"boxes\">" +
           objects + "</objectgroup><objectgroup name=\"elements\">" + objects + "</objectgroup></map>";
}

void BM_TMXParseChunk(benchmark::State& state) {
    const std::string xml = makeChunk();
    for (auto _ : state) {
        eng::TMXMap* map = eng::TMXMap::createWithXML(xml, "", "bench");
        benchmark::DoNotOptimize(map);
        eng::AutoreleasePool::getInstance().drain();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_TMXParseChunk);

void BM_KeyValueSetString(benchmark::State& state) {
    std::string dir = std::filesystem::temp_directory_path().string() + "/rr_bench_kv_" + std::to_string(::getpid());
    eng::KeyValueStore kv;
    kv.open(dir + "/save.db");
    const std::string value(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) kv.setStringForKey("stats", value);
    kv.close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_KeyValueSetString)->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
