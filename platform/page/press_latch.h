// A press on the canvas is SPACE held for at least one swap, however short
// it was: the program reads the key table right after each swap, so a tap
// whose press and release reached it within one frame would throw nothing.
// The latch holds back a release until a swap has followed the press's
// dispatch. The caller sends SPACE's release whenever a step returns 1.
#pragma once

struct PressLatch {
    int dispatched;   // the press has reached the window procedure
    int swapped;      // and a swap has followed
    int releaseHeld;  // a release waits for that swap
};

// A new press: the latch starts over.
void LatchPress(PressLatch* latch);
// The press's message was handed to the window procedure.
void LatchDispatched(PressLatch* latch);
// The press ended: 1 when its release may go now, else it is held.
int LatchRelease(PressLatch* latch);
// A swap: 1 when a held release may go now.
int LatchSwap(PressLatch* latch);
// The window lost the focus and the key table was cleared: nothing is held.
void ForgetPress(PressLatch* latch);
