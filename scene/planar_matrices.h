// The mirror and shadow matrices for the floor plane y = -2.9, column-major
// for glMultMatrixf. planeDotLight is set once before main runs.
#pragma once

extern const float shadowPlane[4];
extern const float shadowLight[4];
extern const float mirrorPoint[3];
extern const float mirrorNormal[3];
extern float planeDotLight;
extern float shadowMatrix[16];
extern float mirrorMatrix[16];

void ComputeShadowMatrix();
void ComputeMirrorMatrix();
