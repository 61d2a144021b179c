#include "platform/platform.h"
#include "scene/frame_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A clock that advances one millisecond per reading, and gives up with a
// far-off reading once a wait has clearly gone wrong.
uint32_t fakeNow = 0;
int readings = 0;

uint32_t FakeTicks()
{
    ++readings;
    if (readings > 1000)
        return fakeNow + 1000000u;
    return fakeNow++;
}

class FramePacing : public ::testing::Test {
protected:
    void TearDown() override { platformOps = nativePlatformOps; }
};

TEST_F(FramePacing, WaitEndsOnceTwentyThreeMillisecondsHavePassedAcrossTheWrap)
{
    platformOps.GetTicks = FakeTicks;
    const uint32_t starts[] = {1000u, 0xFFFFFFFFu - 10u, 0xFFFFFFFFu, 0xFFFFFFEAu};
    for (uint32_t start : starts) {
        fakeNow = start;
        readings = 0;
        WaitForFramePeriod(start);
        // Readings at start + 0 .. start + 23: the last one ends the wait.
        EXPECT_EQ(readings, 24) << "start " << start;
        EXPECT_EQ(static_cast<uint32_t>(fakeNow - start), 24u) << "start " << start;
    }
}

TEST_F(FramePacing, NoWaitWhenTheFrameAlreadyTookLonger)
{
    platformOps.GetTicks = FakeTicks;
    // 23 ms after the start, counted across the wrap.
    fakeNow = 7u;
    readings = 0;
    WaitForFramePeriod(0xFFFFFFF0u);
    EXPECT_EQ(readings, 1);
}

}  // namespace
