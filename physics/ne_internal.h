// What lies behind the public handles of ne_physics.h: each handle is the
// base of one of these records, so the layer casts a handle to its record and
// reaches the Bullet objects inside. Nothing outside physics/ includes this.
#pragma once

#include "physics/ne_physics.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

struct NeBody;
struct NeSimulator;

struct NeGeometry : neGeometry {
    // The body this box belongs to.
    NeBody* owner = nullptr;
    // Half edges; a fresh box is a unit cube until SetBoxSize says otherwise.
    btVector3 halfExtents{0.5f, 0.5f, 0.5f};
};

// The part a rigid and an animated body share: one Bullet body, its box and
// whether the world knows it yet.
struct NeBody {
    btRigidBody body{btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, nullptr)};
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<NeGeometry> geometry;
    NeSimulator* owner = nullptr;
    bool inWorld = false;
};

struct NeRigidBody : neRigidBody {
    NeBody core;
};

struct NeAnimatedBody : neAnimatedBody {
    NeBody core;
};

// One body's bounds and how far it may move in the coming step.
struct NeReach {
    btVector3 low, high;
    btScalar distance;
};

struct NeSimulator : neSimulator {
    explicit NeSimulator(const btDefaultCollisionConstructionInfo& pools) : configuration(pools) {}

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Room left for each kind, from the size info the simulator was made with.
    s32 rigidRoom = 0;
    s32 animatedRoom = 0;
    s32 geometryRoom = 0;
    // Every body made here, in order of creation; freed with the simulator.
    std::vector<std::unique_ptr<NeRigidBody>> rigidBodies;
    std::vector<std::unique_ptr<NeAnimatedBody>> animatedBodies;
    // Scratch for choosing the internal step, kept to spare an allocation a step.
    std::vector<NeReach> reach;
};

// Gives the body a box geometry if the simulator still has room for one.
neGeometry* AddBodyGeometry(NeBody& core);
// Builds the body's Bullet box from its geometry and puts the body in the world.
void UpdateBodyBounds(NeBody& core);
neT3 BodyTransform(const NeBody& core);
bool IsFiniteVector(const neV3& v);

// Advances the world by `sec` seconds, stepping finer while bodies move fast
// near one another and not at all while every die sleeps.
void AdvanceWorld(NeSimulator& simulator, f32 sec);
// Installs the rule that a body may fall asleep only when it rests on a face.
void InstallSleepRule(NeSimulator& simulator);
