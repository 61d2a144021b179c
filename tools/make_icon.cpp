// Writes the Windows icon resource (resource 401) from the same pixels as
// the SDL window icon: one 32 x 32 image, 32 bits per pixel with alpha and
// the 1-bit mask older systems draw with; or the desktop icon as a PNG of
// any side, the window icon's own pixels at 32 and the same die drawn
// smoothly at other sides; or, with "maskable", the page's home-screen
// icon: the die smaller, on the page's opaque background, inside the
// middle circle (80% of the side across) that every mask shape keeps.
// Usage:
//   make_icon OUTPUT.ico
//   make_icon OUTPUT.png SIDE [maskable]
// The committed platform/win32/window_icon.ico and the PNGs in
// platform/web/icons/ are this program's output.
#include "platform/icon_pixels.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

// The page's background colour, under the maskable icon.
const uint32_t pageBackground = 0xFF1B1D21;
// The maskable icon's die spans this part of its side: its rounded corners
// then reach 0.38 of the side from the middle, inside the circle of 0.4.
const double maskableDieSpan = 0.6;

// The colour at (x, y) of an icon of `side` pixels, averaged over 8 x 8
// samples of the die's shape in premultiplied colour, so that its rim
// blends into what is behind it: clear, or the page's background where
// `maskable`.
uint32_t SmoothPixel(int x, int y, int side, bool maskable)
{
    const int samples = 8;
    // Icon pixels to the die's own 32 x 32 square, around its middle.
    const double scale = double(iconSide) / side * (maskable ? 30.0 / 32.0 / maskableDieSpan : 1.0);
    const double middle = side / 2.0;
    double sum[4] = {0, 0, 0, 0};
    for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
            uint32_t c = IconColourAt(16.0 + (x + (sx + 0.5) / samples - middle) * scale,
                                      16.0 + (y + (sy + 0.5) / samples - middle) * scale);
            if (maskable && (c >> 24) == 0)
                c = pageBackground;
            const double alpha = (c >> 24) / 255.0;
            sum[0] += alpha;
            for (int i = 1; i < 4; ++i)
                sum[i] += alpha * ((c >> (24 - 8 * i)) & 0xFF);
        }
    const double count = samples * samples;
    uint32_t pixel = uint32_t(sum[0] / count * 255.0 + 0.5) << 24;
    for (int i = 1; i < 4 && sum[0] > 0; ++i)
        pixel |= uint32_t(sum[i] / sum[0] + 0.5) << (24 - 8 * i);
    return pixel;
}

// The icon at side x side pixels as 0xAARRGGBB, row 0 at the top: the
// window icon's own pixels at its side, else drawn smoothly.
std::vector<uint32_t> DrawIcon(int side, bool maskable)
{
    std::vector<uint32_t> pixels(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[size_t(y) * side + x] = side == iconSide && !maskable ? IconPixel(x, y)
                                                                         : SmoothPixel(x, y, side, maskable);
    return pixels;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A PNG of the icon at side x side: 8-bit RGBA, no filter, zlib's best
// compression; empty if zlib fails.
std::vector<uint8_t> EncodePng(int side, bool maskable)
{
    const std::vector<uint32_t> pixels = DrawIcon(side, maskable);
    std::vector<uint8_t> raw;
    raw.reserve(size_t(side) * (1 + 4 * size_t(side)));
    for (int y = 0; y < side; ++y) {
        raw.push_back(0);
        for (int x = 0; x < side; ++x) {
            const uint32_t p = pixels[size_t(y) * side + x];
            for (int shift : {16, 8, 0, 24})
                raw.push_back(static_cast<uint8_t>(p >> shift));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(side));
    PutBigEndian(header, static_cast<uint32_t>(side));
    // 8 bits a sample, colour type 6 (RGBA), deflate, filter method 0, no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

bool EndsWith(const std::string& text, const char* end)
{
    const size_t length = std::strlen(end);
    return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string output = argc > 1 ? argv[1] : "";
    std::vector<uint8_t> bytes;
    if (argc == 2 && EndsWith(output, ".ico")) {
        bytes = EncodeIcon();
    } else if ((argc == 3 || (argc == 4 && std::strcmp(argv[3], "maskable") == 0)) && EndsWith(output, ".png")) {
        char* end = nullptr;
        const long side = std::strtol(argv[2], &end, 10);
        if (*end != '\0' || side < 1 || side > 1024) {
            std::fprintf(stderr, "make_icon: the side must be 1 to 1024 pixels, not '%s'\n", argv[2]);
            return 2;
        }
        bytes = EncodePng(static_cast<int>(side), argc == 4);
        if (bytes.empty()) {
            std::fprintf(stderr, "make_icon: zlib could not compress the image\n");
            return 1;
        }
    } else {
        std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n       make_icon OUTPUT.png SIDE [maskable]\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    bool ok = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr && std::fclose(file) != 0)
        ok = false;
    if (!ok)
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return ok ? 0 : 1;
}
