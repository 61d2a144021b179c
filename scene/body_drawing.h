// Draws the bodies of the physics world as textured boxes at their current
// transforms, leaving the modelview matrix as it was found.
#pragma once

#include "physics/ne_physics.h"

void DrawDice();
void DrawFloor();
void DrawDieBox(float width, float height, float depth);
void DrawFloorSlab(float width, float height, float depth);
