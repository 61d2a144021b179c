// GL's two matrix stacks and the matrices its calls multiply them by. A
// matrix call works on the stack `MatrixStacks::mode` selects, whose back()
// is its current matrix; vertices go through the modelview, then the
// projection, and normals through the modelview's normal matrix.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <vector>

// Column-major, as GL stores matrices: row r, column c at 4 * c + r.
struct Matrix4 {
    float m[16];
};

extern const Matrix4 identityMatrix;

// How deep each stack goes (GL asks for at least 32 and 2).
const size_t modelviewDepth = 32;
const size_t projectionDepth = 4;

struct MatrixStacks {
    GLenum mode = GL_MODELVIEW;
    std::vector<Matrix4> modelview{identityMatrix};
    std::vector<Matrix4> projection{identityMatrix};
};

// a * b: b applies first.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
void Transform(const Matrix4& matrix, const float in[4], float out[4]);
// The inverse transpose of the modelview's upper 3 x 3, which carries
// normals into eye coordinates; all zero for a singular matrix.
void NormalMatrix(const Matrix4& modelview, float normalMatrix[3][3]);

// glMatrixMode: GL_INVALID_ENUM for any stack but the two.
GLenum SelectMatrixStack(MatrixStacks& stacks, GLenum mode);
Matrix4& CurrentMatrix(MatrixStacks& stacks);
// glPushMatrix and glPopMatrix: GL_STACK_OVERFLOW or GL_STACK_UNDERFLOW,
// with the stack left as it was.
GLenum PushMatrix(MatrixStacks& stacks);
GLenum PopMatrix(MatrixStacks& stacks);
// The current matrix times `factor` (glMultMatrixf).
void MultiplyCurrentMatrix(MatrixStacks& stacks, const Matrix4& factor);
// glRotatef: `angle` degrees about (x, y, z); a zero axis changes nothing.
void RotateCurrentMatrix(MatrixStacks& stacks, float angle, float x, float y, float z);
void TranslateCurrentMatrix(MatrixStacks& stacks, float x, float y, float z);
// gluPerspective, computed in double as GLU does; a degenerate frustum
// changes nothing, as in GLU.
void MultiplyPerspective(MatrixStacks& stacks, double fovy, double aspect, double zNear, double zFar);
