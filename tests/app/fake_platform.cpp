#include "fake_platform.h"

#include <algorithm>

FakePlatform fake;

namespace {

PlatformWindow* const fakeWindow = reinterpret_cast<PlatformWindow*>(0x1000);
PlatformContext* const fakeContext = reinterpret_cast<PlatformContext*>(0x2000);

// Records the call; 1 unless the test made it fail.
int Step(const char* name)
{
    fake.calls.push_back(name);
    return fake.failing.count(name) == 0 ? 1 : 0;
}

int FakeStartVideo() { return Step("StartVideo"); }
int FakeStopVideo() { return Step("StopVideo"); }
int FakeRequestPixelFormat(const PixelFormatRequest*) { return Step("RequestPixelFormat"); }
PlatformWindow* FakeCreateWindow(const char*, int, int) { return Step("CreateWindow") ? fakeWindow : nullptr; }
int FakeDestroyWindow(PlatformWindow*) { return Step("DestroyWindow"); }
PlatformContext* FakeCreateContext(PlatformWindow*) { return Step("CreateContext") ? fakeContext : nullptr; }
int FakeMakeCurrent(PlatformWindow*, PlatformContext* context)
{
    return Step(context != nullptr ? "MakeCurrent" : "MakeCurrent(null)");
}
int FakeDeleteContext(PlatformContext*) { return Step("DeleteContext"); }
void FakeShowWindow(PlatformWindow*) { Step("ShowWindow"); }

int FakePeekMessage(WindowMessage* message)
{
    if (fake.quitPosted) {
        fake.quitPosted = false;
        *message = WindowMessage{WINDOW_MESSAGE_QUIT, 0, 0, 0};
        return 1;
    }
    if (fake.messages.empty())
        return 0;
    *message = fake.messages.front();
    fake.messages.erase(fake.messages.begin());
    return 1;
}

void FakePostQuitMessage(int) { fake.quitPosted = true; }
// A loop that got this far ends after a few frames, as if the window were closed.
void FakeSwapBuffers(PlatformWindow*)
{
    Step("SwapBuffers");
    if (std::count(fake.calls.begin(), fake.calls.end(), "SwapBuffers") >= 3)
        fake.quitPosted = true;
}

int FakeShowMessageBox(const char* caption, const char* text, MessageBoxIcon, PlatformWindow*)
{
    fake.calls.push_back(std::string("box ") + caption + ": " + text);
    return 1;
}

PlatformWindow* FakeFocusWindow() { return nullptr; }

// Time runs 30 ms per call, so frame pacing never spins for long.
uint32_t FakeGetTicks()
{
    static uint32_t now = 0;
    return now += 30;
}

}  // namespace

void InstallFakePlatform()
{
    fake = FakePlatform{};
    platformOps = PlatformOps{
        FakeStartVideo,  FakeStopVideo,       FakeRequestPixelFormat, FakeCreateWindow,
        FakeDestroyWindow, FakeCreateContext, FakeMakeCurrent,        FakeDeleteContext,
        FakeShowWindow,  FakePeekMessage,     FakePostQuitMessage,    FakeSwapBuffers,
        FakeShowMessageBox, FakeFocusWindow,  FakeGetTicks,
    };
}

void RestoreSdlPlatform() { platformOps = sdlPlatformOps; }
