// Times the scene in its real window with the real textures (assets/):
//   FrameWork   step, five passes and glFinish, with the wait switched off
//   Restart     destroy, build, eight decodes and uploads, glFinish
//   Presented   time between buffer swaps of the real loop's frames
// Each reports its median and 99th percentile in milliseconds as counters.
#include "app/render_window.h"
#include "platform/platform.h"
#include "scene/frame_renderer.h"
#include "scene/physics_world.h"
#include "scene/scene_init.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    const size_t index = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[index];
}

void Report(benchmark::State& state, const std::vector<double>& samples)
{
    state.counters["median_ms"] = Percentile(samples, 0.5);
    state.counters["p99_ms"] = Percentile(samples, 0.99);
    state.counters["min_ms"] = Percentile(samples, 0.0);
    state.counters["max_ms"] = Percentile(samples, 1.0);
}

// A clock that has always moved on by a second: the frame wait ends at once.
uint32_t ticksLeap = 0;
uint32_t LeapingTicks() { return ticksLeap += 1000u; }

void RestartScene()
{
    DestroyPhysicsWorld();
    glLoadIdentity();
    InitScene();
}

void BM_FrameWork(benchmark::State& state)
{
    platformOps.GetTicks = LeapingTicks;
    RestartScene();
    std::vector<double> samples;
    int frame = 0;
    for (auto _ : state) {
        // A new throw every 3 s of scene time: falling, bouncing and resting frames.
        if (++frame % 135 == 0)
            RestartScene();
        const Clock::time_point start = Clock::now();
        // RenderFrame ends its drawing with glFinish before the wait.
        RenderFrame();
        const double ms = Milliseconds(start, Clock::now());
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    platformOps.GetTicks = nativePlatformOps.GetTicks;
    Report(state, samples);
}
BENCHMARK(BM_FrameWork)->Iterations(1350)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Restart(benchmark::State& state)
{
    std::vector<double> samples;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        DestroyPhysicsWorld();
        glLoadIdentity();
        InitScene();
        glFinish();
        const double ms = Milliseconds(start, Clock::now());
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    Report(state, samples);
}
BENCHMARK(BM_Restart)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// The main loop's idle branch: a frame, then the swap that presents it.
void BM_Presented(benchmark::State& state)
{
    RestartScene();
    std::vector<double> samples;
    Clock::time_point last = Clock::now();
    uint32_t lastTicks = platformOps.GetTicks();
    uint32_t fewestTicks = 0xFFFFFFFFu;
    bool first = true;
    for (auto _ : state) {
        RenderFrame();
        platformOps.SwapBuffers(windowDC);
        const Clock::time_point now = Clock::now();
        const uint32_t ticks = platformOps.GetTicks();
        if (!first) {
            samples.push_back(Milliseconds(last, now));
            fewestTicks = std::min(fewestTicks, ticks - lastTicks);
        }
        state.SetIterationTime(Milliseconds(last, now) / 1000.0);
        first = false;
        last = now;
        lastTicks = ticks;
    }
    Report(state, samples);
    state.counters["min_ticks"] = fewestTicks;
}
BENCHMARK(BM_Presented)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (chdir(MURVO_ASSETS_DIR) != 0 || !OpenRenderWindow("bench_scene", 800, 600, 16)) {
        std::fprintf(stderr, "bench_scene: no window (run it under tests/with_display.sh)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    CloseRenderWindow();
    benchmark::Shutdown();
    return 0;
}
