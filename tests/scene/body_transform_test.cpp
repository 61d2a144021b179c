/*
 * Checks that TransformToGlMatrix turns a body transform's rotation rows and position into a
 * 16-float column-major OpenGL matrix. MakeTransform builds each input. One test compares every
 * output slot exactly against a table. The other multiplies a point through the result to confirm
 * the rotation is applied before the position is added.
 */
#include "scene/body_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Takes the rotation as row-major rows. Because the fourth slots hold NaN, any read of them would
// put NaN in the output, and NaN never compares equal.
neT3 MakeTransform(const float rows[3][3], float x, float y, float z)
{
    // The fourth slots are never read: poison them.
    const float unread = std::numeric_limits<float>::quiet_NaN();
    neT3 t;
    for (int i = 0; i < 3; ++i) {
        t.rotation[i].Set(rows[i][0], rows[i][1], rows[i][2]);
        t.rotation.M[i].v[3] = unread;
    }
    t.position.Set(x, y, z);
    t.position.v[3] = unread;
    return t;
}

struct TransformCase {
    const char* name;
    float rows[3][3];
    float position[3];
    float expected[16];
};

// rows[r][c] is expected at index 4*c + r, so rows {1,2,3},{4,5,6},{7,8,9} give columns 1,4,7 /
// 2,5,8 / 3,6,9. The position fills indices 12..14 and index 15 is 1.
const TransformCase transformCases[] = {
    {"no rotation", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {2.5f, -3, 0.25f},
     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2.5f, -3, 0.25f, 1}},
    // Right face (+x) turns to +y; top face turns to -x.
    {"quarter turn about z", {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 0, 0},
     {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    {"rows become columns", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {-1, -2, -3},
     {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, -1, -2, -3, 1}},
};

TEST(BodyTransform, RotationRowsAndPositionLandInColumnMajorOrder)
{
    for (const TransformCase& c : transformCases) {
        float matrix[16];
        TransformToGlMatrix(MakeTransform(c.rows, c.position[0], c.position[1], c.position[2]), matrix);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(matrix[i], c.expected[i]) << c.name << ", index " << i;
    }
}

TEST(BodyTransform, BodyPointLandsAtRotationTimesPointPlusPosition)
{
    const float rows[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    float m[16];
    TransformToGlMatrix(MakeTransform(rows, 1, 2, 3), m);
    // The centre of the die's right face, (0.5, 0, 0), now faces up.
    const float v[4] = {0.5f, 0, 0, 1};
    float out[4] = {0, 0, 0, 0};
    // Element (row, column) of a column-major matrix sits at 4*column + row. Trace: the rotation
    // takes (0.5, 0, 0) to (0, 0.5, 0), and adding (1, 2, 3) gives (1, 2.5, 3).
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row] += m[4 * column + row] * v[column];
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 2.5f);
    EXPECT_FLOAT_EQ(out[2], 3.0f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
}

}  // namespace
