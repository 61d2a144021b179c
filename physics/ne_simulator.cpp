// The simulator: a Bullet world that owns every body made through it. The
// size info caps how many bodies and geometries may be made; a request past
// the cap returns null. DestroySimulator frees the world and all its bodies.
#include "physics/ne_internal.h"

#include <algorithm>

namespace {

// Dice: a firm, slightly bouncy surface that grips well, so that a die
// landing on an edge tips over onto a face instead of skating.
const btScalar dieFriction = 0.6f;
const btScalar dieRestitution = 0.45f;
// Bullet multiplies the two surfaces' values: the floor passes the die's own
// bounce through unchanged and grips a little more than die on die.
const btScalar floorFriction = 1.0f;
const btScalar floorRestitution = 1.0f;
// A die flies freely through the air; a little angular damping stands for
// what rolling loses, so that a spinning die settles.
const btScalar dieLinearDamping = 0.0f;
const btScalar dieAngularDamping = 0.1f;
// A die that stays below these speeds (units/s, rad/s) for Bullet's two
// seconds falls asleep and costs nothing more, if it rests on a face.
const btScalar sleepLinearSpeed = 0.2f;
const btScalar sleepAngularSpeed = 0.3f;

s32 Room(s32 count)
{
    return std::max(count, 0);
}

// Bullet sets aside memory for contacts up front; the size info says how many
// pairs of bodies may touch, so make room for those (within Bullet's own
// default) rather than for thousands.
btDefaultCollisionConstructionInfo Pools(const neSimulatorSizeInfo& sizeInfo)
{
    const int bulletDefault = 4096;
    const int pairs = std::clamp(sizeInfo.overlappedPairsCount, 1, bulletDefault);
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = pairs;
    // A pair may need an algorithm for contacts and another for closest points.
    pools.m_defaultMaxCollisionAlgorithmPoolSize = std::min(2 * pairs, bulletDefault);
    return pools;
}

void InitBody(NeBody& core, NeSimulator* owner)
{
    core.owner = owner;
    core.body.setUserPointer(&core);
}

}  // namespace

neSimulator* neSimulator::CreateSimulator(const neSimulatorSizeInfo& sizeInfo,
                                          neAllocatorAbstract* /*allocator*/, const neV3* gravity)
{
    auto* simulator = new NeSimulator(Pools(sizeInfo));
    simulator->rigidRoom = Room(sizeInfo.rigidBodiesCount);
    simulator->animatedRoom = Room(sizeInfo.animatedBodiesCount);
    simulator->geometryRoom = Room(sizeInfo.geometriesCount);
    // No gravity given (or one that is not a number) means none at all.
    btVector3 pull(0.0f, 0.0f, 0.0f);
    if (gravity && IsFiniteVector(*gravity))
        pull.setValue(gravity->v[0], gravity->v[1], gravity->v[2]);
    simulator->world.setGravity(pull);
    InstallSleepRule(*simulator);
    return simulator;
}

void neSimulator::DestroySimulator(neSimulator* simulator)
{
    if (!simulator)
        return;
    auto* impl = static_cast<NeSimulator*>(simulator);
    // The world must let go of the bodies before they are freed.
    for (auto& body : impl->rigidBodies)
        if (body->core.inWorld)
            impl->world.removeRigidBody(&body->core.body);
    for (auto& body : impl->animatedBodies)
        if (body->core.inWorld)
            impl->world.removeRigidBody(&body->core.body);
    delete impl;
}

neRigidBody* neSimulator::CreateRigidBody()
{
    auto* impl = static_cast<NeSimulator*>(this);
    if (impl->rigidRoom <= 0)
        return nullptr;
    impl->rigidRoom--;
    auto body = std::make_unique<NeRigidBody>();
    InitBody(body->core, impl);
    btRigidBody& rigid = body->core.body;
    // Until told otherwise a body is a solid unit cube of mass 1.
    rigid.setMassProps(1.0f, btVector3(1.0f, 1.0f, 1.0f) / 6.0f);
    rigid.setFriction(dieFriction);
    rigid.setRestitution(dieRestitution);
    rigid.setDamping(dieLinearDamping, dieAngularDamping);
    rigid.setSleepingThresholds(sleepLinearSpeed, sleepAngularSpeed);
    rigid.updateInertiaTensor();
    impl->rigidBodies.push_back(std::move(body));
    return impl->rigidBodies.back().get();
}

neAnimatedBody* neSimulator::CreateAnimatedBody()
{
    auto* impl = static_cast<NeSimulator*>(this);
    if (impl->animatedRoom <= 0)
        return nullptr;
    impl->animatedRoom--;
    auto body = std::make_unique<NeAnimatedBody>();
    InitBody(body->core, impl);
    btRigidBody& fixed = body->core.body;
    // Mass zero makes a static body: only the program moves it.
    fixed.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    fixed.setFriction(floorFriction);
    fixed.setRestitution(floorRestitution);
    impl->animatedBodies.push_back(std::move(body));
    return impl->animatedBodies.back().get();
}

void neSimulator::Advance(f32 sec, s32 nSteps, nePerformanceReport* /*report*/)
{
    auto* impl = static_cast<NeSimulator*>(this);
    const s32 count = std::max(nSteps, 1);
    const f32 step = sec / static_cast<f32>(count);
    for (s32 i = 0; i < count; i++)
        AdvanceWorld(*impl, step);
}
