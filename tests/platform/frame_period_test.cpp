// The desktop's frame wait against a clock of the test's own.
#include "platform/frame_period.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A clock in microseconds behind the millisecond tick. Each reading takes a
// microsecond; a sleep lasts what it asks for plus `oversleep`. A wait that
// has clearly gone wrong gets a far-off reading and ends.
uint64_t nowMicros = 0;
uint64_t oversleep = 0;
uint64_t deadlineMicros = 0;  // when the tick first reads start + 23
uint64_t sleptMicros = 0;
uint64_t latestAskedEnd = 0;  // the latest moment a sleep was asked to last until
int readings = 0;
int sleeps = 0;

uint32_t FakeTicks()
{
    if (++readings > 100000)
        return static_cast<uint32_t>(nowMicros / 1000) + 1000000u;
    nowMicros += 1;
    return static_cast<uint32_t>(nowMicros / 1000);
}

void FakeSleep(uint32_t milliseconds)
{
    ++sleeps;
    latestAskedEnd = nowMicros + uint64_t(milliseconds) * 1000;
    nowMicros = latestAskedEnd + oversleep;
    sleptMicros += uint64_t(milliseconds) * 1000 + oversleep;
}

// Starts the fake clock `phase` microseconds into tick `start` + `elapsed`.
void SetClock(uint32_t start, uint32_t elapsed, uint64_t phase)
{
    // Whole milliseconds far above zero: 64-bit time goes on while the
    // 32-bit tick wraps.
    const uint64_t startMicros = ((uint64_t(1) << 33) + start) * 1000;
    nowMicros = startMicros + uint64_t(elapsed) * 1000 + phase;
    deadlineMicros = startMicros + 23 * 1000;
    sleptMicros = latestAskedEnd = 0;
    readings = sleeps = 0;
}

class FramePacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        platformOps.GetTicks = FakeTicks;
        platformOps.Sleep = FakeSleep;
    }
    void TearDown() override { platformOps = nativePlatformOps; }
};

TEST_F(FramePacing, SleepsMostOfTheWaitAndEndsAtTheTwentyThirdTickAcrossTheWrap)
{
    const uint32_t starts[] = {1000u, 0xFFFFFFFFu - 10u, 0xFFFFFFFFu, 0xFFFFFFEAu};
    // Where in its millisecond the wait begins, and how late sleeps return.
    const uint64_t phases[] = {0, 500, 998};
    const uint64_t lateness[] = {0, 300, 900};
    for (uint32_t start : starts) {
        for (uint64_t phase : phases) {
            for (uint64_t late : lateness) {
                oversleep = late;
                SetClock(start, 3, phase);
                const uint64_t entered = nowMicros;
                WaitForFramePeriod(start);
                const std::string where = "start " + std::to_string(start) + ", phase " + std::to_string(phase) +
                                          " us, oversleep " + std::to_string(late) + " us";
                // Never early, and never a tick late.
                EXPECT_EQ(static_cast<uint32_t>(nowMicros / 1000) - start, 23u) << where;
                EXPECT_GE(nowMicros, deadlineMicros) << where;
                // No sleep was asked to run past the deadline.
                EXPECT_GE(sleeps, 1) << where;
                EXPECT_LT(latestAskedEnd, deadlineMicros) << where;
                // Only the last millisecond is spent on the processor.
                EXPECT_LE(nowMicros - entered - sleptMicros, 1000u) << where;
            }
        }
    }
}

TEST_F(FramePacing, NoSleepWithinTheLastMillisecondOrOnceThePeriodHasPassed)
{
    oversleep = 0;
    struct Case {
        uint32_t start;
        uint32_t elapsed;
        int maxReadings;  // 1: the wait ends at its first reading
    };
    const Case cases[] = {
        {1000u, 22, 1001}, {0xFFFFFFF0u, 22, 1001},  // spins through the last millisecond
        {1000u, 23, 1},    {0xFFFFFFF0u, 23, 1},     // 23 ms after the start, across the wrap
        {1000u, 500, 1},   {0xFFFFFFFFu, 40, 1},
    };
    for (const Case& c : cases) {
        SetClock(c.start, c.elapsed, 0);
        WaitForFramePeriod(c.start);
        EXPECT_EQ(sleeps, 0) << "start " << c.start << ", elapsed " << c.elapsed;
        EXPECT_LE(readings, c.maxReadings) << "start " << c.start << ", elapsed " << c.elapsed;
        EXPECT_GE(static_cast<uint32_t>(nowMicros / 1000) - c.start, 23u);
    }
}

}  // namespace
