// The page's units that need no browser: DOM keys to virtual-key codes, the
// message ring, the press latch and the frame clock.
#include "platform/keys.h"
#include "platform/page/dom_keys.h"
#include "platform/page/frame_clock.h"
#include "platform/page/message_ring.h"
#include "platform/page/press_latch.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DomKeys, TranslateKeyAndCodeToVirtualKeys)
{
    const struct {
        const char* key;
        const char* code;
        int virtualKey;
    } keys[] = {
        // Letters follow the layout: the character typed, whatever the place.
        {"a", "KeyQ", 'A'}, {"Z", "KeyZ", 'Z'}, {"q", "KeyA", 'Q'},
        // A letter key typing no Latin letter falls back to its place.
        {"\xd0\xb9", "KeyQ", 'Q'}, {"Dead", "KeyE", 'E'},
        {"1", "Digit1", '1'}, {"!", "Digit1", '1'}, {"0", "Numpad0", 0x60}, {"9", "Numpad9", 0x69},
        {"F1", "F1", 0x70}, {"F10", "F10", 0x79}, {"F12", "F12", 0x7B},
        {" ", "Space", VIRTUAL_KEY_SPACE}, {"Escape", "Escape", VIRTUAL_KEY_ESCAPE},
        {"Enter", "NumpadEnter", VIRTUAL_KEY_RETURN}, {"Shift", "ShiftRight", VIRTUAL_KEY_SHIFT},
        {"ArrowLeft", "ArrowLeft", VIRTUAL_KEY_LEFT}, {"Meta", "MetaLeft", VIRTUAL_KEY_LEFT_WINDOWS},
        // Keys without a code of the desktop's, and malformed codes.
        {"F13", "F13", 0}, {"F0", "F0", 0}, {"", "F", 0}, {"F1x", "F1x", 0}, {"", "F99999999999", 0},
        {"", "Key", 0}, {"", "KeyAB", 0}, {"", "Digit", 0}, {"", "Digit10", 0}, {"", "", 0},
        {"AudioVolumeUp", "AudioVolumeUp", 0}, {nullptr, nullptr, 0}, {"b", nullptr, 'B'},
    };
    for (const auto& key : keys)
        EXPECT_EQ(VirtualKeyFromDom(key.key, key.code), key.virtualKey)
            << "key " << (key.key ? key.key : "null") << ", code " << (key.code ? key.code : "null");
}

TEST(DomKeys, MessageKindAndWhichKeysThePageGivesUp)
{
    EXPECT_EQ(DomKeyMessageKind(true, true, VIRTUAL_KEY_SPACE), WINDOW_MESSAGE_KEYUP);
    EXPECT_EQ(DomKeyMessageKind(false, true, 'A'), WINDOW_MESSAGE_SYSKEYDOWN);
    EXPECT_EQ(DomKeyMessageKind(false, false, VIRTUAL_KEY_F10), WINDOW_MESSAGE_SYSKEYDOWN);
    EXPECT_EQ(DomKeyMessageKind(false, false, VIRTUAL_KEY_SPACE), WINDOW_MESSAGE_KEYDOWN);

    EXPECT_TRUE(ProgramTakesDomKey(VIRTUAL_KEY_SPACE, false, false, false));
    EXPECT_TRUE(ProgramTakesDomKey(VIRTUAL_KEY_ESCAPE, false, false, false));
    EXPECT_FALSE(ProgramTakesDomKey(VIRTUAL_KEY_SPACE, true, false, false));
    EXPECT_FALSE(ProgramTakesDomKey(VIRTUAL_KEY_ESCAPE, false, false, true));
    EXPECT_FALSE(ProgramTakesDomKey(VIRTUAL_KEY_TAB, false, false, false));
}

TEST(MessageRing, KeepsOrderAcrossTheWrapAndDropsWhatDoesNotFit)
{
    auto ring = std::make_unique<MessageRing>();
    ClearMessages(ring.get());
    QueuedMessage taken{};
    EXPECT_EQ(PopMessage(ring.get(), &taken), 0);
    // Half way round first, so the full ring wraps.
    for (int i = 0; i < messageRingCapacity / 2; ++i) {
        ASSERT_EQ(PushWindowMessage(ring.get(), WindowMessage{WINDOW_MESSAGE_KEYDOWN, 1, 0, 0}, 0), 1);
        ASSERT_EQ(PopMessage(ring.get(), &taken), 1);
    }
    for (int i = 0; i < messageRingCapacity; ++i)
        ASSERT_EQ(PushWindowMessage(ring.get(), WindowMessage{WINDOW_MESSAGE_SIZE, 0, i, 2 * i}, i % 2), 1);
    EXPECT_EQ(PushQuitMessage(ring.get(), 3), 0) << "a full ring takes nothing more";
    for (int i = 0; i < messageRingCapacity; ++i) {
        ASSERT_EQ(PopMessage(ring.get(), &taken), 1);
        const PageRecord record = ReadPageRecord(taken);
        EXPECT_EQ(taken.quit, 0);
        EXPECT_EQ(record.message.kind, WINDOW_MESSAGE_SIZE);
        EXPECT_EQ(record.message.width, i);
        EXPECT_EQ(record.message.height, 2 * i);
        EXPECT_EQ(record.press, i % 2);
    }
    ASSERT_EQ(PushQuitMessage(ring.get(), 3), 1);
    ASSERT_EQ(PopMessage(ring.get(), &taken), 1);
    EXPECT_EQ(taken.quit, 1);
    EXPECT_EQ(taken.exitCode, 3);
    EXPECT_EQ(PopMessage(ring.get(), &taken), 0);
}

// Each row: the steps after a press, and whether each step lets SPACE's
// release go (1) or not (0). 'd' the press dispatched, 's' a swap, 'r' the
// press released, 'f' the focus lost.
TEST(PressLatch, HoldsTheReleaseUntilTheProgramHasHadThePressForASwap)
{
    const struct {
        const char* steps;
        const char* releases;
        const char* what;
    } cases[] = {
        {"rds", "001", "a tap within one frame is released after the swap that follows its dispatch"},
        {"rsds", "0001", "a swap before the dispatch does not count"},
        {"dsr", "001", "a press held over a swap is released at once"},
        {"dsrs", "0010", "a release goes once"},
        {"s", "0", "no press, nothing to release"},
        {"rfds", "0000", "a lost focus drops the held release: the key table is clear already"},
        {"dsfr", "0000", "after a lost focus a release waits for a press of its own"},
    };
    for (const auto& row : cases) {
        PressLatch latch{};
        LatchPress(&latch);
        for (int i = 0; row.steps[i] != 0; ++i) {
            int released = 0;
            switch (row.steps[i]) {
            case 'd': LatchDispatched(&latch); break;
            case 's': released = LatchSwap(&latch); break;
            case 'r': released = LatchRelease(&latch); break;
            case 'f': ForgetPress(&latch); break;
            }
            EXPECT_EQ(released, row.releases[i] - '0') << row.what << ", step " << i;
        }
    }
}

// The steps a display of `hertz` presents over `seconds`: its animation
// frames at whole multiples of its period, each presenting frames while
// the clock lets it, as the page's frame wait does.
int StepsOnDisplay(double hertz, double seconds, double firstFrame = 1000.0)
{
    FrameClock clock{};
    int steps = 0;
    for (double time = firstFrame; time < firstFrame + seconds * 1000.0; time += 1000.0 / hertz) {
        if (time < PresentNotBefore(clock))
            continue;
        AnimationFrameBegan(&clock, time, time);
        ++steps;
        while (PresentInThisAnimationFrame(&clock))
            ++steps;
        EXPECT_LE(clock.framesInAnimationFrame, framesPerAnimationFrame);
    }
    return steps;
}

TEST(FrameClock, StepsFortyFiveTimesASecondOnEveryDisplayThatKeepsUp)
{
    // 30 Hz takes a second frame in some animation frames; 60 to 240 Hz
    // let some pass without one.
    for (const double hertz : {30.0, 59.94, 60.0, 75.0, 90.0, 120.0, 144.0, 240.0}) {
        const int steps = StepsOnDisplay(hertz, 10.0);
        EXPECT_GE(steps, 449) << hertz << " Hz";
        EXPECT_LE(steps, 451) << hertz << " Hz";
    }
}

TEST(FrameClock, ASlowPageGoesSlowerRatherThanDrawMoreInEachAnimationFrame)
{
    // Animation frames 100 ms apart, more than two periods: one frame each,
    // the drawing of the others would only make them later still.
    EXPECT_EQ(StepsOnDisplay(10.0, 6.0), 60);
}

TEST(FrameClock, AMissedAnimationFrameIsMadeUpInTheNext)
{
    FrameClock clock{};
    AnimationFrameBegan(&clock, 1000.0, 1000.0);
    EXPECT_FALSE(PresentInThisAnimationFrame(&clock));
    EXPECT_DOUBLE_EQ(PresentNotBefore(clock), 1000.0 + framePeriod - frameSlack);
    // The frame due at 1022 waits until 1050: the next is due already.
    AnimationFrameBegan(&clock, 1050.0, 1050.0);
    EXPECT_TRUE(NextFrameDueHere(clock));
    EXPECT_TRUE(PresentInThisAnimationFrame(&clock));
    EXPECT_FALSE(NextFrameDueHere(clock));
    EXPECT_FALSE(PresentInThisAnimationFrame(&clock));
    EXPECT_DOUBLE_EQ(clock.due, 1000.0 + 3 * framePeriod);
}

TEST(FrameClock, AfterAWaitOrAHiddenPageTheStepsGoOnFromTheNextAnimationFrame)
{
    FrameClock clock{};
    AnimationFrameBegan(&clock, 1000.0, 1000.0);
    // Hidden: the animation frame the program waits for comes 10 s later.
    AnimationFrameBegan(&clock, 11000.0, 11000.0);
    EXPECT_FALSE(PresentInThisAnimationFrame(&clock)) << "nothing is made up";
    EXPECT_DOUBLE_EQ(clock.due, 11000.0 + framePeriod);
    // At rest the program waited for a message: the next frame is not due
    // at any time, and presents at the next animation frame.
    StopFrameClock(&clock);
    EXPECT_EQ(PresentNotBefore(clock), 0.0);
    EXPECT_FALSE(PresentInThisAnimationFrame(&clock));
    AnimationFrameBegan(&clock, 11003.0, 11003.0);
    EXPECT_DOUBLE_EQ(clock.due, 11003.0 + framePeriod);
}

TEST(FrameClock, TurnsAfterALongRunOutsideAnimationFramesOnly)
{
    FrameClock clock{};
    TurnTaken(&clock, 1000.0);
    EXPECT_FALSE(TurnDueAtTicks(clock, 1000.0 + longestRun));
    EXPECT_TRUE(TurnDueAtTicks(clock, 1000.1 + longestRun));
    // A frame is one task, however long it runs.
    AnimationFrameBegan(&clock, 1020.0, 1021.0);
    EXPECT_FALSE(TurnDueAtTicks(clock, 1100.0));
    // A wait for a message ends the animation frame: a due frame then waits
    // for the next one.
    clock.due = 1000.0;
    StopFrameClock(&clock);
    TurnTaken(&clock, 1110.0);
    EXPECT_FALSE(PresentInThisAnimationFrame(&clock));
    EXPECT_TRUE(TurnDueAtTicks(clock, 1120.0));
}

}  // namespace
