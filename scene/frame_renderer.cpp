#include "scene/frame_renderer.h"

#include "platform/platform.h"
#include "scene/physics_world.h"

#include <GL/gl.h>

int RenderFrame()
{
    const uint32_t start = platformOps.GetTicks();
    StepPhysicsWorld();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    while (static_cast<uint32_t>(platformOps.GetTicks() - start) < 1000.0f / 45.0f) {
    }
    return 1;
}

void RenderShadows() {}
