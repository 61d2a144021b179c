#include "fake_platform.h"

#include <algorithm>
#include <cstring>

FakePlatform fake;

namespace {

PlatformWindow* const fakeWindow = reinterpret_cast<PlatformWindow*>(0x1000);
PlatformDC* const fakeDC = reinterpret_cast<PlatformDC*>(0x1800);
PlatformContext* const fakeContext = reinterpret_cast<PlatformContext*>(0x2000);

// Records the call; 1 unless the test made it fail.
int Step(const char* name)
{
    fake.calls.push_back(name);
    return fake.failing.count(name) == 0 ? 1 : 0;
}

int FakeRegisterWindowClass(const char*, WindowProcedure procedure)
{
    fake.procedure = procedure;
    return Step("RegisterClass");
}
int FakeUnregisterWindowClass(const char*) { return Step("UnregisterClass"); }
PlatformWindow* FakeCreateWindow(const char*, const char*, int, int, const PixelFormatRequest*)
{
    return Step("CreateWindow") ? fakeWindow : nullptr;
}
int FakeDestroyWindow(PlatformWindow*) { return Step("DestroyWindow"); }
PlatformDC* FakeGetDC(PlatformWindow*) { return Step("GetDC") ? fakeDC : nullptr; }
int FakeReleaseDC(PlatformWindow*, PlatformDC*) { return Step("ReleaseDC"); }
int FakeChoosePixelFormat(PlatformDC*, const PixelFormatRequest*) { return Step("ChoosePixelFormat") ? 7 : 0; }
int FakeSetPixelFormat(PlatformDC*, int index, const PixelFormatRequest*)
{
    // The index chosen is the one set.
    return Step(index == 7 ? "SetPixelFormat" : "SetPixelFormat(wrong index)");
}
PlatformContext* FakeCreateContext(PlatformDC*) { return Step("CreateContext") ? fakeContext : nullptr; }
int FakeMakeCurrent(PlatformDC* dc, PlatformContext* context)
{
    if (context == nullptr)
        return Step(dc == nullptr ? "MakeCurrent(null)" : "MakeCurrent(dc, null)");
    return Step("MakeCurrent");
}
int FakeDeleteContext(PlatformContext*) { return Step("DeleteContext"); }
void FakeShowWindow(PlatformWindow*) { Step("ShowWindow"); }

int FakePeekMessage(QueuedMessage* message)
{
    if (fake.quitPosted) {
        fake.quitPosted = false;
        message->quit = 1;
        message->exitCode = fake.quitCode;
        return 1;
    }
    if (fake.messages.empty())
        return 0;
    message->quit = 0;
    message->exitCode = 0;
    std::memcpy(message->record, &fake.messages.front(), sizeof(WindowMessage));
    fake.messages.erase(fake.messages.begin());
    return 1;
}

void FakeDispatchMessage(const QueuedMessage* message)
{
    WindowMessage translated;
    std::memcpy(&translated, message->record, sizeof translated);
    if (fake.procedure != nullptr)
        fake.procedure(fakeWindow, translated);
}

void FakePostQuitMessage(int exitCode)
{
    fake.quitPosted = true;
    fake.quitCode = exitCode;
}

// A loop that got this far ends after a few frames, as if the window were closed.
void FakeSwapBuffers(PlatformDC*)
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

// Time runs 30 ms per call, so frame pacing never waits for long.
uint32_t FakeGetTicks()
{
    static uint32_t now = 0;
    return now += 30;
}

void FakeSleep(uint32_t) {}

}  // namespace

void InstallFakePlatform()
{
    fake = FakePlatform{};
    platformOps = PlatformOps{
        FakeRegisterWindowClass, FakeUnregisterWindowClass, FakeCreateWindow,   FakeDestroyWindow,
        FakeGetDC,               FakeReleaseDC,             FakeChoosePixelFormat, FakeSetPixelFormat,
        FakeCreateContext,       FakeMakeCurrent,           FakeDeleteContext,  FakeShowWindow,
        FakePeekMessage,         FakeDispatchMessage,       FakePostQuitMessage, FakeSwapBuffers,
        FakeShowMessageBox,      FakeFocusWindow,           FakeGetTicks,       FakeSleep,
    };
}

void RestoreNativePlatform() { platformOps = nativePlatformOps; }
