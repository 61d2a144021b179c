// Textures GL will not take, in the real window: an image wider than GL's
// limit, and an upload that runs GL out of memory; and one exactly as wide
// as the limit, which GL takes. This program links with
// glTexImage2D and glGetError wrapped, so that an upload of a chosen width
// can be made to fail with GL_OUT_OF_MEMORY, which no real driver does on
// demand.
#include "app/main_loop.h"
#include "scene/frame_renderer.h"
#include "scene/scene_init.h"
#include "scene_test_support.h"
#include "scene_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Uploads of this width end in GL_OUT_OF_MEMORY; 0 for none.
GLsizei outOfMemoryWidth = 0;
// The error the next glGetError returns instead of GL's own.
GLenum pendingError = GL_NO_ERROR;
// The widest upload GL was asked to take.
GLsizei widestUpload = 0;

}  // namespace

extern "C" {
void __real_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels);
GLenum __real_glGetError();

void __wrap_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels)
{
    __real_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    widestUpload = std::max(widestUpload, width);
    if (outOfMemoryWidth != 0 && width == outOfMemoryWidth)
        pendingError = GL_OUT_OF_MEMORY;
}

GLenum __wrap_glGetError()
{
    const GLenum error = pendingError;
    pendingError = GL_NO_ERROR;
    return error != GL_NO_ERROR ? error : __real_glGetError();
}
}

namespace {

std::vector<std::string> reports;

void CaptureReport(const char* text) { reports.push_back(text); }

int LiveTextureCount()
{
    int live = 0;
    for (GLuint name = 1; name < 4096; ++name)
        live += glIsTexture(name) == GL_TRUE;
    return live;
}

// The first die at rest, unrotated, its "3.bmp" face up, the second out of
// the way: the colour a frame shows at the middle of that face.
std::array<int, 3> TopFaceColour()
{
    PlaceDie(0, 0.0f, -2.3f, 0.0f);
    PlaceDie(1, 30.0f, -1.5f, 30.0f);
    EXPECT_EQ(RenderFrame(), 1);
    const Frame frame = ReadFrame();
    const std::array<double, 2> top = ProjectScenePoint(0.0, -1.8, 0.0);
    const unsigned char* p = frame.At(static_cast<int>(top[0]), static_cast<int>(top[1]));
    return {p[0], p[1], p[2]};
}

class TextureLimits : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = MakeScratchDir();
        WriteSceneTextures(dir, {{{0, 0, 255}, {255, 0, 0}, {200, 200, 200}, {200, 200, 200}, {255, 255, 0},
                                  {200, 200, 200}, {200, 200, 200}, {200, 200, 200}}});
        opened = OpenSceneWindow(dir);
    }
    static void TearDownTestSuite()
    {
        if (opened)
            CloseSceneWindow();
        RemoveScratchDir(dir);
    }
    void SetUp() override
    {
        ASSERT_TRUE(opened) << "no render window";
        reports.clear();
        SetDibReportFunction(CaptureReport);
    }
    void TearDown() override
    {
        SetDibReportFunction(nullptr);
        outOfMemoryWidth = 0;
        pendingError = GL_NO_ERROR;
    }

    static std::string dir;
    static bool opened;
};

std::string TextureLimits::dir;
bool TextureLimits::opened = false;

struct Refusal {
    const char* name;
    int width;          // of the new "3.bmp"; its height is 1
    GLsizei failWidth;  // uploads of this width run out of memory
    std::vector<std::string> reports;
};

// "3.bmp" is the top of a resting, unrotated die, which the camera sees.
TEST_F(TextureLimits, RefusedTextureAtRestartIsReportedAndTheSlotKeepsDrawingItsPreviousOne)
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    ASSERT_GT(limit, 0);
    const Refusal refusals[] = {
        {"wider than GL's limit", 2 * limit, 0, {"Image file conversion error."}},
        {"out of GL's memory", 6, 6, {"Out of memory."}},
    };
    const std::string third = dir + "/3.bmp";
    const std::string aside = dir + "/3.bmp.aside";
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ASSERT_EQ(RestartScene(), 1);
        GLuint before[TEXTURE_SLOTS];
        std::copy(textureIds, textureIds + TEXTURE_SLOTS, before);
        ASSERT_EQ(std::rename(third.c_str(), aside.c_str()), 0);
        WriteSolidBmp(third, 255, 255, 255, refusal.width, 1);
        outOfMemoryWidth = refusal.failWidth;
        widestUpload = 0;
        reports.clear();
        const int result = RestartScene();
        outOfMemoryWidth = 0;
        ASSERT_EQ(std::rename(aside.c_str(), third.c_str()), 0);

        EXPECT_EQ(result, 0);
        EXPECT_EQ(reports, refusal.reports);
        EXPECT_LE(widestUpload, limit) << "GL was handed an image past its limit";
        for (int slot = 2; slot <= 5; ++slot)
            EXPECT_NE(textureIds[slot], before[slot]) << "slot " << slot << " loaded afresh";
        for (int slot = 6; slot <= 9; ++slot)
            EXPECT_EQ(textureIds[slot], before[slot]) << "slot " << slot;
        EXPECT_EQ(glIsTexture(textureIds[6]), GL_TRUE);
        // The refused texture's name is gone again.
        EXPECT_EQ(LiveTextureCount(), 8);

        // Still the yellow of the previous "3.bmp", lit; a blank texture is white.
        const std::array<int, 3> top = TopFaceColour();
        EXPECT_GT(top[0], 100) << "red";
        EXPECT_GT(top[1], 100) << "green";
        EXPECT_LT(top[2], 30) << "blue";
    }
}

// GL takes sides up to its limit, that one included.
TEST_F(TextureLimits, TextureExactlyAsWideAsGlsLimitIsTakenAndDrawn)
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    ASSERT_GT(limit, 0);
    const std::string third = dir + "/3.bmp";
    const std::string aside = dir + "/3.bmp.aside";
    ASSERT_EQ(std::rename(third.c_str(), aside.c_str()), 0);
    // One row: a few dozen kilobytes at the largest limits drivers have.
    WriteSolidBmp(third, 0, 255, 255, limit, 1);
    widestUpload = 0;
    const int result = RestartScene();
    std::remove(third.c_str());
    ASSERT_EQ(std::rename(aside.c_str(), third.c_str()), 0);

    EXPECT_EQ(result, 1);
    EXPECT_TRUE(reports.empty()) << reports[0];
    EXPECT_EQ(widestUpload, limit);
    // The new cyan, lit, in place of the previous yellow.
    const std::array<int, 3> top = TopFaceColour();
    EXPECT_LT(top[0], 30) << "red";
    EXPECT_GT(top[1], 100) << "green";
    EXPECT_GT(top[2], 100) << "blue";
    ASSERT_EQ(RestartScene(), 1);
}

TEST_F(TextureLimits, EarlierGlErrorIsNotBlamedOnTheNextTexture)
{
    ASSERT_EQ(RestartScene(), 1);
    // GL_INVALID_ENUM, left unread by whoever caused it.
    glEnable(0xFFFF);
    EXPECT_EQ(RestartScene(), 1);
    EXPECT_TRUE(reports.empty()) << reports[0];
}

}  // namespace
