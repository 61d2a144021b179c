// Primitive assembly: glBegin gathers vertices, each with the current
// normal, texture coordinate and colour, and at glEnd the gathered
// primitive becomes triangles of clip-space corners, each transformed by the
// two matrix stacks and lit (or given its colour) as desktop GL does.
#pragma once

#include "glfixed/lighting.h"
#include "glfixed/matrix_stack.h"

#include <GL/gl.h>

#include <vector>

struct SourceVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
    float color[4];
};

// A triangle corner as the rasteriser takes it: clip coordinates (before
// the perspective divide and viewport), its colour and texture coordinate.
struct OutputVertex {
    float clip[4];
    float color[4];
    float texCoord[2];
};

struct PrimitiveState {
    // The current values each vertex takes (GL's initial ones).
    float color[4] = {1, 1, 1, 1};
    float normal[3] = {0, 0, 1};
    float texCoord[2] = {0, 0};
    GLenum shadeModel = GL_SMOOTH;
    // Set between glBegin and glEnd, while `vertices` gathers the primitive.
    bool inBeginEnd = false;
    GLenum mode = GL_QUADS;
    std::vector<SourceVertex> vertices;
};

// glBegin for GL_QUADS or GL_TRIANGLES; GL_INVALID_ENUM for any other mode.
GLenum BeginPrimitive(PrimitiveState& primitive, GLenum mode);
// glVertex3f: a vertex of the primitive being gathered; none outside one.
void AddVertex(PrimitiveState& primitive, float x, float y, float z);
// glShadeModel: GL_INVALID_ENUM for a mode but GL_SMOOTH and GL_FLAT.
GLenum SetShadeModel(PrimitiveState& primitive, GLenum mode);
// The gathered primitive as a list of triangles, three corners each, in
// `triangles` (emptied first).
void AssembleTriangles(const MatrixStacks& matrices, const LightingState& lighting, const PrimitiveState& primitive,
                       std::vector<OutputVertex>& triangles);
