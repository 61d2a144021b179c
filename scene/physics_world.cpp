#include "scene/physics_world.h"

// Written by BuildPhysicsWorld; cleared by DestroyPhysicsWorld.
neSimulator* simulator = nullptr;
// Written by BuildPhysicsWorld; read by the body drawing.
neRigidBody* dieBodies[2] = {nullptr, nullptr};
// Written by BuildPhysicsWorld; read by the body drawing.
neAnimatedBody* floorBody = nullptr;

void BuildPhysicsWorld()
{
    neV3 gravity;
    neV3 boxSize1;
    neV3 pos;
    neV3 velocity;

    // Room for exactly the three bodies, one box each, and every pair of them.
    neSimulatorSizeInfo sizeInfo;
    const s32 totalBody = 2 + 1;
    sizeInfo.rigidBodiesCount = 2;
    sizeInfo.animatedBodiesCount = 1;
    sizeInfo.rigidParticleCount = 0;
    sizeInfo.overlappedPairsCount = totalBody * (totalBody - 1) / 2;
    sizeInfo.geometriesCount = totalBody;
    sizeInfo.constraintsCount = 0;
    sizeInfo.terrainNodesStartCount = 0;

    gravity.Set(0.0f, -10.0f, 0.0f);
    simulator = neSimulator::CreateSimulator(sizeInfo, nullptr, &gravity);

    for (int i = 0; i < 2; i++) {
        dieBodies[i] = simulator->CreateRigidBody();
        neGeometry* geom = dieBodies[i]->AddGeometry();
        // The collision box is 0.1 larger than the drawn die, so a die in
        // contact keeps its drawn faces 0.05 clear of what it touches.
        boxSize1.Set(1.1f, 1.1f, 1.1f);
        geom->SetBoxSize(boxSize1[0], boxSize1[1], boxSize1[2]);
        dieBodies[i]->UpdateBoundingInfo();
        const f32 mass = 1.0f;
        dieBodies[i]->SetInertiaTensor(neBoxInertiaTensor(boxSize1[0], boxSize1[1], boxSize1[2], mass));
        dieBodies[i]->SetMass(mass);
    }

    // The second die starts one unit higher and 0.08 further along x.
    pos.Set(0.01f, 4.0f, 0.01f);
    dieBodies[0]->SetPos(pos);
    pos.Set(0.09f, 5.0f, 0.01f);
    dieBodies[1]->SetPos(pos);

    floorBody = simulator->CreateAnimatedBody();
    neGeometry* geom = floorBody->AddGeometry();
    boxSize1.Set(10.0f, 0.2f, 10.0f);
    geom->SetBoxSize(boxSize1[0], boxSize1[1], boxSize1[2]);
    floorBody->UpdateBoundingInfo();

    // Only the first die is thrown; the second starts at rest.
    velocity.Set(0.0f, -3.0f, 0.0f);
    dieBodies[0]->SetVelocity(velocity);

    // The floor's top face lies at y = -2.9, the plane of the shadows and mirror.
    pos.Set(0.0f, -3.0f, 0.0f);
    floorBody->SetPos(pos);
}

void StepPhysicsWorld()
{
    // Stepping no world would follow a null pointer; there is nothing to move.
    if (!simulator)
        return;
    const f32 step = static_cast<f32>(1.0 / 45.0);
    simulator->Advance(step, 1, nullptr);
}

void DestroyPhysicsWorld()
{
    if (simulator) {
        neSimulator::DestroySimulator(simulator);
        simulator = nullptr;
    }
}

int PhysicsWorldAtRest()
{
    if (!simulator)
        return 1;
    return dieBodies[0]->IsAsleep() && dieBodies[1]->IsAsleep() ? 1 : 0;
}
