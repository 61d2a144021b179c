/*
 * Draws the two dice and the floor slab as textured boxes at their physics transforms. DrawDice
 * and DrawFloor turn each body's transform into a GL matrix with TransformToGlMatrix, and
 * DrawBodyBox draws under that matrix with DrawDieBox or DrawFloorSlab. Both box drawers build
 * every face from the one faceMeshes table of unit corners, scaled by half-extents. The dice bind
 * one texture per face; the floor binds its top texture and one edge texture.
 */
#include "scene/body_drawing.h"

#include "scene/physics_world.h"
#include "scene/scene_init.h"
#include "scene/texture_files.h"

#include <GL/gl.h>

namespace {

// The enumerator values index faceMeshes, so their order must match the table's rows.
enum BoxFace { FACE_FRONT, FACE_BACK, FACE_TOP, FACE_BOTTOM, FACE_RIGHT, FACE_LEFT };

struct FaceCorner {
    // Texture coordinates of the corner, each 0 or 1.
    float s, t;
    // Sign of each half-extent: the corner is (x * w/2, y * h/2, z * d/2).
    float x, y, z;
};

struct FaceMesh {
    float normal[3];
    FaceCorner corners[4];
};

// Counter-clockwise seen from outside; indexed by BoxFace.
const FaceMesh faceMeshes[6] = {
    {{0, 0, 1}, {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}}},
    {{0, 0, -1}, {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}}},
    {{0, 1, 0}, {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}},
    {{0, -1, 0}, {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}}},
    {{1, 0, 0}, {{1, 0, 1, -1, -1}, {1, 1, 1, 1, -1}, {0, 1, 1, 1, 1}, {0, 0, 1, -1, 1}}},
    {{-1, 0, 0}, {{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1}}},
};

// One quad between the caller's glBegin(GL_QUADS) and glEnd.
void EmitFace(BoxFace face, float halfWidth, float halfHeight, float halfDepth)
{
    // Indexing needs `face` in 0..5; every caller passes a BoxFace enumerator.
    const FaceMesh& mesh = faceMeshes[face];
    glNormal3f(mesh.normal[0], mesh.normal[1], mesh.normal[2]);
    for (const FaceCorner& corner : mesh.corners) {
        glTexCoord2f(corner.s, corner.t);
        // For the front face of a unit die (half-extents 0.5), the first corner lands at (-0.5,
        // -0.5, 0.5).
        glVertex3f(corner.x * halfWidth, corner.y * halfHeight, corner.z * halfDepth);
    }
}

// Draws under the body's transform and restores the modelview matrix.
template <typename Body>
void DrawBodyBox(Body* body, void (*drawBox)(float, float, float), float width, float height,
                 float depth)
{
    float matrix[16];
    TransformToGlMatrix(body->GetTransform(), matrix);
    // The push and pop keep one body's transform from carrying over to the next body or pass.
    glPushMatrix();
    glMultMatrixf(matrix);
    drawBox(width, height, depth);
    glPopMatrix();
}

}  // namespace

void TransformToGlMatrix(const neT3& t, float matrix[16])
{
    // Rotation element (i, j) goes to GL's column-major slot 4 * j + i, so rotation[0][1] lands in
    // matrix[4], row 0 of column 1.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            matrix[4 * j + i] = t.rotation[i][j];
    }
    // The fourth column holds the translation.
    matrix[12] = t.position[0];
    matrix[13] = t.position[1];
    matrix[14] = t.position[2];
    // The bottom row is 0 0 0 1, so the matrix stays affine.
    matrix[3] = matrix[7] = matrix[11] = 0.0f;
    matrix[15] = 1.0f;
}

void DrawDice()
{
    for (int index = 0; index < 2; ++index)
        DrawBodyBox(dieBodies[index], DrawDieBox, 1.0f, 1.0f, 1.0f);
}

void DrawFloor() { DrawBodyBox(floorBody, DrawFloorSlab, 10.0f, 0.2f, 10.0f); }

void DrawDieBox(float width, float height, float depth)
{
    // Opposite faces show 1+6, 3+4, 2+5 pips.
    struct DieFace {
        BoxFace face;
        TextureSlot texture;
    };
    // Static, so the table is built once rather than on every draw.
    static const DieFace faces[6] = {
        {FACE_FRONT, DIE_FRONT_TEXTURE},   {FACE_BACK, DIE_BACK_TEXTURE},   {FACE_TOP, DIE_TOP_TEXTURE},
        {FACE_BOTTOM, DIE_BOTTOM_TEXTURE}, {FACE_RIGHT, DIE_RIGHT_TEXTURE}, {FACE_LEFT, DIE_LEFT_TEXTURE},
    };
    for (const DieFace& face : faces) {
        // GL does not accept glBindTexture between glBegin and glEnd, so each face needs its own
        // begin-end block.
        glBindTexture(GL_TEXTURE_2D, textureIds[face.texture]);
        glBegin(GL_QUADS);
        EmitFace(face.face, width / 2.0f, height / 2.0f, depth / 2.0f);
        glEnd();
    }
}

void DrawFloorSlab(float width, float height, float depth)
{
    const float halfWidth = width / 2.0f;
    const float halfHeight = height / 2.0f;
    const float halfDepth = depth / 2.0f;
    // The top face is drawn alone because its texture differs from the texture on the other five
    // faces.
    glBindTexture(GL_TEXTURE_2D, textureIds[FLOOR_TOP_TEXTURE]);
    glBegin(GL_QUADS);
    EmitFace(FACE_TOP, halfWidth, halfHeight, halfDepth);
    glEnd();
    // The five other faces share the edge texture and one begin-end block.
    static const BoxFace sides[5] = {FACE_FRONT, FACE_BACK, FACE_BOTTOM, FACE_RIGHT, FACE_LEFT};
    glBindTexture(GL_TEXTURE_2D, textureIds[FLOOR_SIDE_TEXTURE]);
    glBegin(GL_QUADS);
    for (BoxFace face : sides)
        EmitFace(face, halfWidth, halfHeight, halfDepth);
    glEnd();
}
