// What the physics world costs a frame. BM_ThrowFrames times each of the 450
// StepPhysicsWorld calls of a throw and reports the mean frame, the worst
// single frame seen, and the median over throws of the slowest step (the
// worst frame with the machine's noise taken out). BM_BuildDestroy times one
// BuildPhysicsWorld with its DestroyPhysicsWorld.
#include "scene/physics_world.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

const int throwSteps = 450;

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration span)
{
    return std::chrono::duration<double, std::micro>(span).count();
}

void BM_ThrowFrames(benchmark::State& state)
{
    // One row of frame times per throw.
    std::vector<std::vector<double>> throws;
    double worst = 0.0;
    for (auto _ : state) {
        BuildPhysicsWorld();
        std::vector<double> frames(throwSteps);
        double total = 0.0;
        for (int step = 0; step < throwSteps; step++) {
            const Clock::time_point start = Clock::now();
            StepPhysicsWorld();
            frames[step] = Microseconds(Clock::now() - start);
            total += frames[step];
        }
        DestroyPhysicsWorld();
        worst = std::max(worst, *std::max_element(frames.begin(), frames.end()));
        state.SetIterationTime(total * 1e-6);
        throws.push_back(std::move(frames));
    }
    // The slowest step, judged by its median over every throw.
    double slowestStep = 0.0;
    std::vector<double> column(throws.size());
    for (int step = 0; step < throwSteps; step++) {
        for (size_t i = 0; i < throws.size(); i++)
            column[i] = throws[i][step];
        std::nth_element(column.begin(), column.begin() + column.size() / 2, column.end());
        slowestStep = std::max(slowestStep, column[column.size() / 2]);
    }
    double sum = 0.0;
    for (const auto& frames : throws)
        for (double frame : frames)
            sum += frame;
    state.counters["frame_mean_us"] = sum / static_cast<double>(throws.size() * throwSteps);
    state.counters["frame_max_us"] = worst;
    state.counters["slowest_step_median_us"] = slowestStep;
}
BENCHMARK(BM_ThrowFrames)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BuildDestroy(benchmark::State& state)
{
    for (auto _ : state) {
        BuildPhysicsWorld();
        DestroyPhysicsWorld();
    }
}
BENCHMARK(BM_BuildDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
