// The desktop's frame wait: a frame lasts at least 1000 / 45 ms of the
// millisecond tick, counted from the tick read as it began. The desktop
// targets fill platformOps.WaitForFrame with it; it reads the clock and
// sleeps through platformOps, so a test can drive it with a clock of its own.
#pragma once

#include <cstdint>

// Returns at the first platformOps.GetTicks reading a whole frame period
// (23 ms) after `start`, safe across the counter's wrap-around. Sleeps
// through all but the last millisecond and spins on the tick for that one.
void WaitForFramePeriod(uint32_t start);
