// Rigid and animated bodies and their box geometry. A body joins the world
// on its first UpdateBoundingInfo, once it has a box; setters that get a
// value no body could have (not finite, or not positive where it must be)
// leave the body as it was.
#include "physics/ne_internal.h"

#include <cmath>

namespace {

btVector3 ToBullet(const neV3& v)
{
    return btVector3(v.v[0], v.v[1], v.v[2]);
}

void SetRow(neV3& row, const btVector3& from)
{
    row.Set(from.x(), from.y(), from.z());
}

// Bullet keeps a small margin inside every box; a tiny box gets a margin in
// proportion so that its rounded core never turns inside out.
std::unique_ptr<btBoxShape> MakeBoxShape(const btVector3& halfExtents)
{
    auto shape = std::make_unique<btBoxShape>(halfExtents);
    shape->setMargin(btMin(btScalar(0.04f), halfExtents[halfExtents.minAxis()] * 0.25f));
    return shape;
}

// A moved body wakes so that the world sees where it now is. Moving a fixed
// body may pull the ground from under sleeping dice, so every die wakes too.
void Teleport(NeBody& core, const btVector3& position)
{
    btTransform transform = core.body.getWorldTransform();
    transform.setOrigin(position);
    core.body.setWorldTransform(transform);
    core.body.setInterpolationWorldTransform(transform);
    if (!core.inWorld)
        return;
    btDiscreteDynamicsWorld& world = core.owner->world;
    world.updateSingleAabb(&core.body);
    if (!core.body.isStaticObject()) {
        core.body.activate(true);
        return;
    }
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); i++)
        if (!objects[i]->isStaticObject())
            objects[i]->activate(true);
}

}  // namespace

bool IsFiniteVector(const neV3& v)
{
    return std::isfinite(v.v[0]) && std::isfinite(v.v[1]) && std::isfinite(v.v[2]);
}

neGeometry* AddBodyGeometry(NeBody& core)
{
    // A body carries one box: asking again hands back the same one.
    if (core.geometry)
        return core.geometry.get();
    if (core.owner->geometryRoom <= 0)
        return nullptr;
    core.owner->geometryRoom--;
    core.geometry = std::make_unique<NeGeometry>();
    core.geometry->owner = &core;
    return core.geometry.get();
}

void UpdateBodyBounds(NeBody& core)
{
    if (!core.geometry)
        return;
    btDiscreteDynamicsWorld& world = core.owner->world;
    if (core.inWorld)
        world.removeRigidBody(&core.body);
    core.shape = MakeBoxShape(core.geometry->halfExtents);
    core.body.setCollisionShape(core.shape.get());
    world.addRigidBody(&core.body);
    core.inWorld = true;
}

neT3 BodyTransform(const NeBody& core)
{
    const btTransform& transform = core.body.getWorldTransform();
    const btMatrix3x3& basis = transform.getBasis();
    neT3 result;
    SetRow(result.rotation.M[0], basis[0]);
    SetRow(result.rotation.M[1], basis[1]);
    SetRow(result.rotation.M[2], basis[2]);
    SetRow(result.position, transform.getOrigin());
    return result;
}

void neGeometry::SetBoxSize(f32 width, f32 height, f32 depth)
{
    if (!(width > 0.0f && height > 0.0f && depth > 0.0f))
        return;
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(depth))
        return;
    static_cast<NeGeometry*>(this)->halfExtents = btVector3(width, height, depth) * 0.5f;
}

neGeometry* neRigidBody::AddGeometry()
{
    return AddBodyGeometry(static_cast<NeRigidBody*>(this)->core);
}

void neRigidBody::UpdateBoundingInfo()
{
    UpdateBodyBounds(static_cast<NeRigidBody*>(this)->core);
}

void neRigidBody::SetInertiaTensor(const neV3& tensor)
{
    if (!IsFiniteVector(tensor) || !(tensor.v[0] > 0.0f && tensor.v[1] > 0.0f && tensor.v[2] > 0.0f))
        return;
    btRigidBody& body = static_cast<NeRigidBody*>(this)->core.body;
    body.setMassProps(1.0f / body.getInvMass(), ToBullet(tensor));
    body.updateInertiaTensor();
}

void neRigidBody::SetMass(f32 mass)
{
    if (!(mass > 0.0f) || !std::isfinite(mass))
        return;
    btRigidBody& body = static_cast<NeRigidBody*>(this)->core.body;
    // The tensor stays what SetInertiaTensor gave: mass and inertia are set apart.
    const btVector3 inverse = body.getInvInertiaDiagLocal();
    body.setMassProps(mass, btVector3(1.0f / inverse.x(), 1.0f / inverse.y(), 1.0f / inverse.z()));
    body.updateInertiaTensor();
}

void neRigidBody::SetPos(const neV3& position)
{
    if (IsFiniteVector(position))
        Teleport(static_cast<NeRigidBody*>(this)->core, ToBullet(position));
}

void neRigidBody::SetVelocity(const neV3& velocity)
{
    if (!IsFiniteVector(velocity))
        return;
    NeBody& core = static_cast<NeRigidBody*>(this)->core;
    core.body.setLinearVelocity(ToBullet(velocity));
    core.body.activate(true);
}

neT3 neRigidBody::GetTransform()
{
    return BodyTransform(static_cast<NeRigidBody*>(this)->core);
}

bool neRigidBody::IsAsleep()
{
    const NeBody& core = static_cast<NeRigidBody*>(this)->core;
    // A body not yet in the world has never moved either.
    return !core.inWorld || !core.body.isActive();
}

neGeometry* neAnimatedBody::AddGeometry()
{
    return AddBodyGeometry(static_cast<NeAnimatedBody*>(this)->core);
}

void neAnimatedBody::UpdateBoundingInfo()
{
    UpdateBodyBounds(static_cast<NeAnimatedBody*>(this)->core);
}

void neAnimatedBody::SetPos(const neV3& position)
{
    if (IsFiniteVector(position))
        Teleport(static_cast<NeAnimatedBody*>(this)->core, ToBullet(position));
}

neT3 neAnimatedBody::GetTransform()
{
    return BodyTransform(static_cast<NeAnimatedBody*>(this)->core);
}
