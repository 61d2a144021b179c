// The simulator through its public calls alone: what the size info allows,
// how much time Advance covers, values no body could have, and what
// GetTransform's rows and columns mean.
#include "physics/ne_physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

namespace {

neV3 V3(f32 x, f32 y, f32 z)
{
    neV3 v;
    v.Set(x, y, z);
    return v;
}

// A slab 10 wide and 0.2 thick whose top face lies at y = 0.
neAnimatedBody* AddFloor(neSimulator* sim)
{
    neAnimatedBody* slab = sim->CreateAnimatedBody();
    slab->AddGeometry()->SetBoxSize(10.0f, 0.2f, 10.0f);
    slab->UpdateBoundingInfo();
    slab->SetPos(V3(0.0f, -0.1f, 0.0f));
    return slab;
}

neRigidBody* AddBox(neSimulator* sim, const neV3& size, const neV3& pos)
{
    neRigidBody* body = sim->CreateRigidBody();
    body->AddGeometry()->SetBoxSize(size[0], size[1], size[2]);
    body->UpdateBoundingInfo();
    body->SetInertiaTensor(neBoxInertiaTensor(size[0], size[1], size[2], 1.0f));
    body->SetMass(1.0f);
    body->SetPos(pos);
    return body;
}

neSimulator* MakeSimulator(bool withGravity)
{
    const neV3 gravity = V3(0.0f, -10.0f, 0.0f);
    return neSimulator::CreateSimulator(neSimulatorSizeInfo(), nullptr, withGravity ? &gravity : nullptr);
}

}  // namespace

TEST(NeSimulator, SizeInfoCapsWhatCanBeMade)
{
    neSimulatorSizeInfo sizeInfo;
    sizeInfo.rigidBodiesCount = 2;
    sizeInfo.animatedBodiesCount = -5;
    sizeInfo.geometriesCount = 1;
    neSimulator* sim = neSimulator::CreateSimulator(sizeInfo);
    ASSERT_NE(sim, nullptr);
    neRigidBody* first = sim->CreateRigidBody();
    neRigidBody* second = sim->CreateRigidBody();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(sim->CreateRigidBody(), nullptr);
    EXPECT_EQ(sim->CreateAnimatedBody(), nullptr);

    // One box per body: asking again hands back the same box, not a new one.
    neGeometry* box = first->AddGeometry();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(first->AddGeometry(), box);
    EXPECT_EQ(second->AddGeometry(), nullptr);
    // A body that never joined the world is still freed with the simulator.
    neSimulator::DestroySimulator(sim);
    neSimulator::DestroySimulator(nullptr);
}

TEST(NeSimulator, AdvanceCoversExactlyTheTimeAsked)
{
    // Two boxes gliding side by side, close enough to be stepped finely.
    neSimulator* sim = MakeSimulator(false);
    neRigidBody* a = AddBox(sim, V3(1, 1, 1), V3(0, 0, 0));
    neRigidBody* b = AddBox(sim, V3(1, 1, 1), V3(0, 0, 1.5f));
    a->SetVelocity(V3(2, 0, 0));
    b->SetVelocity(V3(2, 0, 0));

    sim->Advance(0.5f, 3);
    EXPECT_NEAR(a->GetTransform().position[0], 1.0f, 1e-5f);
    EXPECT_NEAR(b->GetTransform().position[0], 1.0f, 1e-5f);
    // No sub-steps still means the whole time passes, in one sub-step.
    sim->Advance(0.25f, 0);
    EXPECT_NEAR(a->GetTransform().position[0], 1.5f, 1e-5f);

    const neT3 before = a->GetTransform();
    for (f32 sec : {0.0f, -1.0f, std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity()})
        sim->Advance(sec, 1);
    const neT3 after = a->GetTransform();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "a time that is no duration moves nothing";
    neSimulator::DestroySimulator(sim);
}

struct BadCall {
    const char* name;
    std::function<void(neRigidBody*)> call;
};

void PrintTo(const BadCall& bad, std::ostream* out)
{
    *out << bad.name;
}

class NeBadValue : public ::testing::TestWithParam<BadCall> {
};

// A die dropped on the floor, stepped 60 times; `extra` runs right after it is made.
std::vector<neT3> DropDie(const std::function<void(neRigidBody*)>& extra)
{
    neSimulator* sim = MakeSimulator(true);
    AddFloor(sim);
    neRigidBody* die = AddBox(sim, V3(1.1f, 1.1f, 1.1f), V3(0.1f, 2.0f, 0.0f));
    die->SetVelocity(V3(1.0f, 0.0f, 0.5f));
    if (extra)
        extra(die);
    std::vector<neT3> path;
    for (int step = 0; step < 60; step++) {
        sim->Advance(1.0f / 45.0f, 1);
        path.push_back(die->GetTransform());
    }
    neSimulator::DestroySimulator(sim);
    return path;
}

TEST_P(NeBadValue, LeavesTheBodyAsItWas)
{
    const std::vector<neT3> expected = DropDie(nullptr);
    const std::vector<neT3> actual = DropDie(GetParam().call);
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_EQ(std::memcmp(actual.data(), expected.data(), expected.size() * sizeof(neT3)), 0);
}

const f32 notANumber = std::numeric_limits<f32>::quiet_NaN();
const f32 infinite = std::numeric_limits<f32>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Calls, NeBadValue,
    ::testing::Values(
        BadCall{"MassZero", [](neRigidBody* b) { b->SetMass(0.0f); }},
        BadCall{"MassNegative", [](neRigidBody* b) { b->SetMass(-1.0f); }},
        BadCall{"MassNaN", [](neRigidBody* b) { b->SetMass(notANumber); }},
        BadCall{"MassInfinite", [](neRigidBody* b) { b->SetMass(infinite); }},
        BadCall{"InertiaZero", [](neRigidBody* b) { b->SetInertiaTensor(V3(0.2f, 0.0f, 0.2f)); }},
        BadCall{"InertiaNaN", [](neRigidBody* b) { b->SetInertiaTensor(V3(notANumber, 0.2f, 0.2f)); }},
        BadCall{"BoxNegative",
                [](neRigidBody* b) {
                    b->AddGeometry()->SetBoxSize(-1.0f, 1.0f, 1.0f);
                    b->UpdateBoundingInfo();
                }},
        BadCall{"BoxInfinite",
                [](neRigidBody* b) {
                    b->AddGeometry()->SetBoxSize(1.0f, infinite, 1.0f);
                    b->UpdateBoundingInfo();
                }},
        BadCall{"PositionNaN", [](neRigidBody* b) { b->SetPos(V3(0.0f, notANumber, 0.0f)); }},
        BadCall{"VelocityInfinite", [](neRigidBody* b) { b->SetVelocity(V3(infinite, 0.0f, 0.0f)); }}),
    [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

TEST(NeTransform, RowIColumnJMapsBodyAxisJToSceneAxisI)
{
    // A plank with most of its length beyond the floor's +x edge tips over
    // that edge: its far end drops, so its own +x axis turns towards -y.
    neSimulator* sim = MakeSimulator(true);
    AddFloor(sim);
    neRigidBody* plank = AddBox(sim, V3(2.0f, 0.2f, 0.5f), V3(5.6f, 0.1f, 0.0f));
    neT3 t = plank->GetTransform();
    for (int step = 0; step < 200 && t.rotation[1][0] > -0.5f; step++) {
        sim->Advance(1.0f / 45.0f, 1);
        t = plank->GetTransform();
    }
    const neM3& r = t.rotation;
    // Column 0 is the plank's +x axis in the scene: down and still along +x.
    EXPECT_LT(r[1][0], -0.5f);
    EXPECT_GT(r[0][0], 0.5f);
    // So row 0 holds +sin: reading the matrix transposed would flip this sign.
    EXPECT_GT(r[0][1], 0.5f);
    EXPECT_NEAR(r[2][2], 1.0f, 1e-3f);
    EXPECT_NEAR(r[2][0], 0.0f, 1e-3f);
    EXPECT_NEAR(r[0][2], 0.0f, 1e-3f);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            const f32 dot = r[i][0] * r[j][0] + r[i][1] * r[j][1] + r[i][2] * r[j][2];
            EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-4f) << "rows " << i << ", " << j;
        }
    // The position is the plank's centre, in the last four floats.
    const f32* floats = reinterpret_cast<const f32*>(&t);
    EXPECT_EQ(floats[12], t.position[0]);
    EXPECT_EQ(floats[13], t.position[1]);
    EXPECT_GT(t.position[0], 5.0f);
    neSimulator::DestroySimulator(sim);
}

TEST(NeAnimatedBody, StaysWhereItIsPut)
{
    neSimulator* sim = MakeSimulator(true);
    neAnimatedBody* slab = AddFloor(sim);
    AddBox(sim, V3(1, 1, 1), V3(0.0f, 0.6f, 0.0f));
    for (int step = 0; step < 45; step++)
        sim->Advance(1.0f / 45.0f, 1);
    const neT3 t = slab->GetTransform();
    EXPECT_EQ(t.position[0], 0.0f);
    EXPECT_EQ(t.position[1], -0.1f);
    EXPECT_EQ(t.rotation[0][0], 1.0f);
    EXPECT_EQ(t.rotation[1][1], 1.0f);
    neSimulator::DestroySimulator(sim);
}

TEST(NeAnimatedBody, MovingItWakesTheDiceAsleepOnIt)
{
    neSimulator* sim = MakeSimulator(true);
    neAnimatedBody* slab = AddFloor(sim);
    neRigidBody* die = AddBox(sim, V3(1, 1, 1), V3(0.0f, 0.5f, 0.0f));
    for (int step = 0; step < 180; step++)
        sim->Advance(1.0f / 45.0f, 1);
    const neT3 asleep = die->GetTransform();
    sim->Advance(1.0f / 45.0f, 1);
    const neT3 still = die->GetTransform();
    ASSERT_EQ(std::memcmp(&asleep, &still, sizeof asleep), 0) << "the die should be asleep by now";

    slab->SetPos(V3(0.0f, -1.1f, 0.0f));
    for (int step = 0; step < 135; step++)
        sim->Advance(1.0f / 45.0f, 1);
    EXPECT_NEAR(die->GetTransform().position[1], -0.5f, 0.01f) << "the die follows the floor down";
    neSimulator::DestroySimulator(sim);
}
