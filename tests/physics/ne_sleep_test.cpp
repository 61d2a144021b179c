// Sleep: a die balanced on an edge must not fall asleep there. The public
// calls cannot tilt a body, so this test reaches into the layer to do it.
#include "physics/ne_internal.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NeSleep, ADieBalancedOnAnEdgeTipsOverInsteadOfSleeping)
{
    const f32 half = 0.55f;
    neV3 gravity;
    gravity.Set(0.0f, -10.0f, 0.0f);
    neSimulator* sim = neSimulator::CreateSimulator(neSimulatorSizeInfo(), nullptr, &gravity);
    neAnimatedBody* slab = sim->CreateAnimatedBody();
    slab->AddGeometry()->SetBoxSize(10.0f, 0.2f, 10.0f);
    slab->UpdateBoundingInfo();
    neV3 pos;
    pos.Set(0.0f, -0.1f, 0.0f);
    slab->SetPos(pos);
    neRigidBody* die = sim->CreateRigidBody();
    die->AddGeometry()->SetBoxSize(2 * half, 2 * half, 2 * half);
    die->UpdateBoundingInfo();
    die->SetInertiaTensor(neBoxInertiaTensor(2 * half, 2 * half, 2 * half, 1.0f));
    die->SetMass(1.0f);

    // Turned 45 degrees about z, the die stands on one edge, perfectly balanced.
    btTransform edgeUp;
    edgeUp.setIdentity();
    edgeUp.setRotation(btQuaternion(btVector3(0, 0, 1), SIMD_PI / 4));
    edgeUp.setOrigin(btVector3(0.0f, half * std::sqrt(2.0f) + 0.001f, 0.0f));
    static_cast<NeRigidBody*>(die)->core.body.setWorldTransform(edgeUp);

    // Left to Bullet alone it would sleep on the edge after two quiet seconds.
    for (int step = 0; step < 900; step++)
        sim->Advance(1.0f / 45.0f, 1);
    const neT3 t = die->GetTransform();
    EXPECT_NEAR(t.position[1], half, 0.01f);
    const f32 up = std::fmax(std::fabs(t.rotation[1][0]), std::fmax(std::fabs(t.rotation[1][1]), std::fabs(t.rotation[1][2])));
    EXPECT_GT(up, std::cos(2.0f * SIMD_PI / 180.0f)) << "a face points up";
    neSimulator::DestroySimulator(sim);
}
