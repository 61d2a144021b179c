// A platform that records every call it receives and fails the steps a test
// names, for testing the window shell without a display.
#pragma once

#include "platform/platform.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A message that joins the queue once `frames` frames have been presented,
// or at the loop's next wait for a message, whichever comes first.
struct ScriptedMessage {
    int frames;
    WindowMessage message;
};

struct FakePlatform {
    // In call order; boxes as "box CAPTION: TEXT", dispatched messages as
    // "keydown 27: 1" (what the window procedure returned after the colon).
    std::vector<std::string> calls;
    // The caption and icon of every box shown, in order.
    std::vector<std::pair<std::string, MessageBoxIcon>> boxIcons;
    std::set<std::string> failing;          // names of calls that report failure
    std::vector<WindowMessage> messages;    // the queue, taken front first
    std::vector<ScriptedMessage> script;    // messages still to come
    // A loop still running after this many presented frames gets a quit
    // message, as if the window were closed.
    int framesBeforeQuit = 3;
    std::function<void()> onSwap;           // runs at every presented frame
    bool quitPosted = false;
    int quitCode = 0;
    WindowProcedure procedure = nullptr;    // as registered with the class
    // What the loop said each picture shows: "after frame 3: moving 0 0",
    // "after frame 200: at rest 6 1" (the frames presented by then).
    std::vector<std::string> dice;
};

extern FakePlatform fake;

// Puts the fake in place of every platform entry; RestoreNativePlatform undoes it.
void InstallFakePlatform();
void RestoreNativePlatform();
