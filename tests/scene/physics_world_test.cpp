// The dice world as the scene builds it: the throw, step by step, must look
// like a real one, and every build must throw exactly the same way.
#include "physics/ne_internal.h"
#include "scene/face_up.h"
#include "scene/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const int throwSteps = 450;
const f32 frame = 1.0f / 45.0f;
const f32 dieHalf = 0.55f;
const f32 floorTop = -2.9f;
const f32 floorHalf = 5.0f;

// Pinned for this Bullet build: the last step on which a die still moved
// (both sleep after it) and a hash of the final transforms. A change here
// means the throw changed.
const int expectedLastMovingStep = 227;
const uint32_t expectedFinalHash = 764125973u;
const int expectedFaces[2] = {2, 6};

struct Dice {
    neT3 t[2];
    int atRest;  // what PhysicsWorldAtRest said after the step
};

std::vector<Dice> Throw()
{
    std::vector<Dice> path;
    BuildPhysicsWorld();
    for (int step = 0; step < throwSteps; step++) {
        StepPhysicsWorld();
        path.push_back({{dieBodies[0]->GetTransform(), dieBodies[1]->GetTransform()}, PhysicsWorldAtRest()});
    }
    DestroyPhysicsWorld();
    return path;
}

f32 LowestCorner(const neT3& t)
{
    // The corner lowest in y lies against the signs of the row-1 entries.
    const neV3& up = t.rotation[1];
    return t.position[1] - dieHalf * (std::fabs(up[0]) + std::fabs(up[1]) + std::fabs(up[2]));
}

f32 Degrees(f32 cosine)
{
    return std::acos(std::fmin(1.0f, std::fmax(-1.0f, cosine))) * 180.0f / static_cast<f32>(M_PI);
}

// How far the die's own axis closest to vertical leans away from it.
f32 TiltDegrees(const neT3& t)
{
    const neV3& up = t.rotation[1];
    return Degrees(std::fmax(std::fabs(up[0]), std::fmax(std::fabs(up[1]), std::fabs(up[2]))));
}

// The angle of the die's whole rotation away from where it started.
f32 TurnDegrees(const neT3& t)
{
    return Degrees((t.rotation[0][0] + t.rotation[1][1] + t.rotation[2][2] - 1.0f) / 2.0f);
}

f32 HorizontalDistance(const Dice& d)
{
    return std::hypot(d.t[0].position[0] - d.t[1].position[0], d.t[0].position[2] - d.t[1].position[2]);
}

uint32_t Hash(const void* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; i++)
        hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 16777619u;
    return hash;
}

btVector3 Velocity(neRigidBody* body)
{
    return static_cast<NeRigidBody*>(body)->core.body.getLinearVelocity();
}

}  // namespace

TEST(PhysicsWorld, DestroyTwiceAndStepAfterDestroyDoNothing)
{
    BuildPhysicsWorld();
    ASSERT_NE(simulator, nullptr);
    DestroyPhysicsWorld();
    EXPECT_EQ(simulator, nullptr);
    DestroyPhysicsWorld();
    EXPECT_EQ(simulator, nullptr);
    StepPhysicsWorld();
}

TEST(PhysicsWorld, OnlyDieZeroIsThrownAtThreeUnitsPerSecond)
{
    BuildPhysicsWorld();
    for (int i = 0; i < 2; i++) {
        const neT3 t = dieBodies[i]->GetTransform();
        EXPECT_EQ(TurnDegrees(t), 0.0f) << "die " << i << " starts axis-aligned";
    }
    EXPECT_EQ(Velocity(dieBodies[0]).y(), -3.0f);
    EXPECT_EQ(Velocity(dieBodies[1]).length(), 0.0f);
    StepPhysicsWorld();
    // One step later gravity has added its 10/45 units/s and nothing else has.
    EXPECT_NEAR(Velocity(dieBodies[0]).y(), -3.0f - 10.0f * frame, 1e-3f);
    EXPECT_NEAR(Velocity(dieBodies[1]).y(), -10.0f * frame, 1e-3f);
    EXPECT_LT(dieBodies[0]->GetTransform().position[1], 4.0f - 3.0f * frame);
    const neT3 floorT = floorBody->GetTransform();
    EXPECT_EQ(floorT.position[1], -3.0f);
    EXPECT_EQ(floorT.position[1] + 0.1f, floorTop);
    DestroyPhysicsWorld();
}

TEST(PhysicsWorld, ThrowBouncesTumblesAndComesToRestOnAFace)
{
    const std::vector<Dice> path = Throw();
    f32 closest = 1e9f, maxTurn = 0.0f, maxRise = 0.0f;
    f32 lowestSoFar[2] = {1e9f, 1e9f};
    int lastMovingStep = 0;
    for (size_t step = 0; step < path.size(); step++) {
        const Dice& d = path[step];
        closest = std::fmin(closest, std::hypot(HorizontalDistance(d), d.t[0].position[1] - d.t[1].position[1]));
        for (int i = 0; i < 2; i++) {
            const neT3& t = d.t[i];
            ASSERT_GE(LowestCorner(t), -2.95f) << "die " << i << " sinks at step " << step + 1;
            maxTurn = std::fmax(maxTurn, TurnDegrees(t));
            lowestSoFar[i] = std::fmin(lowestSoFar[i], t.position[1]);
            maxRise = std::fmax(maxRise, t.position[1] - lowestSoFar[i]);
        }
        if (step > 0 && std::memcmp(&d.t, &path[step - 1].t, sizeof d.t) != 0)
            lastMovingStep = static_cast<int>(step) + 1;
    }
    // Bounding spheres that touch: the dice met.
    EXPECT_LT(closest, 1.1f * std::sqrt(3.0f));
    EXPECT_GE(maxTurn, 30.0f);
    EXPECT_GE(maxRise, 0.3f) << "a die rises again after falling";

    const Dice& last = path.back();
    for (int i = 0; i < 2; i++) {
        const neT3& t = last.t[i];
        EXPECT_NEAR(t.position[1], floorTop + dieHalf, 0.05f) << "die " << i;
        EXPECT_LE(TiltDegrees(t), 2.0f) << "die " << i;
        EXPECT_LT(std::fabs(t.position[0]), floorHalf) << "die " << i;
        EXPECT_LT(std::fabs(t.position[2]), floorHalf) << "die " << i;
    }
    EXPECT_GE(HorizontalDistance(last), 1.05f) << "not stacked";
    EXPECT_LT(lastMovingStep, throwSteps - 45) << "both still for the last second";
    EXPECT_EQ(lastMovingStep, expectedLastMovingStep);
    // The world says it is at rest from the step after the last moving one
    // on (that step changes nothing), and never before.
    for (size_t step = 0; step < path.size(); step++)
        ASSERT_EQ(path[step].atRest, static_cast<int>(step) + 1 > expectedLastMovingStep) << "step " << step + 1;
    EXPECT_EQ(Hash(&last.t, sizeof last.t), expectedFinalHash);
    // The faces the pinned throw ends showing up, the same the page's tests
    // read off its resting picture.
    EXPECT_EQ(DieFaceUp(last.t[0]), expectedFaces[0]);
    EXPECT_EQ(DieFaceUp(last.t[1]), expectedFaces[1]);
}

TEST(PhysicsWorld, EveryBuildThrowsExactlyTheSameWay)
{
    const std::vector<Dice> first = Throw();
    const std::vector<Dice> again = Throw();
    ASSERT_EQ(first.size(), again.size());
    for (size_t step = 0; step < first.size(); step++)
        ASSERT_EQ(std::memcmp(&first[step], &again[step], sizeof(Dice)), 0) << "differs at step " << step + 1;
}
