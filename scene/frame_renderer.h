// One frame: a physics step, the five drawing passes (floor marked in the
// stencil buffer, mirror image, blended floor, shadows, dice), glFinish, then
// the wait that makes every frame last at least 23 ms. Needs the state InitScene set
// and the modelview matrix current; leaves the camera on the modelview.
#pragma once

#include <cstdint>

int RenderFrame();
void RenderShadows();

// Returns at the first platformOps.GetTicks reading a whole frame period
// (23 ms) after `start`, safe across the counter's wrap-around. Sleeps
// through all but the last millisecond and spins on the tick for that one.
void WaitForFramePeriod(uint32_t start);
