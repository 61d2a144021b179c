// Draws the bodies of the physics world as textured boxes at their current
// transforms, leaving the modelview matrix as it was found. DrawDice and
// DrawFloor need a built world and a current GL context; everything but the
// bound texture, normal and texture coordinate is the caller's GL state.
#pragma once

#include "physics/ne_physics.h"

void DrawDice();
void DrawFloor();
// Boxes centred on the origin with full edges width, height, depth along x, y, z.
void DrawDieBox(float width, float height, float depth);
void DrawFloorSlab(float width, float height, float depth);

// A body transform as a column-major GL matrix: a body-space point v lands
// at rotation * v + position. The unused fourth slots of `t` are not read.
void TransformToGlMatrix(const neT3& t, float matrix[16]);
