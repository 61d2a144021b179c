/*
 * Turns the vertices gathered between glBegin and glEnd into triangle corners for the rasteriser.
 * BeginPrimitive opens a primitive and empties its list, and AddVertex appends positions that take
 * a copy of the current normal, texture coordinate and colour. AssembleTriangles then runs each
 * gathered vertex through ProcessVertex (modelview, projection, then lighting or the plain colour)
 * and lays the results out as corner triples. SetShadeModel decides whether each corner keeps its
 * own colour or takes the primitive's last one.
 */
#include "glfixed/assembly.h"

#include <cstddef>
#include <cstring>

namespace {

// Object position with w = 1 goes through the top modelview matrix to eye space, then the top
// projection to clip space; `normalMatrix` is computed once by the caller and shared by every
// vertex.
OutputVertex ProcessVertex(const MatrixStacks& matrices, const LightingState& lighting, const SourceVertex& source,
                           const float normalMatrix[3][3])
{
    const float object[4] = {source.position[0], source.position[1], source.position[2], 1.0f};
    float eye[4];
    // The eye position is kept apart from the clip result because lighting needs it.
    Transform(matrices.modelview.back(), object, eye);
    OutputVertex out;
    Transform(matrices.projection.back(), eye, out.clip);
    out.texCoord[0] = source.texCoord[0];
    out.texCoord[1] = source.texCoord[1];
    // Unlit, the normal is unused and each colour channel passes through Clamp01.
    if (!lighting.enabled) {
        for (int channel = 0; channel < 4; ++channel)
            out.color[channel] = Clamp01(source.color[channel]);
        return out;
    }
    float normal[3];
    EyeNormal(lighting, normalMatrix, source.normal, normal);
    LightVertex(lighting, eye, normal, out.color);
    return out;
}

}  // namespace

GLenum BeginPrimitive(PrimitiveState& primitive, GLenum mode)
{
    if (mode != GL_QUADS && mode != GL_TRIANGLES)
        return GL_INVALID_ENUM;
    // Mode and flag change only after validation, so a refused mode leaves the earlier state as it
    // was.
    primitive.inBeginEnd = true;
    primitive.mode = mode;
    // Vertices from an earlier primitive must not leak into this one.
    primitive.vertices.clear();
    return GL_NO_ERROR;
}

void AddVertex(PrimitiveState& primitive, float x, float y, float z)
{
    // No error is raised; the vertex is simply lost.
    if (!primitive.inBeginEnd)
        return;
    SourceVertex vertex;
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    // A snapshot at glVertex time, so a colour set after this vertex affects only later ones.
    std::memcpy(vertex.normal, primitive.normal, sizeof vertex.normal);
    std::memcpy(vertex.texCoord, primitive.texCoord, sizeof vertex.texCoord);
    std::memcpy(vertex.color, primitive.color, sizeof vertex.color);
    primitive.vertices.push_back(vertex);
}

GLenum SetShadeModel(PrimitiveState& primitive, GLenum mode)
{
    if (mode != GL_SMOOTH && mode != GL_FLAT)
        return GL_INVALID_ENUM;
    primitive.shadeModel = mode;
    return GL_NO_ERROR;
}

// A quad a b c d splits along b-d, as Mesa splits it, which decides how lit
// colours are interpolated.
void AssembleTriangles(const MatrixStacks& matrices, const LightingState& lighting, const PrimitiveState& primitive,
                       std::vector<OutputVertex>& triangles)
{
    triangles.clear();
    float normalMatrix[3][3];
    // Computed once per call from the top modelview matrix rather than per vertex.
    NormalMatrix(matrices.modelview.back(), normalMatrix);
    std::vector<OutputVertex> processed;
    processed.reserve(primitive.vertices.size());
    for (const SourceVertex& vertex : primitive.vertices)
        processed.push_back(ProcessVertex(matrices, lighting, vertex, normalMatrix));

    // E.g. 7 vertices as GL_TRIANGLES give triangles at 0 and 3 (6 corners); vertex 6 is left over
    // and dropped by the loop below.
    const size_t corners = primitive.mode == GL_QUADS ? 4 : 3;
    // Quad a b c d (0 1 2 3) gives triangles a b d and b c d, both on the b-d edge; 8 quad
    // vertices give 12 corners.
    static const int quadOrder[6] = {0, 1, 3, 1, 2, 3};
    static const int triangleOrder[3] = {0, 1, 2};
    const int* order = corners == 4 ? quadOrder : triangleOrder;
    const int orderLength = corners == 4 ? 6 : 3;
    // Incomplete primitives at the end are dropped, as GL drops them.
    for (size_t first = 0; first + corners <= processed.size(); first += corners) {
        for (int index = 0; index < orderLength; ++index) {
            // A copy, so flat shading can overwrite its colour without touching `processed`, which
            // later corners still read.
            OutputVertex vertex = processed[first + order[index]];
            // Flat shading takes the primitive's last vertex's colour.
            if (primitive.shadeModel == GL_FLAT)
                std::memcpy(vertex.color, processed[first + corners - 1].color, sizeof vertex.color);
            triangles.push_back(vertex);
        }
    }
}
