// The window shell against a recording platform: which text each failing
// creation step shows, what is released and in which order, and the keys.
#include "app/main_loop.h"
#include "app/render_window.h"
#include "fake_platform.h"
#include "scene/scene_init.h"
#include "tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::string> Calls;

class ShellTest : public testing::Test {
protected:
    void SetUp() override { InstallFakePlatform(); }
    void TearDown() override { RestoreNativePlatform(); }
    // Runs in an empty folder so that no texture can be found.
    ScratchFolder folder{"murvo-shell-"};
};

struct CreationFailure {
    const char* failingStep;
    Calls expected;
};

// The steps of a successful open, in order.
const Calls opened = {"RegisterClass", "CreateWindow",  "GetDC",      "ChoosePixelFormat",
                      "SetPixelFormat", "CreateContext", "MakeCurrent"};

// The first `steps` of an open, then what is released and the box.
Calls Prefix(size_t steps, Calls tail)
{
    Calls calls(opened.begin(), opened.begin() + steps);
    calls.insert(calls.end(), tail.begin(), tail.end());
    return calls;
}

const Calls releaseWindow = {"DestroyWindow", "UnregisterClass"};
const Calls releaseDC = {"ReleaseDC", "DestroyWindow", "UnregisterClass"};
const Calls releaseAll = {"MakeCurrent(null)", "DeleteContext", "ReleaseDC", "DestroyWindow", "UnregisterClass"};

// `first`, then `second`, then the box with `text`.
Calls Then(Calls first, const Calls& second, const char* text)
{
    first.insert(first.end(), second.begin(), second.end());
    first.push_back(std::string("box ERROR: ") + text);
    return first;
}

const CreationFailure creationFailures[] = {
    {"RegisterClass", Prefix(1, {"box ERROR: Failed To Register The Window Class."})},
    {"CreateWindow", Prefix(2, Then({}, {"UnregisterClass"}, "Window Creation Error."))},
    {"GetDC", Prefix(3, Then({}, releaseWindow, "Can't Create A GL Device Context."))},
    {"ChoosePixelFormat", Prefix(4, Then({}, releaseDC, "Can't Find A Suitable PixelFormat."))},
    {"SetPixelFormat", Prefix(5, Then({}, releaseDC, "Can't Set The PixelFormat."))},
    {"CreateContext", Prefix(6, Then({}, releaseDC, "Can't Create A GL Rendering Context."))},
    {"MakeCurrent", Prefix(7, Then({}, releaseAll, "Can't Activate The GL Rendering Context."))},
    // No texture in the folder: the scene cannot start once the window is up.
    {"none", Prefix(7, Then({"ShowWindow"}, releaseAll, "Initialization Failed."))},
};

TEST_F(ShellTest, EachCreationFailureShowsItsTextAfterReleasingWhatWasBuilt)
{
    for (const CreationFailure& failure : creationFailures) {
        SCOPED_TRACE(failure.failingStep);
        InstallFakePlatform();
        fake.failing.insert(failure.failingStep);
        EXPECT_EQ(RunDemo(), 0);
        EXPECT_EQ(fake.calls, failure.expected);
        EXPECT_EQ(mainWindow, nullptr);
        EXPECT_EQ(windowDC, nullptr);
        EXPECT_EQ(glContext, nullptr);
    }
}

TEST_F(ShellTest, ShutdownReportsEachFailedReleaseAndGoesOn)
{
    mainWindow = reinterpret_cast<PlatformWindow*>(0x1000);
    windowDC = reinterpret_cast<PlatformDC*>(0x1800);
    glContext = reinterpret_cast<PlatformContext*>(0x2000);
    textureIds[4] = 9;
    fake.failing = {"MakeCurrent(null)", "DeleteContext", "ReleaseDC", "DestroyWindow", "UnregisterClass"};
    CloseRenderWindow();
    // The context's texture names are not kept for a context made later.
    EXPECT_EQ(textureIds[4], 0u);
    const Calls expected = {
        "MakeCurrent(null)", "box SHUTDOWN ERROR: Release Of DC And RC Failed.",
        "DeleteContext",     "box SHUTDOWN ERROR: Release Rendering Context Failed.",
        "ReleaseDC",         "box SHUTDOWN ERROR: Release Device Context Failed.",
        "DestroyWindow",     "box SHUTDOWN ERROR: Could Not Release hWnd.",
        "UnregisterClass",   "box SHUTDOWN ERROR: Could Not Unregister Class.",
    };
    EXPECT_EQ(fake.calls, expected);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(windowDC, nullptr);
    EXPECT_EQ(glContext, nullptr);
}

// The loader's box is plain: no icon and no alert sound. Start-up boxes
// warn, shutdown boxes inform.
TEST_F(ShellTest, EachKindOfBoxCarriesTheIconOfItsCaption)
{
    std::ofstream("floor.bmp") << "not a bitmap";
    fake.failing.insert("DestroyWindow");
    EXPECT_EQ(RunDemo(), 0);
    const std::vector<std::pair<std::string, MessageBoxIcon>> expected = {
        {"Error", MESSAGE_ICON_NONE},
        {"SHUTDOWN ERROR", MESSAGE_ICON_INFORMATION},
        {"ERROR", MESSAGE_ICON_WARNING},
    };
    EXPECT_EQ(fake.boxIcons, expected) << testing::PrintToString(fake.calls);
}

TEST_F(ShellTest, ShutdownWithoutContextStillUnregistersTheClass)
{
    CloseRenderWindow();
    EXPECT_EQ(fake.calls, Calls{"UnregisterClass"});
}

TEST_F(ShellTest, KeysAreHeldFromKeyDownToKeyUpOnly)
{
    const int A = 'A';
    keyDown[A] = 0;
    SceneWindowProc(nullptr, {WINDOW_MESSAGE_KEYDOWN, A, 0, 0});
    EXPECT_EQ(keyDown[A], 1);
    // Auto-repeat sends the key down again; it stays held.
    SceneWindowProc(nullptr, {WINDOW_MESSAGE_KEYDOWN, A, 0, 0});
    EXPECT_EQ(keyDown[A], 1);
    SceneWindowProc(nullptr, {WINDOW_MESSAGE_OTHER, 0, 0, 0});
    EXPECT_EQ(keyDown[A], 1);
    SceneWindowProc(nullptr, {WINDOW_MESSAGE_KEYUP, A, 0, 0});
    EXPECT_EQ(keyDown[A], 0);
    // Keys pressed with Alt are the system's, not the program's.
    SceneWindowProc(nullptr, {WINDOW_MESSAGE_SYSKEYDOWN, A, 0, 0});
    EXPECT_EQ(keyDown[A], 0);
    // Keys without a code of their own never touch the table.
    SceneWindowProc(nullptr, {WINDOW_MESSAGE_KEYDOWN, 0, 0, 0});
    EXPECT_EQ(keyDown[0], 0);
}

// Their releases go to whichever window has the focus now, so every held
// key is let go; the system's own handling of the focus still runs.
TEST_F(ShellTest, LosingTheFocusLetsGoOfEveryHeldKey)
{
    for (const int key : {int(VIRTUAL_KEY_SPACE), int(VIRTUAL_KEY_ESCAPE), int('A'), 255})
        SceneWindowProc(nullptr, {WINDOW_MESSAGE_KEYDOWN, key, 0, 0});
    EXPECT_EQ(SceneWindowProc(nullptr, {WINDOW_MESSAGE_FOCUS_LOST, 0, 0, 0}), 0);
    for (int key = 0; key < 256; ++key)
        EXPECT_EQ(keyDown[key], 0) << "key " << key;
}

TEST_F(ShellTest, ScreenSaverRequestsAreSwallowedAndOtherMessagesPassedOn)
{
    EXPECT_EQ(SceneWindowProc(nullptr, {WINDOW_MESSAGE_SCREENSAVE, 0, 0, 0}), 1);
    EXPECT_EQ(SceneWindowProc(nullptr, {WINDOW_MESSAGE_SYSKEYDOWN, 'A', 0, 0}), 0);
    EXPECT_EQ(SceneWindowProc(nullptr, {WINDOW_MESSAGE_OTHER, 0, 0, 0}), 0);
}

TEST_F(ShellTest, CloseRequestPostsQuitAndEndsTheLoopWithZero)
{
    SceneWindowProc(nullptr, {WINDOW_MESSAGE_CLOSE, 0, 0, 0});
    QueuedMessage message{};
    ASSERT_TRUE(platformOps.PeekMessage(&message));
    EXPECT_TRUE(message.quit);
    EXPECT_EQ(message.exitCode, 0);
    // The window itself stays until the loop has ended.
    EXPECT_TRUE(fake.calls.empty());
}

}  // namespace
