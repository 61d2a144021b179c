/*
 * Keeps GL's modelview and projection stacks as vectors whose back element is the current matrix,
 * with the column-major arithmetic they need. SelectMatrixStack picks the stack that the push, pop
 * and multiplying calls then use. Each change post-multiplies the current matrix, so the last call
 * made applies to vertices first. Each stack starts with one identity and PopMatrix refuses to
 * remove the last one, so back() always has a matrix.
 */
#include "glfixed/matrix_stack.h"

#include <cmath>

const Matrix4 identityMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

namespace {

const double pi = 3.14159265358979323846;

// Any mode other than GL_PROJECTION selects the modelview stack; SelectMatrixStack only ever
// stores one of the two.
std::vector<Matrix4>& CurrentStack(MatrixStacks& stacks)
{
    return stacks.mode == GL_PROJECTION ? stacks.projection : stacks.modelview;
}

}  // namespace

Matrix4 Multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 product;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + row] * b.m[4 * column + k];
            product.m[4 * column + row] = sum;
        }
    }
    return product;
}

void Transform(const Matrix4& matrix, const float in[4], float out[4])
{
    for (int row = 0; row < 4; ++row) {
        // Computes matrix * in as a column vector. `out` must not be `in`, since out is written
        // while in is still being read.
        out[row] = matrix.m[row] * in[0] + matrix.m[4 + row] * in[1] + matrix.m[8 + row] * in[2] +
                   matrix.m[12 + row] * in[3];
    }
}

// Its cofactors over its determinant.
void NormalMatrix(const Matrix4& modelview, float normalMatrix[3][3])
{
    auto at = [&modelview](int row, int column) { return modelview.m[4 * column + row]; };
    float cofactor[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The cyclic indices give each 2 x 2 minor its sign without a separate factor. For
            // example, row 1, column 0 uses rows 2, 0 and columns 1, 2, giving a21*a02 - a22*a01,
            // which is the signed cofactor.
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3;
            const int c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            cofactor[row][column] = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
        }
    }
    // Expanding along row 0 gives the determinant. The cofactor matrix over the determinant is
    // already the inverse transposed, so no transpose follows.
    const float determinant = at(0, 0) * cofactor[0][0] + at(0, 1) * cofactor[0][1] + at(0, 2) * cofactor[0][2];
    const float scale = determinant != 0.0f ? 1.0f / determinant : 0.0f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            normalMatrix[row][column] = cofactor[row][column] * scale;
}

GLenum SelectMatrixStack(MatrixStacks& stacks, GLenum mode)
{
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION)
        return GL_INVALID_ENUM;
    stacks.mode = mode;
    return GL_NO_ERROR;
}

Matrix4& CurrentMatrix(MatrixStacks& stacks) { return CurrentStack(stacks).back(); }

GLenum PushMatrix(MatrixStacks& stacks)
{
    std::vector<Matrix4>& stack = CurrentStack(stacks);
    // The limit counts the base matrix, so the modelview holds at most 32 matrices, which is 31
    // pushes over the base.
    const size_t depth = stacks.mode == GL_PROJECTION ? projectionDepth : modelviewDepth;
    if (stack.size() >= depth)
        return GL_STACK_OVERFLOW;
    stack.push_back(stack.back());
    return GL_NO_ERROR;
}

GLenum PopMatrix(MatrixStacks& stacks)
{
    std::vector<Matrix4>& stack = CurrentStack(stacks);
    if (stack.size() <= 1)
        return GL_STACK_UNDERFLOW;
    stack.pop_back();
    return GL_NO_ERROR;
}

void MultiplyCurrentMatrix(MatrixStacks& stacks, const Matrix4& factor)
{
    Matrix4& current = CurrentMatrix(stacks);
    current = Multiply(current, factor);
}

void RotateCurrentMatrix(MatrixStacks& stacks, float angle, float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f)
        return;
    x /= length;
    y /= length;
    z /= length;
    // The axis was normalised above, so (0, 0, 2) rotates like (0, 0, 1). The matrix is written
    // column by column: 90 degrees about z gives the first column (0, 1, 0, 0), sending x to y.
    const float radians = angle * static_cast<float>(pi / 180.0);
    const float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    const Matrix4 rotation = {{x * x * t + c, y * x * t + z * s, x * z * t - y * s, 0,
                               x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0,
                               x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0,
                               0, 0, 0, 1}};
    MultiplyCurrentMatrix(stacks, rotation);
}

void TranslateCurrentMatrix(MatrixStacks& stacks, float x, float y, float z)
{
    Matrix4 translation = identityMatrix;
    // Entries 12 to 14 form the fourth column, so the offset moves points with w = 1 and leaves
    // directions with w = 0 alone.
    translation.m[12] = x;
    translation.m[13] = y;
    translation.m[14] = z;
    MultiplyCurrentMatrix(stacks, translation);
}

void MultiplyPerspective(MatrixStacks& stacks, double fovy, double aspect, double zNear, double zFar)
{
    // Half the vertical field of view in radians. Its cotangent scales y, and the cotangent over
    // aspect scales x.
    const double radians = fovy / 2.0 * pi / 180.0;
    const double depth = zFar - zNear;
    const double sine = std::sin(radians);
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0)
        return;
    const double cotangent = std::cos(radians) / sine;
    Matrix4 perspective = identityMatrix;
    perspective.m[0] = static_cast<float>(cotangent / aspect);
    perspective.m[5] = static_cast<float>(cotangent);
    // Near maps to -1 and far to +1 after division by w = -z. With near 1 and far 3: m[10] = -2
    // and m[14] = -3, so z = -1 gives (2 - 3) / 1 = -1 and z = -3 gives (6 - 3) / 3 = 1.
    perspective.m[10] = static_cast<float>(-(zFar + zNear) / depth);
    perspective.m[11] = -1.0f;
    perspective.m[14] = static_cast<float>(-2.0 * zNear * zFar / depth);
    perspective.m[15] = 0.0f;
    MultiplyCurrentMatrix(stacks, perspective);
}
