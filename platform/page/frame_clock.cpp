/*
 * All state sits in a FrameClock the caller passes in. AnimationFrameBegan opens an animation
 * frame with one frame and PresentInThisAnimationFrame admits a second. StopFrameClock or
 * TurnTaken zero the count, so the next frame waits for a new animation frame.
 */
#include "platform/page/frame_clock.h"

void StopFrameClock(FrameClock* clock)
{
    clock->running = 0;
    clock->framesInAnimationFrame = 0;
}

bool NextFrameDueHere(const FrameClock& clock)
{
    return clock.running && clock.framesInAnimationFrame > 0 && clock.framesInAnimationFrame < framesPerAnimationFrame &&
           clock.frameTime + frameSlack >= clock.due;
}

bool PresentInThisAnimationFrame(FrameClock* clock)
{
    if (!NextFrameDueHere(*clock))
        return false;
    clock->due += framePeriod;
    ++clock->framesInAnimationFrame;
    return true;
}

double PresentNotBefore(const FrameClock& clock) { return clock.running ? clock.due - frameSlack : 0.0; }

void AnimationFrameBegan(FrameClock* clock, double time, double now)
{
    // When the clock is two periods (44.4 ms) or more behind, as with due 100 at time 150, the due
    // time restarts here instead of catching up.
    const bool behind = time + frameSlack - clock->due >= framesPerAnimationFrame * framePeriod;
    if (!clock->running || behind)
        clock->due = time;
    clock->due += framePeriod;
    clock->running = 1;
    clock->frameTime = time;
    clock->framesInAnimationFrame = 1;
    clock->lastTurn = now;
}

void TurnTaken(FrameClock* clock, double now)
{
    clock->lastTurn = now;
    clock->framesInAnimationFrame = 0;
}

bool TurnDueAtTicks(const FrameClock& clock, double now)
{
    return clock.framesInAnimationFrame == 0 && now - clock.lastTurn > longestRun;
}
