// The window shell against a recording platform: which text each failing
// creation step shows, what is released and in which order, and the keys.
#include "app/main_loop.h"
#include "app/render_window.h"
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Calls;

// Runs in an empty folder so that no texture can be found.
class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/murvo-shell-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_EQ(getcwd(previous, sizeof previous), previous);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        InstallFakePlatform();
    }
    void TearDown() override
    {
        RestoreSdlPlatform();
        EXPECT_EQ(chdir(previous), 0);
        rmdir(folder.c_str());
    }
    std::string folder;
    char previous[4096];
};

struct CreationFailure {
    const char* failingStep;
    Calls expected;
};

const Calls opened = {"StartVideo", "RequestPixelFormat", "CreateWindow", "CreateContext", "MakeCurrent"};

Calls Prefix(size_t steps, Calls tail)
{
    Calls calls(opened.begin(), opened.begin() + steps);
    calls.insert(calls.end(), tail.begin(), tail.end());
    return calls;
}

const CreationFailure creationFailures[] = {
    {"StartVideo", Prefix(1, {"box ERROR: Failed To Register The Window Class."})},
    {"RequestPixelFormat", Prefix(2, {"StopVideo", "box ERROR: Can't Find A Suitable PixelFormat."})},
    {"CreateWindow", Prefix(3, {"StopVideo", "box ERROR: Window Creation Error."})},
    {"CreateContext",
     Prefix(4, {"DestroyWindow", "StopVideo", "box ERROR: Can't Create A GL Rendering Context."})},
    {"MakeCurrent", Prefix(5, {"MakeCurrent(null)", "DeleteContext", "DestroyWindow", "StopVideo",
                               "box ERROR: Can't Activate The GL Rendering Context."})},
    // No texture in the folder: the scene cannot start once the window is up.
    {"none", Prefix(5, {"ShowWindow", "MakeCurrent(null)", "DeleteContext", "DestroyWindow", "StopVideo",
                        "box ERROR: Initialization Failed."})},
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
        EXPECT_EQ(glContext, nullptr);
    }
}

TEST_F(ShellTest, ShutdownReportsEachFailedReleaseAndGoesOn)
{
    mainWindow = reinterpret_cast<PlatformWindow*>(0x1000);
    glContext = reinterpret_cast<PlatformContext*>(0x2000);
    fake.failing = {"MakeCurrent(null)", "DeleteContext", "DestroyWindow", "StopVideo"};
    CloseRenderWindow();
    const Calls expected = {
        "MakeCurrent(null)", "box SHUTDOWN ERROR: Release Of DC And RC Failed.",
        "DeleteContext",     "box SHUTDOWN ERROR: Release Rendering Context Failed.",
        "DestroyWindow",     "box SHUTDOWN ERROR: Could Not Release hWnd.",
        "StopVideo",         "box SHUTDOWN ERROR: Could Not Unregister Class.",
    };
    EXPECT_EQ(fake.calls, expected);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(glContext, nullptr);
}

TEST_F(ShellTest, ShutdownWithoutContextStillStopsVideo)
{
    CloseRenderWindow();
    EXPECT_EQ(fake.calls, Calls{"StopVideo"});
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

TEST_F(ShellTest, CloseRequestPostsQuitAndEndsTheLoopWithZero)
{
    SceneWindowProc(nullptr, {WINDOW_MESSAGE_CLOSE, 0, 0, 0});
    WindowMessage message{};
    ASSERT_TRUE(platformOps.PeekMessage(&message));
    EXPECT_EQ(message.kind, WINDOW_MESSAGE_QUIT);
    // The window itself stays until the loop has ended.
    EXPECT_TRUE(fake.calls.empty());
}

TEST(VirtualKeys, TranslateSdlKeycodesToWindowsCodes)
{
    const struct {
        SDL_Keycode sdl;
        int virtualKey;
    } keys[] = {
        {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_a, 'A'},      {SDLK_z, 'Z'},    {SDLK_0, '0'},
        {SDLK_9, '9'},     {SDLK_F1, 0x70},  {SDLK_F12, 0x7B},   {SDLK_LEFT, 0x25}, {SDLK_DOWN, 0x28},
        {SDLK_RETURN, 13}, {SDLK_LSHIFT, 0x10}, {SDLK_KP_0, 0x60}, {SDLK_KP_9, 0x69}, {SDLK_UNKNOWN, 0},
        {SDLK_VOLUMEUP, 0},
    };
    for (const auto& key : keys)
        EXPECT_EQ(VirtualKeyFromSdl(key.sdl), key.virtualKey) << "SDL keycode " << key.sdl;
}

}  // namespace
