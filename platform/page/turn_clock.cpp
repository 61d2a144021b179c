/*
 * Records, in a TurnClock the caller owns, when the browser last had a turn and whether it has had
 * one since the last presented frame.
 */
#include "platform/page/turn_clock.h"

void TurnTaken(TurnClock* clock, double now)
{
    clock->lastTurn = now;
    clock->turnSinceSwap = 1;
}

bool TurnDueAtTicks(const TurnClock& clock, double now) { return now - clock.lastTurn > longestSpin; }

bool TurnDueAtSwap(const TurnClock& clock) { return !clock.turnSinceSwap; }

void FramePresented(TurnClock* clock) { clock->turnSinceSwap = 0; }
