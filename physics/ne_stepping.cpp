// Time stepping and sleep. Each sub-step the caller asks for is cut into as
// many equal internal steps as the fastest approach between two nearby bodies
// needs, so that no corner travels more than `maxTravel` per internal step
// and a fast die cannot sink into what it hits; bodies far apart or slow take
// the sub-step whole. Every choice depends only on the world's state, so the
// same calls always give the same result.
#include "physics/ne_internal.h"

#include <cmath>

namespace {

// How far (units) a corner may move in one internal step near a contact.
const btScalar maxTravel = 0.025f;
// Caps the work of one sub-step whatever the speeds.
const int maxInternalSteps = 12;
// A body needs this many contact points to rest on a face, not an edge or corner.
const int restingContactPoints = 3;
// Contact points farther apart than this (units) do not hold a body up.
const btScalar supportDistance = 0.02f;

bool IsAwakeDynamic(const btCollisionObject& object)
{
    return !object.isStaticOrKinematicObject() && object.isActive();
}

// The distance a point of the body may cover in `step` seconds.
btScalar Reach(const btCollisionObject& object, const btVector3& gravity, btScalar step)
{
    if (!IsAwakeDynamic(object))
        return 0.0f;
    const btRigidBody* body = btRigidBody::upcast(&object);
    btVector3 centre;
    btScalar radius;
    object.getCollisionShape()->getBoundingSphere(centre, radius);
    const btScalar speed = body->getLinearVelocity().length() +
                           body->getAngularVelocity().length() * radius + gravity.length() * step;
    return speed * step;
}

bool BoxesMeet(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB)
{
    return minA.x() <= maxB.x() && minB.x() <= maxA.x() && minA.y() <= maxB.y() &&
           minB.y() <= maxA.y() && minA.z() <= maxB.z() && minB.z() <= maxA.z();
}

// The largest distance two bodies that may touch within `step` can close.
btScalar ClosingReach(NeSimulator& simulator, btScalar step)
{
    btDiscreteDynamicsWorld& world = simulator.world;
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    const int count = objects.size();
    std::vector<NeReach>& reach = simulator.reach;
    reach.resize(count);
    for (int i = 0; i < count; i++) {
        reach[i].distance = Reach(*objects[i], world.getGravity(), step);
        objects[i]->getCollisionShape()->getAabb(objects[i]->getWorldTransform(), reach[i].low, reach[i].high);
    }
    btScalar closing = 0.0f;
    for (int i = 0; i < count; i++)
        for (int j = i + 1; j < count; j++) {
            const btScalar sum = reach[i].distance + reach[j].distance;
            const btVector3 grow(sum, sum, sum);
            if (sum > closing && BoxesMeet(reach[i].low - grow, reach[i].high + grow, reach[j].low, reach[j].high))
                closing = sum;
        }
    return closing;
}

bool AnyoneAwake(btDiscreteDynamicsWorld& world)
{
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); i++)
        if (IsAwakeDynamic(*objects[i]))
            return true;
    return false;
}

int SupportPoints(btDispatcher& dispatcher, const btCollisionObject* object)
{
    int points = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); i++) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getBody0() != object && manifold->getBody1() != object)
            continue;
        for (int p = 0; p < manifold->getNumContacts(); p++)
            if (manifold->getContactPoint(p).getDistance() <= supportDistance)
                points++;
    }
    return points;
}

// Runs before every internal step, before Bullet groups bodies into islands
// and puts quiet islands to sleep: a body that wants to sleep but touches its
// support at fewer points than a face has (balanced on an edge or a corner)
// is kept awake, so that gravity can still tip it over.
void KeepUnsupportedAwake(btDynamicsWorld* world, btScalar /*step*/)
{
    btDispatcher& dispatcher = *world->getDispatcher();
    const btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); i++) {
        btCollisionObject* object = objects[i];
        if (object->getActivationState() != WANTS_DEACTIVATION)
            continue;
        if (SupportPoints(dispatcher, object) < restingContactPoints) {
            object->setActivationState(ACTIVE_TAG);
            object->setDeactivationTime(0.0f);
        }
    }
}

}  // namespace

void InstallSleepRule(NeSimulator& simulator)
{
    simulator.world.setInternalTickCallback(KeepUnsupportedAwake, &simulator, true);
}

void AdvanceWorld(NeSimulator& simulator, f32 sec)
{
    if (!(sec > 0.0f) || !std::isfinite(sec))
        return;
    btDiscreteDynamicsWorld& world = simulator.world;
    // A world whose dice all sleep does not change: skip Bullet altogether.
    if (!AnyoneAwake(world))
        return;
    const btScalar closing = ClosingReach(simulator, sec);
    int steps = static_cast<int>(std::ceil(closing / maxTravel));
    steps = btMax(1, btMin(steps, maxInternalSteps));
    const btScalar step = sec / static_cast<btScalar>(steps);
    for (int i = 0; i < steps; i++)
        world.stepSimulation(step, 0);
}
