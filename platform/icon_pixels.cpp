#include "platform/icon_pixels.h"

#include <algorithm>
#include <cmath>

namespace {

// The die's colours as 0xAARRGGBB.
const uint32_t clear = 0x00000000, ivory = 0xFFF4F0E6, red = 0xFFC01818, edge = 0xFF606060;
// Pip centres of the five face, in icon pixels.
const int pips[5][2] = {{9, 9}, {22, 9}, {16, 16}, {9, 22}, {22, 22}};

}  // namespace

uint32_t IconPixel(int x, int y)
{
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

uint32_t IconColourAt(double x, double y)
{
    // The die spans 1 to 31 with corners of radius 5.5 and a rim 1 wide: the
    // outline the pixels above trace, as a signed distance from its edge.
    const double half = 15.0, radius = 5.5;
    const double qx = std::fabs(x - 16.0) - (half - radius), qy = std::fabs(y - 16.0) - (half - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    const double distance = outside + std::min(std::max(qx, qy), 0.0) - radius;
    if (distance > 0.0)
        return clear;
    if (distance > -1.0)
        return edge;
    // The pixel icon's middle pip sits half a pixel off centre; here it is
    // centred, and each pip covers the area of its 29 pixels.
    for (const auto& pip : pips) {
        const double px = pip[0] == 16 ? 16.0 : pip[0] + 0.5, py = pip[1] == 16 ? 16.0 : pip[1] + 0.5;
        if ((x - px) * (x - px) + (y - py) * (y - py) <= 3.04 * 3.04)
            return red;
    }
    return ivory;
}
