// The pixels of the program's 32 x 32 icon, a white die showing five: the
// one picture behind the SDL window icon and the Windows icon resource.
#pragma once

#include <cstdint>

const int iconSide = 32;

// The pixel at column x, row y (row 0 at the top) as 0xAARRGGBB.
uint32_t IconPixel(int x, int y);
