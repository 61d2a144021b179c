// The floor plane y = -2.9 seen two ways: as a mirror (mirrorPoint,
// mirrorNormal) and as the plane that catches the shadows cast from the
// point light shadowLight. Call the compute functions, then glMultMatrixf.
#include "scene/planar_matrices.h"

// The shadow plane a*x + b*y + c*z + d = 0: the top face of the floor slab.
const float shadowPlane[4] = {0.0f, 1.0f, 0.0f, 2.9f};
// The point light that casts the shadows, in scene coordinates.
const float shadowLight[4] = {-2.0f, 6.0f, 11.0f, 1.0f};
// A point on the mirror plane and its unit normal: the same plane again.
const float mirrorPoint[3] = {10.0f, -2.9f, 10.0f};
const float mirrorNormal[3] = {0.0f, 1.0f, 0.0f};

namespace {

float PlaneDotLight()
{
    return ((shadowPlane[0] * shadowLight[0] + shadowPlane[1] * shadowLight[1]) +
            shadowPlane[2] * shadowLight[2]) +
           shadowPlane[3] * shadowLight[3];
}

}  // namespace

// Set once, before main runs, from the constants above (constant-initialised,
// so they are ready whatever the order of dynamic initialisation).
float planeDotLight = PlaneDotLight();
// Written by ComputeShadowMatrix, once per frame; column-major.
float shadowMatrix[16] = {0.0f};
// Written by ComputeMirrorMatrix, once per frame; column-major.
float mirrorMatrix[16] = {0.0f};

void ComputeShadowMatrix()
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            const float diagonal = row == column ? planeDotLight : 0.0f;
            shadowMatrix[4 * column + row] = diagonal - shadowLight[row] * shadowPlane[column];
        }
    }
}

void ComputeMirrorMatrix()
{
    const float* n = mirrorNormal;
    const float k = mirrorPoint[0] * n[0] + mirrorPoint[1] * n[1] + mirrorPoint[2] * n[2];
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            const float identity = row == column ? 1.0f : 0.0f;
            mirrorMatrix[4 * column + row] = identity - 2.0f * n[row] * n[column];
        }
        mirrorMatrix[4 * column + 3] = 0.0f;
        mirrorMatrix[12 + column] = 2.0f * k * n[column];
    }
    mirrorMatrix[15] = 1.0f;
}
