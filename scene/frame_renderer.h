// One frame: a physics step, the five drawing passes (floor marked in the
// stencil buffer, mirror image, blended floor, shadows, dice), glFinish, then
// the wait that makes every frame last at least 23 ms. Needs the state InitScene set
// and the modelview matrix current; leaves the camera on the modelview.
#pragma once

#include <cstdint>

int RenderFrame();
void RenderShadows();

// Busy-waits on platformOps.GetTicks until a frame period has passed since
// `start`; safe across the counter's wrap-around.
void WaitForFramePeriod(uint32_t start);
