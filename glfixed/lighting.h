// GL's lighting of one vertex, in eye coordinates, for the default material
// (ambient 0.2, diffuse 0.8, no specular or emission: the subset has no
// calls to set a material). glLightfv places a light with the modelview of
// its moment; each vertex then takes the scene's ambient and every enabled
// light's ambient and diffuse terms.
#pragma once

#include "glfixed/matrix_stack.h"

#include <GL/gl.h>

const int lightCount = 8;

struct LightSource {
    bool enabled;
    float ambient[4];
    float diffuse[4];
    // In eye coordinates, as placed by glLightfv.
    float position[4];
};

struct LightingState {
    // GL_LIGHTING and GL_NORMALIZE.
    bool enabled;
    bool normalize;
    LightSource lights[lightCount];
};

// GL's initial values: lighting off, light 0 white and the others dark, all
// off and shining down -z from infinity.
LightingState InitialLighting();
// glLightfv: GL_AMBIENT, GL_DIFFUSE or GL_POSITION (carried into eye
// coordinates by `modelview`); GL_INVALID_ENUM for any other light or name,
// with nothing changed.
GLenum SetLight(LightingState& lighting, const Matrix4& modelview, GLenum light, GLenum name, const float* values);
// A vertex's normal in eye coordinates, of unit length under GL_NORMALIZE.
void EyeNormal(const LightingState& lighting, const float normalMatrix[3][3], const float normal[3], float eye[3]);
// The lit colour of a vertex at `eye` with the eye-space `normal`, each
// channel clamped to [0, 1]; its alpha is the material's diffuse alpha, 1.
void LightVertex(const LightingState& lighting, const float eye[4], const float normal[3], float color[4]);
float Clamp01(float value);
