// The rigid-body layer the scene talks to: vectors, matrices and transforms,
// a simulator that owns its bodies, dynamic (rigid) and program-moved
// (animated) bodies with one box geometry each. Built on Bullet, which no
// caller ever sees.
#pragma once

#include <cstdint>

typedef float f32;
typedef int32_t s32;

// Index tests stay on in every build: they cost nothing next to a frame and
// catch a wrong index where it happens. A failure reports the expression,
// file and line on standard error and aborts.
[[noreturn]] void neAssertFailed(const char* expression, const char* file, int line);
#define NE_ASSERT(expression) ((expression) ? (void)0 : neAssertFailed(#expression, __FILE__, __LINE__))

struct neV3 {
    f32 v[4];  // x, y, z and a fourth slot nobody reads

    f32& operator[](s32 I)
    {
        NE_ASSERT(I >= 0);
        NE_ASSERT(I <= 2);
        return v[I];
    }
    const f32& operator[](s32 I) const
    {
        NE_ASSERT(I >= 0);
        NE_ASSERT(I <= 2);
        return v[I];
    }
    neV3& Set(f32 x, f32 y, f32 z)
    {
        v[0] = x;
        v[1] = y;
        v[2] = z;
        v[3] = 0.0f;
        return *this;
    }
};

struct neM3 {
    neV3 M[3];  // rows, one after another

    neV3& operator[](s32 I)
    {
        NE_ASSERT(I >= 0);
        NE_ASSERT(I < 3);
        return M[I];
    }
    const neV3& operator[](s32 I) const
    {
        NE_ASSERT(I >= 0);
        NE_ASSERT(I < 3);
        return M[I];
    }
};

// rotation[i][j]: row i, column j of the body-to-scene rotation.
struct neT3 {
    neM3 rotation;
    neV3 position;
};

static_assert(sizeof(neV3) == 16 && sizeof(neM3) == 48 && sizeof(neT3) == 64,
              "transforms are read as 16 packed floats");

// How many objects of each kind the simulator makes room for.
struct neSimulatorSizeInfo {
    s32 rigidBodiesCount = 50;
    s32 animatedBodiesCount = 50;
    s32 rigidParticleCount = 50;
    s32 controllersCount = 50;
    s32 overlappedPairsCount = 1225;
    s32 geometriesCount = 50;
    s32 constraintsCount = 100;
    s32 constraintSetsCount = 100;
    s32 constraintBufferSize = 2000;
    s32 sensorsCount = 100;
    s32 terrainNodesStartCount = 200;
    s32 terrainNodesGrowByCount = -1;
};

class neAllocatorAbstract;
class nePerformanceReport;

class neGeometry {
public:
    // Full edge lengths along x, y and z.
    void SetBoxSize(f32 width, f32 height, f32 depth);

protected:
    neGeometry() = default;
    ~neGeometry() = default;
};

// A body has one box: AddGeometry hands back the same one when asked again.
// A value no body could have (not finite, a mass, inertia or edge not above
// zero) is ignored. UpdateBoundingInfo puts the body in the world with its box.
class neRigidBody {
public:
    neGeometry* AddGeometry();
    void UpdateBoundingInfo();
    void SetInertiaTensor(const neV3& tensor);
    void SetMass(f32 mass);
    void SetPos(const neV3& position);
    void SetVelocity(const neV3& velocity);
    neT3 GetTransform();
    // Whether the body has come to rest and sleeps: its transform no longer
    // changes until something wakes it (a blow, or its support moving).
    bool IsAsleep();

protected:
    neRigidBody() = default;
    ~neRigidBody() = default;
};

class neAnimatedBody {
public:
    neGeometry* AddGeometry();
    void UpdateBoundingInfo();
    void SetPos(const neV3& position);
    neT3 GetTransform();

protected:
    neAnimatedBody() = default;
    ~neAnimatedBody() = default;
};

// Friction, bounce, damping and sleep are the layer's own, tuned for dice.
// The allocator and the performance report are accepted and not used.
class neSimulator {
public:
    // No gravity given means none. The size info caps the bodies and
    // geometries it can make: a Create or AddGeometry past the cap returns null.
    static neSimulator* CreateSimulator(const neSimulatorSizeInfo& sizeInfo,
                                        neAllocatorAbstract* allocator = nullptr,
                                        const neV3* gravity = nullptr);
    static void DestroySimulator(neSimulator* simulator);

    neRigidBody* CreateRigidBody();
    neAnimatedBody* CreateAnimatedBody();
    // Advances exactly `sec` seconds in `nSteps` equal sub-steps (at least
    // one); each sub-step is cut finer while bodies move fast near others.
    void Advance(f32 sec, s32 nSteps = 1, nePerformanceReport* report = nullptr);

protected:
    neSimulator() = default;
    ~neSimulator() = default;
};

// Principal moments of inertia of a solid box with those full edges.
neV3 neBoxInertiaTensor(f32 width, f32 height, f32 depth, f32 mass);
