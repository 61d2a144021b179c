// A platform that records every call it receives and fails the steps a test
// names, for testing the window shell without a display.
#pragma once

#include "platform/platform.h"

#include <set>
#include <string>
#include <vector>

struct FakePlatform {
    std::vector<std::string> calls;      // in call order; boxes as "box CAPTION: TEXT"
    std::set<std::string> failing;       // names of calls that report failure
    std::vector<WindowMessage> messages; // the queue, taken front first
    bool quitPosted = false;
    int quitCode = 0;
    WindowProcedure procedure = nullptr; // as registered with the class
};

extern FakePlatform fake;

// Puts the fake in place of every platform entry; RestoreNativePlatform undoes it.
void InstallFakePlatform();
void RestoreNativePlatform();
