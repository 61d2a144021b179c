/*
 * Tests the shadow and mirror matrices that ComputeShadowMatrix and ComputeMirrorMatrix fill as
 * 16-float column-major arrays. A local Transform applies such an array to a homogeneous point.
 * The tests check the stored values, that the mirror reflects through the floor plane y = -2.9,
 * and that the shadow projects points onto that plane along rays from shadowLight. Each test calls
 * the compute function before reading a matrix.
 */
#include "scene/planar_matrices.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Vec4 = std::array<float, 4>;

Vec4 Transform(const float* m, const Vec4& p)
{
    Vec4 out{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row] += m[4 * column + row] * p[column];
    return out;
}

TEST(PlanarMatrices, PlaneDotLightIsSetBeforeMain) { EXPECT_FLOAT_EQ(planeDotLight, 8.9f); }

TEST(PlanarMatrices, BothMatricesHoldTheirColumnMajorValues)
{
    const float shadow[16] = {8.9f, 0, 0, 0, 2, 2.9f, -11, -1, 0, 0, 8.9f, 0, 5.8f, -17.4f, -31.9f, 6};
    const float mirror[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, -5.8f, 0, 1};
    // Twice, because recomputing must not drift.
    for (int pass = 0; pass < 2; ++pass) {
        ComputeShadowMatrix();
        ComputeMirrorMatrix();
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(shadowMatrix[i], shadow[i], 1e-5f) << "shadow index " << i;
            EXPECT_NEAR(mirrorMatrix[i], mirror[i], 1e-6f) << "mirror index " << i;
        }
    }
}

TEST(PlanarMatrices, MirrorReflectsThroughTheFloorPlane)
{
    ComputeMirrorMatrix();
    // The mirror maps y to -y - 5.8: 4.0 becomes -9.8, and -2.9 maps to itself.
    const float cases[][2] = {{-2.9f, -2.9f}, {0.0f, -5.8f}, {4.0f, -9.8f}};
    for (const auto& c : cases) {
        const Vec4 out = Transform(mirrorMatrix, {3.0f, c[0], -7.0f, 1.0f});
        EXPECT_FLOAT_EQ(out[0], 3.0f);
        EXPECT_NEAR(out[1], c[1], 1e-5f) << "from y = " << c[0];
        EXPECT_FLOAT_EQ(out[2], -7.0f);
        EXPECT_FLOAT_EQ(out[3], 1.0f);
    }
}

TEST(PlanarMatrices, ShadowLandsOnTheFloorAlongTheRayFromTheLight)
{
    ComputeShadowMatrix();
    // The origin, a point on the floor, and the first die's starting point.
    const Vec4 points[] = {{0, 0, 0, 1}, {1.5f, -2.9f, 2.0f, 1}, {0.01f, 4.0f, 0.01f, 1}};
    for (const Vec4& p : points) {
        const Vec4 out = Transform(shadowMatrix, p);
        const float x = out[0] / out[3], y = out[1] / out[3], z = out[2] / out[3];
        EXPECT_NEAR(y, -2.9f, 1e-5f);
        // Light, point and shadow on one line, the point between the others.
        const float t = (y - shadowLight[1]) / (p[1] - shadowLight[1]);
        EXPECT_GE(t, 1.0f - 1e-5f);
        EXPECT_NEAR(x, shadowLight[0] + t * (p[0] - shadowLight[0]), 1e-4f);
        EXPECT_NEAR(z, shadowLight[2] + t * (p[2] - shadowLight[2]), 1e-4f);
    }
    const Vec4 origin = Transform(shadowMatrix, points[0]);
    // The origin picks out the last column (5.8, -17.4, -31.9, 6), giving x 5.8 / 6 and z -31.9 /
    // 6.
    EXPECT_NEAR(origin[0] / origin[3], 0.96667f, 1e-4f);
    EXPECT_NEAR(origin[2] / origin[3], -5.31667f, 1e-4f);
}

TEST(PlanarMatrices, ShadowOfPointsLevelWithOrAboveTheLightHasNoFiniteImage)
{
    ComputeShadowMatrix();
    // The w row is (0, -1, 0, 6), so w = 6 - y: zero at y = 6 and -1 at y = 7.
    EXPECT_NEAR(Transform(shadowMatrix, {1, 6, 2, 1})[3], 0.0f, 1e-5f);
    EXPECT_LT(Transform(shadowMatrix, {1, 7, 2, 1})[3], 0.0f);
}

}  // namespace
