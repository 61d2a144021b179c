// The view set-up on a real GL context (needs a display).
#include "app/render_window.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

namespace {

// One hidden window and current GL context are shared by every test in the suite. SetUpTestSuite
// builds them once before the first test, and TearDownTestSuite releases them after the last.
class ViewTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The view needs only a current context: the window is never shown.
        ASSERT_TRUE(platformOps.RegisterWindowClass("view test", SceneWindowProc));
        const PixelFormatRequest request{24, 16, 8, 1};
        window = platformOps.CreateWindow("view test", "view test", 64, 64, &request);
        ASSERT_NE(window, nullptr);
        dc = platformOps.GetDC(window);
        ASSERT_NE(dc, nullptr);
        // A format of 0 means no pixel format matched the request, and it must not be passed to
        // SetPixelFormat.
        const int format = platformOps.ChoosePixelFormat(dc, &request);
        ASSERT_NE(format, 0);
        ASSERT_TRUE(platformOps.SetPixelFormat(dc, format, &request));
        context = platformOps.CreateContext(dc);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(platformOps.MakeCurrent(dc, context));
    }
    // Releases in the reverse order of creation: the context stops being current before it is
    // deleted, and the DC is released before its window is destroyed.
    static void TearDownTestSuite()
    {
        platformOps.MakeCurrent(nullptr, nullptr);
        platformOps.DeleteContext(context);
        platformOps.ReleaseDC(window, dc);
        platformOps.DestroyWindow(window);
        platformOps.UnregisterWindowClass("view test");
    }
    static PlatformWindow* window;
    static PlatformDC* dc;
    static PlatformContext* context;
};

PlatformWindow* ViewTest::window = nullptr;
PlatformDC* ViewTest::dc = nullptr;
PlatformContext* ViewTest::context = nullptr;

// GL_VIEWPORT comes back as x, y, width, height.
void ExpectViewport(int x, int y, int width, int height)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], x);
    EXPECT_EQ(viewport[1], y);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
}

// A failed ASSERT here ends only this helper, not the calling test.
void Projection(GLfloat matrix[16])
{
    glGetFloatv(GL_PROJECTION_MATRIX, matrix);
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(std::isfinite(matrix[i])) << "element " << i;
}

TEST_F(ViewTest, PerspectiveOf45DegreesForTheClientArea)
{
    ResizeView(800, 600);
    ExpectViewport(0, 0, 800, 600);
    GLfloat projection[16];
    Projection(projection);
    // For a 45 degree field of view, 1 / tan(22.5°) ≈ 2.414. Element 0 divides that by the aspect
    // ratio, so at 800 x 600 it is 2.414 × 0.75 ≈ 1.811.
    const float focal = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
    EXPECT_NEAR(projection[5], focal, 1e-5);
    EXPECT_NEAR(projection[0], focal * 600.0f / 800.0f, 1e-5);
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // ResizeView must leave the model-view matrix selected, so that drawing after a resize does
    // not change the projection.
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(ViewTest, ZeroHeightIsTakenAsOne)
{
    // The height is clamped to 1, so the aspect ratio is 800 and element 0 times 800 gives element
    // 5 back.
    ResizeView(800, 0);
    ExpectViewport(0, 0, 800, 1);
    GLfloat projection[16];
    Projection(projection);
    EXPECT_NEAR(projection[0] * 800.0f, projection[5], 1e-3);
    // A minimised window: the view stays finite.
    ResizeView(0, 0);
    ExpectViewport(0, 0, 0, 1);
    Projection(projection);
}

TEST_F(ViewTest, SizeMessagesReachTheViewThroughTheWindowProcedure)
{
    const struct {
        int width, height;
        int viewportHeight;  // a height of 0 is taken as 1
    } sizes[] = {{640, 480, 480}, {1024, 256, 256}, {300, 0, 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        // Resetting to 800 x 600 first means a matching viewport cannot be left over from the
        // previous size.
        ResizeView(800, 600);
        EXPECT_EQ(SceneWindowProc(window, {WINDOW_MESSAGE_SIZE, 0, size.width, size.height}), 1);
        ExpectViewport(0, 0, size.width, size.viewportHeight);
        GLfloat projection[16];
        Projection(projection);
        const float focal = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
        EXPECT_NEAR(projection[5], focal, 1e-5);
        // Cross-multiplied to avoid dividing by the width. At 1024 x 256, element 0 is about 2.414
        // × 0.25 ≈ 0.604.
        EXPECT_NEAR(projection[0] * size.width, focal * size.viewportHeight, 1e-3);
    }
}

}  // namespace
