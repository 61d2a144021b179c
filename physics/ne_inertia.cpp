// The principal moments of inertia of a solid box about its centre.
#include "physics/ne_physics.h"

neV3 neBoxInertiaTensor(f32 width, f32 height, f32 depth, f32 mass)
{
    const f32 w2 = width * width;
    const f32 h2 = height * height;
    const f32 d2 = depth * depth;
    neV3 tensor;
    tensor.Set(mass * (h2 + d2) / 12.0f, mass * (w2 + d2) / 12.0f, mass * (w2 + h2) / 12.0f);
    return tensor;
}
