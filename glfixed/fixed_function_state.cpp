/*
 * Maps GL enums onto the FixedFunctionState fields the pipeline owns, so the context can set or
 * read them without knowing the layout; a null or 0 answer sends the caller to its own raster
 * state or to an error.
 */
#include "glfixed/fixed_function_state.h"

bool* PipelineCapability(FixedFunctionState& state, GLenum capability)
{
    // GL_LIGHTi are consecutive from GL_LIGHT0, so the offset indexes `lights`; a value past the
    // last light falls through to the switch and gets null.
    if (capability >= GL_LIGHT0 && capability < GL_LIGHT0 + lightCount)
        return &state.lighting.lights[capability - GL_LIGHT0].enabled;
    switch (capability) {
    case GL_LIGHTING:
        return &state.lighting.enabled;
    case GL_TEXTURE_2D:
        return &state.textures.enabled;
    case GL_NORMALIZE:
        return &state.lighting.normalize;
    default:
        return nullptr;
    }
}

// The pointer aims into live state, so it is valid only until that state next changes.
int PipelineValues(const FixedFunctionState& state, GLenum name, const float** values)
{
    if (name == GL_MODELVIEW_MATRIX) {
        *values = state.matrices.modelview.back().m;
        return 16;
    }
    if (name == GL_PROJECTION_MATRIX) {
        *values = state.matrices.projection.back().m;
        return 16;
    }
    if (name == GL_CURRENT_COLOR) {
        *values = state.primitive.color;
        return 4;
    }
    return 0;
}
