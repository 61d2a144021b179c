// Draws a frame, then makes the main loop's restart, which draws the new
// world's first frame, for the call-order test to record with apitrace.
// Prints what only the run knows: the texture names of slots 2..9 after each
// InitScene ("ids ..."), and each frame's body matrices ("matrix ..." for
// die 0, die 1 and the floor).
#include "app/main_loop.h"
#include "scene/body_drawing.h"
#include "scene/frame_renderer.h"
#include "scene/physics_world.h"
#include "scene/scene_init.h"
#include "scene_test_support.h"
#include "scene_window.h"

#include <cstdio>

namespace {

void PrintMatrix(const neT3& transform)
{
    float matrix[16];
    TransformToGlMatrix(transform, matrix);
    std::printf("matrix");
    for (int i = 0; i < 16; ++i)
        std::printf(" %.9g", matrix[i]);
    std::printf("\n");
}

void PrintTextureIds()
{
    std::printf("ids");
    for (int slot = 2; slot <= 9; ++slot)
        std::printf(" %u", textureIds[slot]);
    std::printf("\n");
}

void PrintBodyMatrices()
{
    PrintMatrix(dieBodies[0]->GetTransform());
    PrintMatrix(dieBodies[1]->GetTransform());
    PrintMatrix(floorBody->GetTransform());
}

}  // namespace

int main()
{
    const std::string dir = MakeScratchDir();
    WriteSceneTextures(dir, {{{0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0},
                              {0, 255, 0}, {0, 255, 0}}});
    const bool opened = OpenSceneWindow(dir);
    if (opened) {
        PrintTextureIds();
        RenderFrame();
        PrintBodyMatrices();
        RestartScene();
        PrintTextureIds();
        PrintBodyMatrices();
        CloseSceneWindow();
    }
    RemoveScratchDir(dir);
    return opened ? 0 : 1;
}
