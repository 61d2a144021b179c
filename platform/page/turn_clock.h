// When the program gives the browser its turn. The page runs on the
// browser's one thread: while the program runs, nothing is shown and no key
// arrives. A frame's wait gives the browser its turns; beside it a swap
// after a frame that gave none, and the clock read by a program that has
// spun on it longer than `longestSpin`, give one, and so do the steps of
// the start. Times are the page's clock in milliseconds.
#pragma once

// A program that spins on the clock longer than this gives the browser a
// turn from the clock, so that the page keeps showing frames and taking keys.
constexpr double longestSpin = 8.0;

struct TurnClock {
    double lastTurn;     // when the browser last had its turn
    int turnSinceSwap;   // whether it has had one since the last swap
};

// The browser has just had its turn, at `now`.
void TurnTaken(TurnClock* clock, double now);
// Whether the clock, read at `now`, should give the browser a turn first.
bool TurnDueAtTicks(const TurnClock& clock, double now);
// Whether a swap should give the browser a turn before it presents, so the
// last frame is shown before this one replaces it.
bool TurnDueAtSwap(const TurnClock& clock);
// A frame was presented: the next swap needs a turn of its own.
void FramePresented(TurnClock* clock);
