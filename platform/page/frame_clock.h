// When the page presents its frames. Frames are presented in the display's
// animation frames only, and the world, which steps once a frame, steps 45
// times a second of the page's clock whatever the display's rate: a frame
// waits for the first animation frame at or after its due time, and the
// next frame is due a period after that due time (not after the animation
// frame), so a 60, 90, 120 or 144 Hz display lets some animation frames
// pass without a frame and the steps keep the clock's time. Besides, the
// clock says when a program that runs long outside its frames (the start)
// should give the browser a turn. Times are the page's clock in ms.
#pragma once

constexpr double framePeriod = 1000.0 / 45.0;
// An animation frame presents a frame due up to this much after its time:
// animation frames come at whole multiples of the display's period, which
// the due times meet exactly at 60 and 90 Hz but for rounding. Under half
// the period of a 240 Hz display, so never a whole animation frame early.
constexpr double frameSlack = 2.0;
// The most frames (steps) one animation frame presents. A second one keeps
// the world's time where animation frames come less often than the steps:
// a 30 Hz display, a power-saving mode, a missed animation frame. Where
// even two do not keep up, the page's own drawing is what is slow, and
// more frames drawn in each animation frame would only make each one
// longer still: the world then goes slower instead.
constexpr int framesPerAnimationFrame = 2;
// A program that runs longer than this outside an animation frame gives
// the browser a turn from the clock, so the page keeps taking input while
// it starts. In an animation frame it takes none: its frame is one task.
constexpr double longestRun = 8.0;

struct FrameClock {
    double due;                  // when the next frame may be presented, while `running`
    int running;                 // 1 once a frame has been presented since the clock last stopped
    double frameTime;            // the time of the animation frame the program last resumed in
    int framesInAnimationFrame;  // frames presented in it; 0 once the program has waited on anything else
    double lastTurn;             // when the browser last had its turn
};

// The program waited for something else than its next frame (a message, a
// box, the graphics): the next frame is presented at the next animation
// frame and the steps go on from there; nothing is made up.
void StopFrameClock(FrameClock* clock);
// Whether the next frame is due in the animation frame the program runs in
// already, and may be presented there: up to framesPerAnimationFrame.
bool NextFrameDueHere(const FrameClock& clock);
// Whether the frame just drawn is presented in the animation frame the
// program runs in, without waiting for the next (NextFrameDueHere). Counts
// it when it is.
bool PresentInThisAnimationFrame(FrameClock* clock);
// The earliest time of an animation frame that may present the frame just drawn.
double PresentNotBefore(const FrameClock& clock);
// The program resumes at `now` in the animation frame of `time`, to present
// its frame. When more frames are due than one animation frame presents
// (the page's drawing is slow, or the page was hidden), the steps go on
// from this frame rather than catch up.
void AnimationFrameBegan(FrameClock* clock, double time, double now);
// The browser has just had a turn, at `now`, outside any animation frame.
void TurnTaken(FrameClock* clock, double now);
// Whether the clock, read at `now`, should give the browser a turn first.
bool TurnDueAtTicks(const FrameClock& clock, double now);
