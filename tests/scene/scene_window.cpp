/*
 * Drives the real render window for scene tests that draw. It writes the eight texture files,
 * changes into their directory, and opens the window with a tick source that always runs ahead.
 * Tests can then place dice, read back the back buffer and project scene points through the
 * current GL matrices. ReadFrame and ProjectScenePoint query GL state, so they need the window
 * that OpenSceneWindow opened.
 */
#include "scene_window.h"

#include "app/render_window.h"
#include "scene/physics_world.h"
#include "scene/texture_files.h"
#include "scene_test_support.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <filesystem>
#include <iterator>
#include <system_error>

void WriteSceneTextures(const std::string& dir, const std::array<std::array<unsigned char, 3>, 8>& colors)
{
    // The eight colours map one to one onto textureFiles; the build fails if that list changes
    // length.
    static_assert(std::size(textureFiles) == 8);
    for (int i = 0; i < 8; ++i)
        WriteSolidBmp(dir + "/" + textureFiles[i].fileName, colors[i][0], colors[i][1], colors[i][2]);
}

namespace {

// Every call is 30 ms later, so a frame's wait ends at once.
uint32_t FastTicks()
{
    // One counter shared by every caller in the process, so ticks keep rising across tests.
    static uint32_t now = 0;
    return now += 30;
}

}  // namespace

bool OpenSceneWindow(const std::string& dir)
{
    std::error_code failed;
    // The scene opens its textures by relative name, so the working directory must be `dir`. The
    // error-code form returns false rather than throwing.
    std::filesystem::current_path(dir, failed);
    if (failed)
        return false;
    // Replaced before the window opens, so that no frame drawn afterwards waits.
    platformOps.GetTicks = FastTicks;
    return OpenRenderWindow("scene test", 800, 600, 16) != 0;
}

void CloseSceneWindow() { CloseRenderWindow(); }

void PlaceDie(int index, float x, float y, float z)
{
    neV3 position;
    neV3 still;
    dieBodies[index]->SetPos(position.Set(x, y, z));
    // Zero velocity, so that the die stays at rest.
    dieBodies[index]->SetVelocity(still.Set(0.0f, 0.0f, 0.0f));
}

Frame ReadFrame()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Frame frame;
    frame.width = viewport[2];
    frame.height = viewport[3];
    frame.rgb.resize(static_cast<size_t>(frame.width) * frame.height * 3);
    // Alignment 1 packs the rows at exactly width * 3 bytes, as At indexes them; with the default
    // of 4, a width of 3 would pad each row to 12 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // GL returns the rows bottom first.
    glReadPixels(0, 0, frame.width, frame.height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
    return frame;
}

std::array<double, 2> ProjectScenePoint(double x, double y, double z)
{
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    // Only the window x and y are kept; the depth in wz is dropped.
    gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz);
    return {wx, wy};
}
