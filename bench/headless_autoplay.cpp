// Runs the host headless with the scripted player on seeds 1, 2 and 3 and reports,
// for each, from its run summary: the mean and p99 update time of a frame of play
// against the physics step's, and their ratio (the frame's cost beyond physics),
// plus the title's frames and the start-up time.
// Run from a release build: build/release/bench/bench_headless_autoplay
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

std::string runSummary(int frames, int seed) {
    const std::string save = "/tmp/rubblerun-bench-save-" + std::to_string(seed) + ".db";
    std::remove(save.c_str());  // every run starts from a fresh save, as a first launch does
    const std::string cmd = std::string(RR_HOST_BINARY) + " --headless --autoplay --frames " + std::to_string(frames) +
                            " --seed " + std::to_string(seed) + " --save " + save + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    std::string summary;
    std::array<char, 8192> buf;
    while (fgets(buf.data(), (int)buf.size(), p)) {
        std::string line = buf.data();
        if (line.rfind("{\"frames\"", 0) == 0) summary = line;
    }
    pclose(p);
    return summary;
}

double number(const rapidjson::Document& d, const char* key) {
    return d.HasMember(key) && d[key].IsNumber() ? d[key].GetDouble() : 0.0;
}

void BM_HeadlessAutoplay(benchmark::State& state) {
    const int seed = (int)state.range(0);
    const int frames = (int)state.range(1);
    double update = 0, p99 = 0, physics = 0, title = 0, titlePhysics = 0, startup = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::string summary = runSummary(frames, seed);
        rapidjson::Document d;
        if (summary.empty() || d.Parse(summary.c_str()).HasParseError()) {
            state.SkipWithError("the host printed no run summary");
            return;
        }
        update += number(d, "update_ms_mean");
        p99 += number(d, "update_ms_p99");
        physics += number(d, "physics_ms_mean");
        title += number(d, "title_update_ms_mean");
        titlePhysics += number(d, "title_physics_ms_mean");
        startup += number(d, "startup_ms");
        ++runs;
    }
    state.counters["update_ms_mean"] = update / runs;
    state.counters["update_ms_p99"] = p99 / runs;
    state.counters["physics_ms_mean"] = physics / runs;
    state.counters["update_per_physics"] = physics > 0 ? update / physics : 0;
    state.counters["title_update_ms_mean"] = title / runs;
    state.counters["title_update_per_physics"] = titlePhysics > 0 ? title / titlePhysics : 0;
    state.counters["startup_ms"] = startup / runs;
}

}  // namespace

// Seeds 1 to 3, two minutes of frames each; three runs of each, averaged.
BENCHMARK(BM_HeadlessAutoplay)
    ->ArgNames({"seed", "frames"})
    ->Args({1, 7200})
    ->Args({2, 7200})
    ->Args({3, 7200})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
