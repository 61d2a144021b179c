/*
 * LatchPress clears three flags, which dispatch, release and swap then set in turn. A release goes
 * at once if a swap has already followed the dispatch; otherwise the first swap after dispatch
 * sends it.
 */
#include "platform/page/press_latch.h"

void LatchPress(PressLatch* latch) { *latch = PressLatch{0, 0, 0}; }

void LatchDispatched(PressLatch* latch) { latch->dispatched = 1; }

int LatchRelease(PressLatch* latch)
{
    if (latch->swapped)
        return 1;
    latch->releaseHeld = 1;
    return 0;
}

int LatchSwap(PressLatch* latch)
{
    if (latch->dispatched)
        latch->swapped = 1;
    if (!latch->releaseHeld || !latch->swapped)
        return 0;
    latch->releaseHeld = 0;
    return 1;
}

void ForgetPress(PressLatch* latch) { *latch = PressLatch{0, 0, 0}; }
