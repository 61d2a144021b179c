// One frame: a physics step, the five drawing passes, then the wait that
// makes every frame last at least 23 ms.
#pragma once

int RenderFrame();
void RenderShadows();
