#include "scene/frame_renderer.h"

#include "platform/platform.h"
#include "scene/body_drawing.h"
#include "scene/physics_world.h"
#include "scene/planar_matrices.h"

#include <GL/gl.h>

namespace {

void PlaceCamera()
{
    glLoadIdentity();
    glTranslated(0.0, 0.0, -12.0);
    glRotated(30.0, 1.0, 0.0, 0.0);
    glRotated(140.0, 0.0, 1.0, 0.0);
}

// Stencil 1 wherever the slab covers the screen; colour and depth untouched.
void MarkFloor()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    DrawFloor();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// The dice reflected in the floor plane, only where the floor was marked.
void DrawMirrorImage()
{
    ComputeMirrorMatrix();
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    glEnable(GL_LIGHTING);
    glColor4d(1.0, 1.0, 1.0, 1.0);
    glMultMatrixf(mirrorMatrix);
    DrawDice();
    glPopMatrix();
}

// The floor at 80 % opacity, so the mirror image shows through at 20 %.
void DrawBlendedFloor()
{
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_STENCIL_TEST);
    glColor4d(0.8, 0.8, 0.8, 0.8);
    DrawFloor();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

// A shadow fragment passes only where the stencil still holds 1 and raises
// it to 2, so each floor pixel is darkened at most once.
void DrawShadowPass()
{
    glClearStencil(0);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 1, 0xFFFFFFFFu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    RenderShadows();
    glDisable(GL_STENCIL_TEST);
}

}  // namespace

int RenderFrame()
{
    const uint32_t start = platformOps.GetTicks();
    // The step comes first, so every frame shows the world after its step.
    StepPhysicsWorld();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    PlaceCamera();
    MarkFloor();
    DrawMirrorImage();
    DrawBlendedFloor();
    DrawShadowPass();
    glColor4d(1.0, 1.0, 1.0, 1.0);
    DrawDice();
    // The drawing must be done within the frame period: a deferred renderer
    // (llvmpipe) would otherwise do all of it in the swap, after the wait,
    // and stretch every frame by the drawing time.
    glFinish();
    platformOps.WaitForFrame(start);
    return 1;
}

void RenderShadows()
{
    ComputeShadowMatrix();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);
    // Texturing stays on: black modulates every texel to black.
    glColor4f(0.0f, 0.0f, 0.0f, 0.3f);
    glPushMatrix();
    glMultMatrixf(shadowMatrix);
    DrawDice();
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}
