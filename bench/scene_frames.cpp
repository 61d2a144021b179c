// Times the scene in its real window with the real textures (assets/).
//   RealLoop  one throw run the way the main loop runs it: messages drained,
//             RenderFrame with its real wait, the swap. Reports, in
//             milliseconds, a frame's work and its split: step (start to
//             glClear), submit (glClear to glFinish), finish (glFinish),
//             swap, work being their sum; the gaps between swaps (median,
//             1st and 99th percentiles); and the processor time of the main
//             thread and of the whole process (the driver's threads too) per
//             second, and the main thread's per frame. Frames drawn back to
//             back would hide what the driver's allocations cost when frames
//             are 23 ms apart.
//   Restart   destroy, build, eight decodes and uploads, glFinish
//   Oversleep how much later than asked platformOps.Sleep returns, for
//             sleeps of 1 to 21 ms (the frame wait's margin rests on it)
#include "app/render_window.h"
#include "platform/platform.h"
#include "scene/frame_renderer.h"
#include "scene/physics_world.h"
#include "scene/scene_init.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const size_t index = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[index];
}

// When the current frame reached glClear and glFinish; written by the
// wrapped GL calls below (the link wraps the scene's calls of both).
Clock::time_point clearAt;
Clock::time_point finishFrom;
Clock::time_point finishTo;

}  // namespace

extern "C" {
void __real_glClear(GLbitfield mask);
void __real_glFinish();

void __wrap_glClear(GLbitfield mask)
{
    clearAt = Clock::now();
    __real_glClear(mask);
}

void __wrap_glFinish()
{
    finishFrom = Clock::now();
    __real_glFinish();
    finishTo = Clock::now();
}
}

namespace {

// Frames of the loop: 15.5 s, one throw from the drop until the dice rest.
const int loopFrames = 675;

struct LoopRun {
    std::vector<double> step, submit, finish, swap, work, gaps;
    double wallSeconds = 0;
    double mainCpuSeconds = 0;
    double processCpuSeconds = 0;
    uint32_t fewestTicks = 0xFFFFFFFFu;
};

double CpuSeconds(int who)
{
    rusage usage;
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void DrainMessages()
{
    QueuedMessage message;
    while (platformOps.PeekMessage(&message))
        if (!message.quit)
            platformOps.DispatchMessage(&message);
}

LoopRun RunRealLoop()
{
    LoopRun run;
    // Taken before the loop: blocks that grew during it would sit on top of
    // the heap and keep the C library from trimming it, which the program's
    // own loop does not do.
    for (std::vector<double>* samples : {&run.step, &run.submit, &run.finish, &run.swap, &run.work, &run.gaps})
        samples->reserve(loopFrames);
    Clock::time_point lastSwap;
    uint32_t lastTicks = 0;
    const Clock::time_point begin = Clock::now();
    const double mainBegin = CpuSeconds(RUSAGE_THREAD);
    const double processBegin = CpuSeconds(RUSAGE_SELF);
    for (int frame = 0; frame < loopFrames; ++frame) {
        DrainMessages();
        const Clock::time_point start = Clock::now();
        RenderFrame();
        const Clock::time_point swapFrom = Clock::now();
        platformOps.SwapBuffers(windowDC);
        const Clock::time_point swapTo = Clock::now();
        const uint32_t ticks = platformOps.GetTicks();

        run.step.push_back(Milliseconds(start, clearAt));
        run.submit.push_back(Milliseconds(clearAt, finishFrom));
        run.finish.push_back(Milliseconds(finishFrom, finishTo));
        run.swap.push_back(Milliseconds(swapFrom, swapTo));
        run.work.push_back(Milliseconds(start, finishTo) + Milliseconds(swapFrom, swapTo));
        if (frame > 0) {
            run.gaps.push_back(Milliseconds(lastSwap, swapTo));
            run.fewestTicks = std::min(run.fewestTicks, static_cast<uint32_t>(ticks - lastTicks));
        }
        lastSwap = swapTo;
        lastTicks = ticks;
    }
    run.wallSeconds = Milliseconds(begin, Clock::now()) / 1000.0;
    run.mainCpuSeconds = CpuSeconds(RUSAGE_THREAD) - mainBegin;
    run.processCpuSeconds = CpuSeconds(RUSAGE_SELF) - processBegin;
    return run;
}

void Report(benchmark::State& state, const char* name, const std::vector<double>& samples)
{
    state.counters[std::string(name) + "_med"] = Percentile(samples, 0.5);
    state.counters[std::string(name) + "_p99"] = Percentile(samples, 0.99);
}

// Runs first, straight after the window opened, as the program's first
// throw does: what a restart leaves on the heap can change what a frame costs.
void BM_RealLoop(benchmark::State& state)
{
    for (auto _ : state) {
        const LoopRun run = RunRealLoop();
        state.SetIterationTime(run.wallSeconds);
        Report(state, "work", run.work);
        Report(state, "step", run.step);
        Report(state, "submit", run.submit);
        Report(state, "finish", run.finish);
        Report(state, "swap", run.swap);
        state.counters["gap_med"] = Percentile(run.gaps, 0.5);
        state.counters["gap_p1"] = Percentile(run.gaps, 0.01);
        state.counters["gap_p99"] = Percentile(run.gaps, 0.99);
        state.counters["min_ticks"] = run.fewestTicks;
        state.counters["main_cpu_ms/s"] = 1000.0 * run.mainCpuSeconds / run.wallSeconds;
        state.counters["proc_cpu_ms/s"] = 1000.0 * run.processCpuSeconds / run.wallSeconds;
        state.counters["main_cpu_ms/frame"] = 1000.0 * run.mainCpuSeconds / loopFrames;
    }
}
BENCHMARK(BM_RealLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The restart's rebuild, without the frame the main loop's restart then
// draws and waits out: the benchmark times the rebuild alone.
void RebuildScene()
{
    DestroyPhysicsWorld();
    glLoadIdentity();
    InitScene();
}

void BM_Restart(benchmark::State& state)
{
    std::vector<double> samples;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        RebuildScene();
        glFinish();
        const double ms = Milliseconds(start, Clock::now());
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["median_ms"] = Percentile(samples, 0.5);
    state.counters["p99_ms"] = Percentile(samples, 0.99);
}
BENCHMARK(BM_Restart)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Oversleep(benchmark::State& state)
{
    std::vector<double> late;
    uint32_t milliseconds = 0;
    for (auto _ : state) {
        milliseconds = milliseconds % 21 + 1;
        const Clock::time_point start = Clock::now();
        platformOps.Sleep(milliseconds);
        const double ms = Milliseconds(start, Clock::now());
        late.push_back(ms - milliseconds);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["late_med_ms"] = Percentile(late, 0.5);
    state.counters["late_p99_ms"] = Percentile(late, 0.99);
    state.counters["late_max_ms"] = Percentile(late, 1.0);
}
BENCHMARK(BM_Oversleep)->Iterations(630)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Each benchmark reports many counters: one column each reads best.
    std::vector<char*> args(argv, argv + argc);
    char tabular[] = "--benchmark_counters_tabular=true";
    args.insert(args.begin() + 1, tabular);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (chdir(MURVO_ASSETS_DIR) != 0 || !OpenRenderWindow("bench_scene", 800, 600, 16)) {
        std::fprintf(stderr, "bench_scene: no window (run it under tests/with_display.sh)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    CloseRenderWindow();
    benchmark::Shutdown();
    return 0;
}
