#include "fake_platform.h"

#include "platform/frame_period.h"

#include <algorithm>
#include <cstring>

// Shared with the tests, which set up its script and failures and read back its logs;
// InstallFakePlatform resets it.
FakePlatform fake;

namespace {

// Distinct non-null handles that the fakes return on success.
PlatformWindow* const fakeWindow = reinterpret_cast<PlatformWindow*>(0x1000);
PlatformDC* const fakeDC = reinterpret_cast<PlatformDC*>(0x1800);
PlatformContext* const fakeContext = reinterpret_cast<PlatformContext*>(0x2000);

// Records the call; 1 unless the test made it fail.
int Step(const char* name)
{
    // The call is logged even when it is made to fail.
    fake.calls.push_back(name);
    return fake.failing.count(name) == 0 ? 1 : 0;
}

int FakeRegisterWindowClass(const char*, WindowProcedure procedure)
{
    // Kept so that FakeDispatchMessage can hand messages to the program's window procedure.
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
// Returns 7 as the chosen index; FakeSetPixelFormat logs a different name when it is given any
// other index.
int FakeChoosePixelFormat(PlatformDC*, const PixelFormatRequest*) { return Step("ChoosePixelFormat") ? 7 : 0; }
int FakeSetPixelFormat(PlatformDC*, int index, const PixelFormatRequest*)
{
    // The index chosen is the one set.
    return Step(index == 7 ? "SetPixelFormat" : "SetPixelFormat(wrong index)");
}
PlatformContext* FakeCreateContext(PlatformDC*) { return Step("CreateContext") ? fakeContext : nullptr; }
int FakeMakeCurrent(PlatformDC* dc, PlatformContext* context)
{
    // Releasing the context is logged under separate names for a null DC and a kept DC.
    if (context == nullptr)
        return Step(dc == nullptr ? "MakeCurrent(null)" : "MakeCurrent(dc, null)");
    return Step("MakeCurrent");
}
int FakeDeleteContext(PlatformContext*) { return Step("DeleteContext"); }
void FakeShowWindow(PlatformWindow*) { Step("ShowWindow"); }

// Counts logged swaps, so a swap made to fail still counts as a presented frame.
int PresentedFrames()
{
    return static_cast<int>(std::count(fake.calls.begin(), fake.calls.end(), "SwapBuffers"));
}

// The scripted messages whose frame has been presented join the queue, in
// script order.
void DeliverDueMessages()
{
    // Erasing returns the next element, so the iterator advances only in the else branch.
    for (auto due = fake.script.begin(); due != fake.script.end();) {
        // A message scripted for frame 2 joins the queue at the first peek after the second swap.
        if (due->frames <= PresentedFrames()) {
            fake.messages.push_back(due->message);
            due = fake.script.erase(due);
        } else {
            ++due;
        }
    }
}

int FakePeekMessage(QueuedMessage* message)
{
    DeliverDueMessages();
    // A posted quit comes before any queued message and is reported only once.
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
    // The message's raw bytes are copied into the record; FakeDispatchMessage copies them back
    // out.
    std::memcpy(message->record, &fake.messages.front(), sizeof(WindowMessage));
    fake.messages.erase(fake.messages.begin());
    return 1;
}

// Waiting is where the user does the next thing: the next scripted message
// comes, whatever its frame; with none left, the window is closed.
void FakeWaitMessage()
{
    // Logged directly, not through Step, so this call cannot be made to fail.
    fake.calls.push_back("WaitMessage");
    if (!fake.messages.empty() || fake.quitPosted)
        return;
    if (fake.script.empty()) {
        // With the script spent, a close message is queued.
        fake.messages.push_back(WindowMessage{WINDOW_MESSAGE_CLOSE, 0, 0, 0});
        return;
    }
    // The next scripted message is taken even if its frame has not been presented yet.
    fake.messages.push_back(fake.script.front().message);
    fake.script.erase(fake.script.begin());
}

std::string Describe(const WindowMessage& message)
{
    switch (message.kind) {
    case WINDOW_MESSAGE_CLOSE:
        return "close";
    case WINDOW_MESSAGE_KEYDOWN:
        return "keydown " + std::to_string(message.key);
    case WINDOW_MESSAGE_KEYUP:
        return "keyup " + std::to_string(message.key);
    case WINDOW_MESSAGE_SYSKEYDOWN:
        return "syskeydown " + std::to_string(message.key);
    case WINDOW_MESSAGE_SIZE:
        return "size " + std::to_string(message.width) + "x" + std::to_string(message.height);
    case WINDOW_MESSAGE_SCREENSAVE:
        return "screensave";
    case WINDOW_MESSAGE_FOCUS_LOST:
        return "focus lost";
    case WINDOW_MESSAGE_HIDE:
        return "hide";
    case WINDOW_MESSAGE_PAINT:
        return "paint";
    default:
        return "other";
    }
}

void FakeDispatchMessage(const QueuedMessage* message)
{
    WindowMessage translated;
    std::memcpy(&translated, message->record, sizeof translated);
    // Without a registered procedure, the message counts as unhandled (0).
    const int handled = fake.procedure != nullptr ? fake.procedure(fakeWindow, translated) : 0;
    // Logs an entry such as "size 640x480: 1".
    fake.calls.push_back(Describe(translated) + ": " + std::to_string(handled));
}

void FakePostQuitMessage(int exitCode)
{
    // FakePeekMessage reports the posted quit later.
    fake.quitPosted = true;
    fake.quitCode = exitCode;
}

void FakeSwapBuffers(PlatformDC*)
{
    // The test's onSwap hook runs after the swap is logged. With framesBeforeQuit at 3, the third
    // swap and every later one posts a quit.
    Step("SwapBuffers");
    if (fake.onSwap)
        fake.onSwap();
    if (PresentedFrames() >= fake.framesBeforeQuit)
        fake.quitPosted = true;
}

int FakeShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon, PlatformWindow*)
{
    // Every box is logged as "box caption: text" and returns 1.
    fake.calls.push_back(std::string("box ") + caption + ": " + text);
    fake.boxIcons.emplace_back(caption, icon);
    return 1;
}

PlatformWindow* FakeFocusWindow() { return nullptr; }

// Time runs 30 ms per call, so frame pacing never waits for long.
uint32_t FakeGetTicks()
{
    // The static clock is not reset by InstallFakePlatform, so it keeps running across tests; the
    // first call returns 30.
    static uint32_t now = 0;
    return now += 30;
}

// Does nothing; time moves only through FakeGetTicks.
void FakeSleep(uint32_t) {}

void FakeDescribeDice(int atRest, int firstFace, int secondFace)
{
    // Produces entries such as "after frame 4: at rest 3 5".
    fake.dice.push_back("after frame " + std::to_string(PresentedFrames()) + ": " + (atRest ? "at rest " : "moving ") +
                        std::to_string(firstFace) + " " + std::to_string(secondFace));
}

}  // namespace

void InstallFakePlatform()
{
    fake = FakePlatform{};
    // Designated initialisers must follow PlatformOps' member order.
    platformOps = PlatformOps{
        .RegisterWindowClass = FakeRegisterWindowClass,
        .UnregisterWindowClass = FakeUnregisterWindowClass,
        .CreateWindow = FakeCreateWindow,
        .DestroyWindow = FakeDestroyWindow,
        .GetDC = FakeGetDC,
        .ReleaseDC = FakeReleaseDC,
        .ChoosePixelFormat = FakeChoosePixelFormat,
        .SetPixelFormat = FakeSetPixelFormat,
        .CreateContext = FakeCreateContext,
        .MakeCurrent = FakeMakeCurrent,
        .DeleteContext = FakeDeleteContext,
        .ShowWindow = FakeShowWindow,
        .PeekMessage = FakePeekMessage,
        .WaitMessage = FakeWaitMessage,
        .DispatchMessage = FakeDispatchMessage,
        .PostQuitMessage = FakePostQuitMessage,
        .SwapBuffers = FakeSwapBuffers,
        .ShowMessageBox = FakeShowMessageBox,
        .FocusWindow = FakeFocusWindow,
        .WaitForFrame = WaitForFramePeriod,
        .GetTicks = FakeGetTicks,
        .Sleep = FakeSleep,
        .DescribeDice = FakeDescribeDice,
    };
}

void RestoreNativePlatform() { platformOps = nativePlatformOps; }
