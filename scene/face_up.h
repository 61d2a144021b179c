// Which face of a die lies up, read from its transform alone: the pips the
// face's texture shows (texture_files.h), or 0 while the die leans too far
// to tell. Needs no world and no GL: DieFaceUp(dieBodies[i]->GetTransform()).
#pragma once

#include "physics/ne_physics.h"

// How far, in degrees, a die's up face may lean from level and still count
// as up. A die on the floor lies within a degree or two of level; one
// leaning on the other die or resting on an edge leans further.
inline constexpr float flatLeanDegrees = 10.0f;

// 1..6 for the face that lies up, 0 for a die leaning more than
// flatLeanDegrees or whose rotation is not finite.
int DieFaceUp(const neT3& transform);
