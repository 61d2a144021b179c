// The pixels of the program's 32 x 32 icon, a white die showing five: the
// one picture behind the SDL window icon, the Windows icon resource and the
// desktop icons, which draw the same shape at other sizes.
#pragma once

#include <cstdint>

const int iconSide = 32;

// The pixel at column x, row y (row 0 at the top) as 0xAARRGGBB.
uint32_t IconPixel(int x, int y);

// The same die at any scale: the colour at point (x, y) of the icon's square,
// 0 to iconSide on each side, as 0xAARRGGBB.
uint32_t IconColourAt(double x, double y);
