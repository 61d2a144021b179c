// The main loop over the recording platform's message queue: which message
// ends it, after how many presented frames, what SPACE rebuilds, and the
// exit code. GL calls go nowhere here (no context is current); the physics
// world is real.
#include "app/main_loop.h"
#include "app/render_window.h"
#include "fake_platform.h"
#include "scene/physics_world.h"
#include "tests/scene/scene_test_support.h"
#include "tests/scene/scene_window.h"
#include "tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Calls;

const Calls opened = {"RegisterClass", "CreateWindow",  "GetDC",       "ChoosePixelFormat",
                      "SetPixelFormat", "CreateContext", "MakeCurrent", "ShowWindow"};
const Calls closed = {"MakeCurrent(null)", "DeleteContext", "ReleaseDC", "DestroyWindow", "UnregisterClass"};

// What happened between the window's opening and its release.
Calls Between(const Calls& calls)
{
    if (calls.size() < opened.size() + closed.size() || !std::equal(opened.begin(), opened.end(), calls.begin()) ||
        !std::equal(closed.begin(), closed.end(), calls.end() - closed.size()))
        return {"not opened and closed in order:"};
    return Calls(calls.begin() + opened.size(), calls.end() - closed.size());
}

WindowMessage KeyDown(int key) { return {WINDOW_MESSAGE_KEYDOWN, key, 0, 0}; }
WindowMessage KeyUp(int key) { return {WINDOW_MESSAGE_KEYUP, key, 0, 0}; }
const WindowMessage closeRequest = {WINDOW_MESSAGE_CLOSE, 0, 0, 0};

// Runs in a folder of textures the scene loads.
class MainLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteSceneTextures(folder.Path().string(), {{{0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0},
                                     {0, 255, 0}, {0, 255, 0}, {0, 255, 0}}});
        InstallFakePlatform();
        // A loop that misses its end stops here rather than running on.
        fake.framesBeforeQuit = 20;
        std::memset(keyDown, 0, sizeof keyDown);
    }
    void TearDown() override
    {
        RestoreNativePlatform();
        std::memset(keyDown, 0, sizeof keyDown);
    }
    ScratchFolder folder{"murvo-loop-"};
};

struct LoopEnd {
    const char* name;
    std::vector<ScriptedMessage> script;
    Calls between;  // between opening and release
};

const LoopEnd loopEnds[] = {
    // ESCAPE is tested after drawing and before presenting: that frame is never shown.
    {"ESCAPE held before the first frame", {{0, KeyDown(VIRTUAL_KEY_ESCAPE)}}, {"keydown 27: 1"}},
    {"ESCAPE held after two frames", {{2, KeyDown(VIRTUAL_KEY_ESCAPE)}}, {"SwapBuffers", "SwapBuffers", "keydown 27: 1"}},
    {"ESCAPE and SPACE held together",
     {{1, KeyDown(VIRTUAL_KEY_SPACE)}, {1, KeyDown(VIRTUAL_KEY_ESCAPE)}},
     {"SwapBuffers", "keydown 32: 1", "keydown 27: 1"}},
    {"close request", {{1, closeRequest}}, {"SwapBuffers", "close: 1"}},
    // A size message is handled and the loop goes on presenting frames.
    {"size message, then a close request",
     {{1, {WINDOW_MESSAGE_SIZE, 0, 640, 480}}, {2, closeRequest}},
     {"SwapBuffers", "size 640x480: 1", "SwapBuffers", "close: 1"}},
    {"minimised to 0 x 0, then a close request",
     {{1, {WINDOW_MESSAGE_SIZE, 0, 0, 0}}, {2, closeRequest}},
     {"SwapBuffers", "size 0x0: 1", "SwapBuffers", "close: 1"}},
};

TEST_F(MainLoopTest, EndsOnEscapeOrCloseAfterTheFramesItPresentedWithExitCodeZero)
{
    for (const LoopEnd& end : loopEnds) {
        SCOPED_TRACE(end.name);
        InstallFakePlatform();
        fake.framesBeforeQuit = 20;
        std::memset(keyDown, 0, sizeof keyDown);
        fake.script = end.script;
        EXPECT_EQ(RunDemo(), 0);
        EXPECT_EQ(Between(fake.calls), end.between) << "all calls:\n" << testing::PrintToString(fake.calls);
        EXPECT_EQ(simulator, nullptr) << "the world outlives the loop";
    }
}

// SPACE goes down after frame 2, once "1.bmp" has broken: the restart after
// frame 3 shows the loader's box, which takes the keyboard, so the key's
// release never reaches the window. Once the box is dismissed the demo runs
// on; a key still held comes back with its next auto-repeat.
const LoopEnd boxTakesTheKeyboard[] = {
    {"SPACE released while the box was up",
     {{2, KeyDown(VIRTUAL_KEY_SPACE)}},
     {"SwapBuffers", "SwapBuffers", "keydown 32: 1", "SwapBuffers", "box Error: Unknown DIB file format.",
      "SwapBuffers", "SwapBuffers", "SwapBuffers"}},
    {"SPACE still held: its auto-repeat after frame 4",
     {{2, KeyDown(VIRTUAL_KEY_SPACE)}, {4, KeyDown(VIRTUAL_KEY_SPACE)}},
     {"SwapBuffers", "SwapBuffers", "keydown 32: 1", "SwapBuffers", "box Error: Unknown DIB file format.",
      "SwapBuffers", "keydown 32: 1", "SwapBuffers", "box Error: Unknown DIB file format.", "SwapBuffers"}},
};

TEST_F(MainLoopTest, KeysHeldWhenTheLoadersBoxOpensAreForgottenOnceItCloses)
{
    const std::string broken = (folder.Path() / "1.bmp").string();
    for (const LoopEnd& run : boxTakesTheKeyboard) {
        SCOPED_TRACE(run.name);
        WriteSolidBmp(broken, 0, 255, 0);
        InstallFakePlatform();
        fake.framesBeforeQuit = 6;
        std::memset(keyDown, 0, sizeof keyDown);
        fake.script = run.script;
        fake.onSwap = [&broken] {
            if (std::count(fake.calls.begin(), fake.calls.end(), "SwapBuffers") == 1)
                std::ofstream(broken, std::ios::binary | std::ios::trunc) << "not a bitmap";
        };
        EXPECT_EQ(RunDemo(), 0);
        EXPECT_EQ(Between(fake.calls), run.between) << "all calls:\n" << testing::PrintToString(fake.calls);
    }
}

// Height of die 0, which falls straight down from its start.
float DieHeight() { return dieBodies[0]->GetTransform().position[1]; }

TEST_F(MainLoopTest, SpaceHeldRebuildsTheWorldAfterEveryPresentedFrameUntilReleased)
{
    // SPACE goes down after frame 4 and up after frame 7; ESCAPE after frame 10.
    fake.script = {{4, KeyDown(VIRTUAL_KEY_SPACE)}, {7, KeyUp(VIRTUAL_KEY_SPACE)}, {10, KeyDown(VIRTUAL_KEY_ESCAPE)}};
    std::vector<float> heights;
    fake.onSwap = [&heights] { heights.push_back(DieHeight()); };
    EXPECT_EQ(RunDemo(), 0);
    ASSERT_EQ(heights.size(), 10u);
    // Frames 1 to 5 show the world after 1 to 5 steps: the die falls.
    for (int frame = 1; frame < 5; ++frame)
        EXPECT_LT(heights[frame], heights[frame - 1]) << "frame " << frame + 1;
    // SPACE is first seen held after frame 5: each restart steps the new world
    // once and the next frame once more, so frames 6 to 8 show it after two
    // steps, like frame 2. Its release reaches the loop after the restart
    // that follows frame 7; from there the world goes on.
    for (int frame : {6, 7, 8})
        EXPECT_EQ(heights[frame - 1], heights[1]) << "frame " << frame;
    EXPECT_EQ(heights[8], heights[2]) << "frame 9";
    EXPECT_EQ(heights[9], heights[3]) << "frame 10";
}

// How many frames a throw takes to come to rest: the first frame after
// which a step would change nothing.
int FramesToRest()
{
    BuildPhysicsWorld();
    int frames = 0;
    while (!PhysicsWorldAtRest() && frames < 10000) {
        StepPhysicsWorld();
        ++frames;
    }
    DestroyPhysicsWorld();
    return frames;
}

const WindowMessage paint = {WINDOW_MESSAGE_PAINT, 0, 0, 0};
const WindowMessage hide = {WINDOW_MESSAGE_HIDE, 0, 0, 0};

// What the loop does once the dice lie still, and while the window is
// hidden: it waits for a message rather than draw, and a message that needs
// the picture again brings exactly one frame. Scripted messages numbered
// `later` arrive at the loop's waits.
TEST_F(MainLoopTest, AtRestOrHiddenItWaitsAndDrawsOnlyWhatAMessageAsksFor)
{
    const int rest = FramesToRest();
    ASSERT_GT(rest, 45);
    ASSERT_LT(rest, 450);
    const int later = 100000;
    const Calls frames(rest, "SwapBuffers");
    auto then = [&frames](const Calls& tail) {
        Calls all = frames;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const LoopEnd cases[] = {
        // With nothing more to come, the wait ends only by the window closing.
        {"at rest", {}, then({"WaitMessage", "close: 1"})},
        {"exposed at rest",
         {{later, paint}},
         then({"WaitMessage", "paint: 0", "SwapBuffers", "WaitMessage", "close: 1"})},
        {"resized at rest",
         {{later, {WINDOW_MESSAGE_SIZE, 0, 640, 480}}},
         then({"WaitMessage", "size 640x480: 1", "SwapBuffers", "WaitMessage", "close: 1"})},
        // A key the loop does not read changes nothing on the screen.
        {"a letter at rest", {{later, KeyDown('A')}}, then({"WaitMessage", "keydown 65: 1", "WaitMessage", "close: 1"})},
        {"ESCAPE at rest", {{later, KeyDown(VIRTUAL_KEY_ESCAPE)}}, then({"WaitMessage", "keydown 27: 1"})},
        // Hidden after frame 2, shown again: no frame between, and the world
        // goes on from where it was.
        {"hidden while the dice fall",
         {{2, hide}, {later, paint}, {4, KeyDown(VIRTUAL_KEY_ESCAPE)}},
         {"SwapBuffers", "SwapBuffers", "hide: 0", "WaitMessage", "paint: 0", "SwapBuffers", "SwapBuffers",
          "keydown 27: 1"}},
        {"hidden at rest",
         {{later, hide}, {later, paint}},
         then({"WaitMessage", "hide: 0", "WaitMessage", "paint: 0", "SwapBuffers", "WaitMessage", "close: 1"})},
    };
    for (const LoopEnd& run : cases) {
        SCOPED_TRACE(run.name);
        InstallFakePlatform();
        fake.framesBeforeQuit = later;
        std::memset(keyDown, 0, sizeof keyDown);
        fake.script = run.script;
        std::vector<float> heights;
        fake.onSwap = [&heights] { heights.push_back(DieHeight()); };
        EXPECT_EQ(RunDemo(), 0);
        EXPECT_EQ(Between(fake.calls), run.between) << "all calls:\n" << testing::PrintToString(fake.calls);
        // Every frame stepped the world once: the hidden time took no step.
        if (std::string(run.name) == "hidden while the dice fall") {
            BuildPhysicsWorld();
            for (size_t frame = 0; frame < heights.size(); ++frame) {
                StepPhysicsWorld();
                EXPECT_EQ(heights[frame], DieHeight()) << "frame " << frame + 1;
            }
            DestroyPhysicsWorld();
        }
    }
}

TEST_F(MainLoopTest, SpaceAtRestThrowsAgain)
{
    const int rest = FramesToRest();
    const int later = 100000;
    fake.framesBeforeQuit = later;
    fake.script = {{later, KeyDown(VIRTUAL_KEY_SPACE)}, {rest + 1, KeyUp(VIRTUAL_KEY_SPACE)},
                   {rest + 3, KeyDown(VIRTUAL_KEY_ESCAPE)}};
    std::vector<float> heights;
    fake.onSwap = [&heights] { heights.push_back(DieHeight()); };
    EXPECT_EQ(RunDemo(), 0);
    ASSERT_EQ(heights.size(), static_cast<size_t>(rest + 3));
    // The frame SPACE brings shows the dice where they lay; the restart
    // after it starts a new throw, which the next frames show falling.
    EXPECT_EQ(heights[rest], heights[rest - 1]);
    EXPECT_GT(heights[rest + 1], heights[rest] + 1.0f);
    EXPECT_LT(heights[rest + 2], heights[rest + 1]);
    // The platform hears of each change of what the picture shows, with the
    // frame that first shows it: falling, at rest with the faces up (those
    // of the pinned throw, physics_world_test.cpp), falling again.
    EXPECT_EQ(fake.dice, (Calls{"after frame 1: moving 0 0",
                                "after frame " + std::to_string(rest) + ": at rest 2 6",
                                "after frame " + std::to_string(rest + 2) + ": moving 0 0"}));
}

}  // namespace
