// The physics world of the scene: two dice and the floor slab they land on.
// Built by InitScene, stepped once per frame, destroyed on restart and exit.
#pragma once

#include "physics/ne_physics.h"

extern neSimulator* simulator;      // null while no world exists
extern neRigidBody* dieBodies[2];   // the two dice; valid while `simulator` is set
extern neAnimatedBody* floorBody;   // the floor slab; valid while `simulator` is set

void BuildPhysicsWorld();
void StepPhysicsWorld();
void DestroyPhysicsWorld();
// 1 when a step would change nothing: both dice asleep, or no world at all.
int PhysicsWorldAtRest();
