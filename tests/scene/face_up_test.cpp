// The face a die shows up, from its transform: each of the six ways a die
// can lie, turned any way about the vertical, and dice that lean.
#include "scene/face_up.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Matrix {
    float m[3][3];
};

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix product = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                product.m[i][j] += a.m[i][k] * b.m[k][j];
    return product;
}

// A turn of `degrees` about world axis `axis` (0 x, 1 y, 2 z), right-handed.
Matrix Turn(int axis, float degrees)
{
    const float radians = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    Matrix turn = {};
    turn.m[axis][axis] = 1.0f;
    turn.m[a][a] = c;
    turn.m[a][b] = -s;
    turn.m[b][a] = s;
    turn.m[b][b] = c;
    return turn;
}

neT3 Transform(const Matrix& rotation)
{
    neT3 t;
    for (int i = 0; i < 3; ++i)
        t.rotation[i].Set(rotation.m[i][0], rotation.m[i][1], rotation.m[i][2]);
    // Where the die lies does not matter: well above the floor here.
    t.position.Set(1.5f, 7.0f, -2.0f);
    return t;
}

const int X = 0, Y = 1, Z = 2;

// The six ways to lie flat, from the die as the world builds it (top face,
// 3 pips, up), and the pips then up.
struct Resting {
    const char* name;
    Matrix rotation;
    int pips;
};

const Resting restings[] = {
    {"as built", Turn(Y, 0.0f), 3},
    {"front up", Turn(X, -90.0f), 1},
    {"back up", Turn(X, 90.0f), 6},
    {"right up", Turn(Z, 90.0f), 2},
    {"left up", Turn(Z, -90.0f), 5},
    {"upside down", Turn(X, 180.0f), 4},
};

TEST(FaceUp, EachWayToLieFlatTurnedAnyWayAboutTheVertical)
{
    for (const Resting& resting : restings) {
        for (float heading : {0.0f, 30.0f, 90.0f, 137.0f, 180.0f, -100.0f}) {
            SCOPED_TRACE(testing::Message() << resting.name << ", turned " << heading << " degrees");
            EXPECT_EQ(DieFaceUp(Transform(Multiply(Turn(Y, heading), resting.rotation))), resting.pips);
        }
    }
}

// A lean about either level axis, either way, after a turn about the
// vertical: within flatLeanDegrees the face still counts, beyond it none does.
TEST(FaceUp, ADieLeaningPastTheLimitShowsNoFace)
{
    struct Lean {
        float degrees;
        bool counts;
    };
    const Lean leans[] = {
        {1.5f, true},          // settled on the floor
        {flatLeanDegrees - 0.5f, true},
        {flatLeanDegrees + 0.5f, false},
        {25.0f, false},        // against the other die
        {45.0f, false},        // on an edge
    };
    for (const Resting& resting : restings) {
        for (const Lean& lean : leans) {
            for (int axis : {X, Z}) {
                for (float sign : {1.0f, -1.0f}) {
                    SCOPED_TRACE(testing::Message() << resting.name << ", leaning " << sign * lean.degrees
                                                    << " degrees about " << "xyz"[axis]);
                    const Matrix leaning = Multiply(Turn(axis, sign * lean.degrees),
                                                    Multiply(Turn(Y, 20.0f), resting.rotation));
                    EXPECT_EQ(DieFaceUp(Transform(leaning)), lean.counts ? resting.pips : 0);
                }
            }
        }
    }
    // On a corner: the long diagonal upright, every face 55 degrees from level.
    EXPECT_EQ(DieFaceUp(Transform(Multiply(Turn(X, 35.26f), Turn(Z, 45.0f)))), 0);
}

TEST(FaceUp, ARotationThatIsNotFiniteShowsNoFace)
{
    for (int j = 0; j < 3; ++j) {
        for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
            Matrix broken = Turn(Y, 0.0f);
            broken.m[1][j] = bad;
            EXPECT_EQ(DieFaceUp(Transform(broken)), 0) << bad << " in column " << j;
        }
    }
}

}  // namespace
