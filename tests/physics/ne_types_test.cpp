// The vector and matrix accessors, their index tests, and the box inertia.
#include "physics/ne_physics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

// Index 1 is written through the non-const operator, then read through the const overload and
// through the raw v array, so both overloads must reach the same storage.
TEST(NeV3, ElementsAreXYZInOrderAndWritable)
{
    neV3 v;
    v.Set(1.0f, 2.0f, 3.0f);
    v[1] = 5.0f;
    const neV3& read = v;
    EXPECT_EQ(read[0], 1.0f);
    EXPECT_EQ(read[1], 5.0f);
    EXPECT_EQ(read[2], 3.0f);
    EXPECT_EQ(v.v[1], 5.0f);
}

TEST(NeM3, RowsAreWholeVectorsFourFloatsApart)
{
    neM3 m;
    std::memset(&m, 0, sizeof m);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m[i][j] = static_cast<f32>(10 * i + j);
    // Row i starts at float 4 * i, so m[1][2] = 12 lands at float 6 and m[2][1] = 21 at float 9.
    const f32* floats = reinterpret_cast<const f32*>(&m);
    EXPECT_EQ(floats[0], 0.0f);
    EXPECT_EQ(floats[4 + 2], 12.0f);
    EXPECT_EQ(floats[8 + 1], 21.0f);
    const neM3& read = m;
    EXPECT_EQ(read[2][2], 22.0f);
}

class NeAccessDeath : public ::testing::TestWithParam<int> {
};

TEST_P(NeAccessDeath, VectorIndexOutOfRangeAborts)
{
    const int index = GetParam();
    neV3 v;
    v.Set(0.0f, 0.0f, 0.0f);
    const std::string expected = index < 0 ? "I >= 0" : "I <= 2";
    EXPECT_DEATH(v[index] = 1.0f, expected);
    const neV3& read = v;
    EXPECT_DEATH((void)read[index], expected);
}

TEST_P(NeAccessDeath, MatrixRowOutOfRangeAborts)
{
    const int index = GetParam();
    neM3 m;
    std::memset(&m, 0, sizeof m);
    // The row check reads I < 3 where the vector's reads I <= 2: the same indices fail, and only
    // the message differs.
    const std::string expected = index < 0 ? "I >= 0" : "I < 3";
    EXPECT_DEATH(m[index][0] = 1.0f, expected);
    const neM3& read = m;
    EXPECT_DEATH((void)read[index], expected);
}

INSTANTIATE_TEST_SUITE_P(Indices, NeAccessDeath,
                         ::testing::Values(-1, 3, INT_MIN, 1000));

TEST(NeBoxInertiaTensor, IsThePrincipalInertiaOfASolidBox)
{
    // Edges 1, 2, 3 and mass 12: I = m (b^2 + c^2) / 12 for the two other edges.
    const neV3 tensor = neBoxInertiaTensor(1.0f, 2.0f, 3.0f, 12.0f);
    // With edges 1, 2, 3 and mass 12: 12 * (4 + 9) / 12 = 13, 12 * (1 + 9) / 12 = 10 and 12 * (1 +
    // 4) / 12 = 5.
    EXPECT_FLOAT_EQ(tensor[0], 13.0f);
    EXPECT_FLOAT_EQ(tensor[1], 10.0f);
    EXPECT_FLOAT_EQ(tensor[2], 5.0f);

    const neV3 die = neBoxInertiaTensor(1.1f, 1.1f, 1.1f, 1.0f);
    // A cube of edge 1.1 and mass 1 gives (1.21 + 1.21) / 12 on every axis.
    EXPECT_FLOAT_EQ(die[0], 2.42f / 12.0f);
    EXPECT_FLOAT_EQ(die[1], die[0]);
    EXPECT_FLOAT_EQ(die[2], die[0]);
}
