// The program's one loop: open the window, handle one message at a time,
// draw a frame whenever the queue is empty and there is something new to
// show, watch ESCAPE and SPACE, close. With the dice at rest and the
// picture shown, or the window hidden, it waits for the next message. The
// platform hears whenever the picture presented goes from the dice moving
// to at rest (with the faces they show) or back.
#pragma once

extern const char windowTitle[];

// Runs the demo from start to end; the process exit code (always 0).
int RunDemo();

// What SPACE does after a presented frame: a new world, the textures loaded
// again under an identity modelview, and one frame drawn and not presented.
// InitScene's result (1 when every texture loaded), which the loop ignores.
int RestartScene();
