// All of GL's state that the fixed-function pipeline keeps for one context,
// with GL's initial values when default-made: the matrix stacks, lighting,
// the primitive being gathered with the current vertex values, and the
// texture objects. The GL entry points (web_gl.cpp) keep one and call the
// pipeline's functions on its parts; tests make their own.
#pragma once

#include "glfixed/assembly.h"
#include "glfixed/lighting.h"
#include "glfixed/matrix_stack.h"
#include "glfixed/textures.h"

#include <GL/gl.h>

struct FixedFunctionState {
    MatrixStacks matrices;
    LightingState lighting = InitialLighting();
    PrimitiveState primitive;
    TextureState textures;
};

// The flag of a capability the pipeline has itself (GL_LIGHTING, GL_LIGHTi,
// GL_NORMALIZE, GL_TEXTURE_2D); null for any other.
bool* PipelineCapability(FixedFunctionState& state, GLenum capability);
// The values of a query the pipeline answers itself (GL_MODELVIEW_MATRIX,
// GL_PROJECTION_MATRIX, GL_CURRENT_COLOR) and how many there are; 0 for
// any other name.
int PipelineValues(const FixedFunctionState& state, GLenum name, const float** values);
