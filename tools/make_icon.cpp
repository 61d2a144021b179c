// Writes the Windows icon resource (resource 401) from the same pixels as
// the SDL window icon: one 32 x 32 image, 32 bits per pixel with alpha and
// the 1-bit mask older systems draw with. Usage:
//   make_icon OUTPUT.ico
// The committed platform/window_icon.ico is this program's output.
#include "platform/icon_pixels.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> EncodeIcon()
{
    const uint32_t maskRowBytes = (iconSide + 31) / 32 * 4;
    const uint32_t imageBytes = 40 + iconSide * iconSide * 4 + maskRowBytes * iconSide;
    std::vector<uint8_t> out;
    // The directory: reserved, type 1 (icon), one image.
    Put(out, 0, 2);
    Put(out, 1, 2);
    Put(out, 1, 2);
    // Its one entry: width, height, no palette, reserved, planes, bits, size, offset.
    Put(out, iconSide, 1);
    Put(out, iconSide, 1);
    Put(out, 0, 1);
    Put(out, 0, 1);
    Put(out, 1, 2);
    Put(out, 32, 2);
    Put(out, imageBytes, 4);
    Put(out, 22, 4);
    // The image's info header; its height counts the colour rows and the mask rows.
    for (uint32_t field : {40u, uint32_t(iconSide), uint32_t(2 * iconSide)})
        Put(out, field, 4);
    Put(out, 1, 2);
    Put(out, 32, 2);
    for (uint32_t field : {0u, imageBytes - 40, 0u, 0u, 0u, 0u})
        Put(out, field, 4);
    // Colour rows bottom first, each pixel blue, green, red, alpha.
    for (int y = iconSide - 1; y >= 0; --y)
        for (int x = 0; x < iconSide; ++x)
            Put(out, IconPixel(x, y), 4);
    // Mask rows bottom first: a set bit where the pixel is transparent.
    for (int y = iconSide - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRowBytes, 0);
        for (int x = 0; x < iconSide; ++x)
            if ((IconPixel(x, y) >> 24) == 0)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = EncodeIcon();
    std::FILE* file = std::fopen(argv[1], "wb");
    bool ok = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr && std::fclose(file) != 0)
        ok = false;
    if (!ok)
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return ok ? 0 : 1;
}
