#include "platform/icon_pixels.h"

namespace {

// Pip centres of the five face, in icon pixels.
const int pips[5][2] = {{9, 9}, {22, 9}, {16, 16}, {9, 22}, {22, 22}};

}  // namespace

uint32_t IconPixel(int x, int y)
{
    const uint32_t clear = 0x00000000, ivory = 0xFFF4F0E6, red = 0xFFC01818, edge = 0xFF606060;
    // Rounded square: corners of radius 5 cut away.
    const int cx = x < 6 ? 6 - x : (x > 25 ? x - 25 : 0);
    const int cy = y < 6 ? 6 - y : (y > 25 ? y - 25 : 0);
    const int corner = cx * cx + cy * cy;
    if (x < 1 || y < 1 || x > 30 || y > 30 || corner > 25)
        return clear;
    if (x == 1 || y == 1 || x == 30 || y == 30 || corner > 16)
        return edge;
    for (const auto& pip : pips) {
        const int dx = x - pip[0], dy = y - pip[1];
        if (dx * dx + dy * dy <= 9)
            return red;
    }
    return ivory;
}
