#include "scene/physics_world.h"

neSimulator* simulator = nullptr;
neRigidBody* dieBodies[2] = {nullptr, nullptr};
neAnimatedBody* floorBody = nullptr;

void BuildPhysicsWorld() {}

void StepPhysicsWorld() {}

void DestroyPhysicsWorld() {}
