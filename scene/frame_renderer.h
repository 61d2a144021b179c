// One frame: a physics step, the five drawing passes (floor marked in the
// stencil buffer, mirror image, blended floor, shadows, dice), glFinish, then
// the platform's frame wait (on the desktop, until 23 ms have passed since
// the frame began). Needs the state InitScene set and the modelview matrix
// current; leaves the camera on the modelview.
#pragma once

int RenderFrame();
void RenderShadows();

