// Runs the host headless with the scripted player and reports, from its run
// summary, the mean and p99 update time of a frame against the physics step's.
// Run from a release build: build/release/bench/bench_headless_autoplay
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

std::string runSummary(int frames, int seed) {
    const std::string cmd = std::string(RR_HOST_BINARY) + " --headless --autoplay --frames " + std::to_string(frames) +
                            " --seed " + std::to_string(seed) + " --save /tmp/rubblerun-bench-save.db 2>/dev/null";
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

void BM_HeadlessAutoplay(benchmark::State& state) {
    const int frames = (int)state.range(0);
    double update = 0, p99 = 0, physics = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::string summary = runSummary(frames, 3);
        rapidjson::Document d;
        if (summary.empty() || d.Parse(summary.c_str()).HasParseError()) {
            state.SkipWithError("the host printed no run summary");
            return;
        }
        update += d["update_ms_mean"].GetDouble();
        p99 += d["update_ms_p99"].GetDouble();
        physics += d["physics_ms_mean"].GetDouble();
        ++runs;
    }
    state.counters["update_ms_mean"] = update / runs;
    state.counters["update_ms_p99"] = p99 / runs;
    state.counters["physics_ms_mean"] = physics / runs;
    state.counters["update_per_physics"] = physics > 0 ? update / physics : 0;
}

}  // namespace

BENCHMARK(BM_HeadlessAutoplay)->Arg(7200)->Iterations(1)->Unit(benchmark::kMillisecond);
