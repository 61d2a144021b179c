#include "platform/frame_period.h"

#include "platform/platform.h"

#include <cmath>

void WaitForFramePeriod(uint32_t start)
{
    const float period = 1000.0f / 45.0f;
    // The wait sleeps until one whole millisecond is left and spins on the
    // tick for that one. Sleeps return late (bench_scene's Oversleep: 0.12 ms
    // at the median and 0.15 ms in 1 of 100 on an idle machine, 0.75 ms in
    // 1 of 100 with builds running on both cores): one millisecond covers
    // that, so a late sleep still ends the wait at the same tick, and no
    // more than a millisecond a frame is spun.
    const uint32_t spunTicks = 1;
    const uint32_t periodTicks = static_cast<uint32_t>(std::ceil(period));
    for (;;) {
        // The unsigned difference stays right when the counter wraps at 2^32.
        const uint32_t elapsed = platformOps.GetTicks() - start;
        if (elapsed >= period)
            return;
        const uint32_t remaining = periodTicks - elapsed;
        if (remaining > spunTicks)
            platformOps.Sleep(remaining - spunTicks);
    }
}
