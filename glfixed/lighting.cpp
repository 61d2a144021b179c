/*
 * Computes fixed-function GL lighting per vertex for the default material, with no specular term.
 * InitialLighting gives the starting state. SetLight changes a light's colours, or places the
 * light in eye coordinates using the modelview current at that call. EyeNormal carries a normal
 * into eye space, and LightVertex adds the scene term and each enabled light's ambient and diffuse
 * terms at an eye-space vertex. The position and normal passed to LightVertex must be in the same
 * eye space as the lights.
 */
#include "glfixed/lighting.h"

#include <cmath>
#include <cstring>

namespace {

// The light model's ambient and the default material (GL's initial values).
const float sceneAmbient = 0.2f;
const float materialAmbient = 0.2f;
const float materialDiffuse = 0.8f;

}  // namespace

LightingState InitialLighting()
{
    LightingState lighting;
    lighting.enabled = false;
    lighting.normalize = false;
    for (int index = 0; index < lightCount; ++index) {
        LightSource& light = lighting.lights[index];
        light.enabled = false;
        const float diffuse = index == 0 ? 1.0f : 0.0f;
        const float ambient[4] = {0, 0, 0, 1};
        const float diffuseColor[4] = {diffuse, diffuse, diffuse, 1};
        const float position[4] = {0, 0, 1, 0};
        std::memcpy(light.ambient, ambient, sizeof ambient);
        std::memcpy(light.diffuse, diffuseColor, sizeof diffuseColor);
        std::memcpy(light.position, position, sizeof position);
    }
    return lighting;
}

GLenum SetLight(LightingState& lighting, const Matrix4& modelview, GLenum light, GLenum name, const float* values)
{
    // The light enums are consecutive, so GL_LIGHT0 + 3 selects index 3. Every accepted name reads
    // four floats from `values`.
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + lightCount)
        return GL_INVALID_ENUM;
    LightSource& target = lighting.lights[light - GL_LIGHT0];
    if (name == GL_AMBIENT)
        std::memcpy(target.ambient, values, sizeof target.ambient);
    else if (name == GL_DIFFUSE)
        std::memcpy(target.diffuse, values, sizeof target.diffuse);
    else if (name == GL_POSITION)
        // Fixed in eye coordinates by the modelview matrix of this moment.
        Transform(modelview, values, target.position);
    else
        return GL_INVALID_ENUM;
    return GL_NO_ERROR;
}

void EyeNormal(const LightingState& lighting, const float normalMatrix[3][3], const float normal[3], float eye[3])
{
    for (int row = 0; row < 3; ++row) {
        eye[row] = normalMatrix[row][0] * normal[0] + normalMatrix[row][1] * normal[1] +
                   normalMatrix[row][2] * normal[2];
    }
    if (lighting.normalize) {
        const float length = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
        // A zero-length normal is left as zero rather than divided by zero.
        if (length > 0.0f)
            for (int axis = 0; axis < 3; ++axis)
                eye[axis] /= length;
    }
}

void LightVertex(const LightingState& lighting, const float eye[4], const float normal[3], float color[4])
{
    float lit[3];
    // The scene term, 0.2 * 0.2 = 0.04 per channel, lights every vertex even when no light is
    // enabled.
    for (int channel = 0; channel < 3; ++channel)
        lit[channel] = sceneAmbient * materialAmbient;
    for (const LightSource& light : lighting.lights) {
        if (!light.enabled)
            continue;
        float toLight[3];
        for (int axis = 0; axis < 3; ++axis) {
            // A positional light (w not 0) gives the vector from the vertex to the light once both
            // are divided by their w. A directional light (w = 0) uses its xyz as the direction
            // itself; the default (0, 0, 1, 0) lights every vertex from +z.
            toLight[axis] = light.position[3] != 0.0f
                                ? light.position[axis] / light.position[3] - eye[axis] / eye[3]
                                : light.position[axis];
        }
        const float length = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
        float facing = 0.0f;
        // Only the light vector is divided by its length, so the normal's length scales the term:
        // a normal of length 2 doubles the diffuse light before the clamp.
        if (length > 0.0f)
            facing = (normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2]) / length;
        // A face turned away from the light takes no diffuse light.
        if (facing < 0.0f)
            facing = 0.0f;
        for (int channel = 0; channel < 3; ++channel) {
            lit[channel] += light.ambient[channel] * materialAmbient +
                            facing * light.diffuse[channel] * materialDiffuse;
        }
    }
    // With light 0 alone, facing it head on: 0.04 + 0 + 1 * 1 * 0.8 = 0.84 per channel. Sums above
    // 1 are clamped.
    for (int channel = 0; channel < 3; ++channel)
        color[channel] = Clamp01(lit[channel]);
    color[3] = 1.0f;
}

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
