// Makes the scene's eight textures: a polished checkered marble floor, its
// edge, and six die faces with round antialiased pips. Usage:
//   make_textures OUTPUT_DIR
// Only integer and basic float arithmetic is used (no libm), so every run on
// every machine writes the same bytes. The files use four of the encodings
// the loader accepts: 24-bit, 24-bit with a core header, 8-bit with a colour
// table, and RLE8.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Color {
    float r, g, b;
};

// Row 0 is the top of the picture; the writers store it last, as BMP wants.
struct Picture {
    int width;
    int height;
    std::vector<Color> pixels;
};

// An 8-bit picture: indices into a table of at most 256 colours.
struct IndexedPicture {
    int width;
    int height;
    std::vector<uint8_t> indices;
    std::vector<Color> table;
};

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

float Mix(float a, float b, float t) { return a + (b - a) * t; }

Color Mix(const Color& a, const Color& b, float t)
{
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)};
}

Color Scale(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s}; }

float SmoothStep(float edge0, float edge1, float x)
{
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

uint8_t ToByte(float value) { return static_cast<uint8_t>(Clamp01(value) * 255.0f + 0.5f); }

// ---- Noise --------------------------------------------------------------

float Hash(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / 16777215.0f;
}

int FloorToInt(float value)
{
    const int truncated = static_cast<int>(value);
    return value < static_cast<float>(truncated) ? truncated - 1 : truncated;
}

float ValueNoise(float x, float y, uint32_t seed)
{
    const int x0 = FloorToInt(x);
    const int y0 = FloorToInt(y);
    const float fx = SmoothStep(0.0f, 1.0f, x - static_cast<float>(x0));
    const float fy = SmoothStep(0.0f, 1.0f, y - static_cast<float>(y0));
    const float top = Mix(Hash(x0, y0, seed), Hash(x0 + 1, y0, seed), fx);
    const float bottom = Mix(Hash(x0, y0 + 1, seed), Hash(x0 + 1, y0 + 1, seed), fx);
    return Mix(top, bottom, fy);
}

// Fractal noise in 0..1: five octaves, each twice as fine and half as strong.
float Fractal(float x, float y, uint32_t seed)
{
    float sum = 0.0f;
    float amplitude = 0.5f;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amplitude * ValueNoise(x, y, seed + static_cast<uint32_t>(octave));
        x *= 2.0f;
        y *= 2.0f;
        amplitude *= 0.5f;
    }
    return sum / 0.96875f;
}

// A smooth periodic wave in -1..1 with period 1 (a parabola pair, no libm).
float Wave(float x)
{
    const float f = x - static_cast<float>(FloorToInt(x));
    const float half = f < 0.5f ? f : f - 0.5f;
    const float bump = 16.0f * half * (0.5f - half);
    return f < 0.5f ? bump : -bump;
}

// Marble veins: 1 on a vein, falling off sharply either side.
float Veins(float x, float y, uint32_t seed, float frequency, float turbulence)
{
    const float phase = (x * 0.7f + y * 0.3f) * frequency + turbulence * Fractal(x * 0.9f, y * 0.9f, seed);
    float closeness = 1.0f - (Wave(phase) < 0.0f ? -Wave(phase) : Wave(phase));
    closeness *= closeness;
    closeness *= closeness;
    return closeness * closeness * closeness;
}

// ---- Floor ----------------------------------------------------------------

const int floorTiles = 8;

// One point of the floor, u and v from 0 to 1 across the whole slab.
Color FloorAt(float u, float v)
{
    const float tileU = u * floorTiles;
    const float tileV = v * floorTiles;
    const int column = FloorToInt(tileU);
    const int row = FloorToInt(tileV);
    const bool light = ((column + row) & 1) == 0;
    // Each tile is cut from a different part of the block.
    const uint32_t seed = static_cast<uint32_t>(row * floorTiles + column) * 7u + (light ? 11u : 29u);
    const float cloud = Fractal(tileU * 1.3f, tileV * 1.3f, seed);
    const float veins = Veins(tileU, tileV, seed + 3u, 0.9f, 2.2f);
    Color stone;
    if (light) {
        stone = Mix(Color{0.86f, 0.84f, 0.80f}, Color{0.96f, 0.95f, 0.92f}, cloud);
        stone = Mix(stone, Color{0.55f, 0.55f, 0.58f}, 0.55f * veins);
    } else {
        stone = Mix(Color{0.20f, 0.24f, 0.30f}, Color{0.34f, 0.39f, 0.46f}, cloud);
        stone = Mix(stone, Color{0.72f, 0.74f, 0.76f}, 0.45f * veins);
    }
    // A thin grout line and a soft bevel where tiles meet.
    const float du = tileU - static_cast<float>(column);
    const float dv = tileV - static_cast<float>(row);
    const float edgeU = du < 1.0f - du ? du : 1.0f - du;
    const float edgeV = dv < 1.0f - dv ? dv : 1.0f - dv;
    const float toEdge = edgeU < edgeV ? edgeU : edgeV;
    const float bevel = 0.82f + 0.18f * SmoothStep(0.0f, 0.06f, toEdge);
    const float grout = 1.0f - SmoothStep(0.006f, 0.014f, toEdge);
    return Mix(Scale(stone, bevel), Color{0.30f, 0.29f, 0.27f}, grout);
}

// Four by four samples per pixel keep the grout lines smooth.
Picture MakeFloor(int size)
{
    Picture picture{size, size, std::vector<Color>(static_cast<size_t>(size) * size)};
    const int samples = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Color sum{0.0f, 0.0f, 0.0f};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / samples) / size;
                    const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / samples) / size;
                    const Color c = FloorAt(u, v);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            picture.pixels[static_cast<size_t>(y) * size + x] = Scale(sum, 1.0f / (samples * samples));
        }
    }
    return picture;
}

// The slab's sides: dark polished stone, lit along the top edge.
Picture MakeFloorEdge(int width, int height)
{
    Picture picture{width, height, std::vector<Color>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        const float down = (static_cast<float>(y) + 0.5f) / height;
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / width;
            const float cloud = Fractal(u * 24.0f, down * 1.5f, 101u);
            const float veins = Veins(u * 24.0f, down * 0.75f, 103u, 0.8f, 3.0f);
            Color stone = Mix(Color{0.16f, 0.19f, 0.24f}, Color{0.28f, 0.32f, 0.38f}, cloud);
            stone = Mix(stone, Color{0.60f, 0.62f, 0.65f}, 0.35f * veins);
            const float light = 1.25f - 0.55f * down;
            const float highlight = 1.0f - SmoothStep(0.0f, 0.2f, down);
            picture.pixels[static_cast<size_t>(y) * width + x] =
                Mix(Scale(stone, light), Color{0.85f, 0.86f, 0.88f}, 0.6f * highlight);
        }
    }
    return picture;
}

// ---- Dice faces ---------------------------------------------------------

// Pip centres on a 3 x 3 grid (column, row from the top), per pip count.
struct PipLayout {
    int count;
    int cells[6][2];
};

const PipLayout pipLayouts[7] = {
    {0, {}},
    {1, {{1, 1}}},
    {2, {{2, 0}, {0, 2}}},
    {3, {{2, 0}, {1, 1}, {0, 2}}},
    {4, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
    {5, {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}}},
    {6, {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}},
};

// The table holds shadeLevels x coverageLevels colours: the face darkened
// toward its rounded edges, blended with the pip colour by pip coverage.
const int shadeLevels = 16;
const int coverageLevels = 16;

const Color ivory{0.97f, 0.95f, 0.89f};

std::vector<Color> DieTable(const Color& pip)
{
    std::vector<Color> table;
    for (int shade = 0; shade < shadeLevels; ++shade) {
        const float light = 0.7f + 0.3f * static_cast<float>(shade) / (shadeLevels - 1);
        for (int coverage = 0; coverage < coverageLevels; ++coverage)
            table.push_back(Mix(Scale(ivory, light), pip, static_cast<float>(coverage) / (coverageLevels - 1)));
    }
    return table;
}

float SquareRoot(float value)
{
    // Newton's method from a safe start; exact enough for pixel distances.
    if (value <= 0.0f)
        return 0.0f;
    float root = value > 1.0f ? value : 1.0f;
    for (int step = 0; step < 24; ++step)
        root = 0.5f * (root + value / root);
    return root;
}

// Fraction of the pixel at (x, y) that a pip of that radius covers.
float PipCoverage(float x, float y, const PipLayout& layout, int size, float radius)
{
    float coverage = 0.0f;
    for (int pip = 0; pip < layout.count; ++pip) {
        const float cx = (0.25f + 0.25f * layout.cells[pip][0]) * size;
        const float cy = (0.25f + 0.25f * layout.cells[pip][1]) * size;
        const float distance = SquareRoot((x - cx) * (x - cx) + (y - cy) * (y - cy));
        const float inside = Clamp01(radius - distance + 0.5f);
        coverage = inside > coverage ? inside : coverage;
    }
    return coverage;
}

// 0 at the face's rim, 1 once past the rounded edge.
float EdgeShade(float x, float y, int size)
{
    const float bevel = 0.13f * size;
    const float dx = x < size - x ? x : size - x;
    const float dy = y < size - y ? y : size - y;
    // The corners round off: distance to the rim measured around them.
    float toRim = dx < dy ? dx : dy;
    if (dx < bevel && dy < bevel) {
        const float cx = bevel - dx;
        const float cy = bevel - dy;
        toRim = bevel - SquareRoot(cx * cx + cy * cy);
    }
    return SmoothStep(-0.02f * size, bevel, toRim);
}

IndexedPicture MakeDieFace(int pips, int size)
{
    // The single pip is larger and red, as on most dice.
    const Color pipColor = pips == 1 ? Color{0.72f, 0.05f, 0.07f} : Color{0.07f, 0.07f, 0.09f};
    const float radius = (pips == 1 ? 0.13f : 0.085f) * size;
    const PipLayout& layout = pipLayouts[pips];
    IndexedPicture picture{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size), DieTable(pipColor)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const int shade = static_cast<int>(EdgeShade(px, py, size) * (shadeLevels - 1) + 0.5f);
            const int coverage = static_cast<int>(PipCoverage(px, py, layout, size, radius) * (coverageLevels - 1) + 0.5f);
            picture.indices[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(shade * coverageLevels + coverage);
        }
    }
    return picture;
}

// ---- BMP writing ----------------------------------------------------------

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFFu);
    Put16(out, value >> 16);
}

enum { COMPRESSION_RGB = 0, COMPRESSION_RLE8 = 1 };

void PutFileHeader(std::vector<uint8_t>& out, uint32_t pixelOffset)
{
    out.push_back('B');
    out.push_back('M');
    Put32(out, 0);  // file size, patched by Finish
    Put32(out, 0);
    Put32(out, pixelOffset);
}

void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bitCount, uint32_t compression,
                   uint32_t imageSize, uint32_t colorsUsed)
{
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bitCount));
    Put32(out, compression);
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, colorsUsed);
    Put32(out, 0);
}

void Finish(std::vector<uint8_t>& out)
{
    const uint32_t size = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
        out[2 + i] = static_cast<uint8_t>(size >> (8 * i));
}

// Rows bottom first, blue-green-red, each padded to four bytes.
void PutRgbRows(std::vector<uint8_t>& out, const Picture& picture)
{
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Color& c = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            out.push_back(ToByte(c.b));
            out.push_back(ToByte(c.g));
            out.push_back(ToByte(c.r));
        }
        for (int pad = picture.width * 3; pad % 4 != 0; ++pad)
            out.push_back(0);
    }
}

std::vector<uint8_t> EncodeRgb24(const Picture& picture)
{
    std::vector<uint8_t> out;
    const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
    PutFileHeader(out, 14 + 40);
    PutInfoHeader(out, picture.width, picture.height, 24, COMPRESSION_RGB, rowBytes * picture.height, 0);
    PutRgbRows(out, picture);
    Finish(out);
    return out;
}

// The 12-byte header of the older format: 16-bit width and height.
std::vector<uint8_t> EncodeCoreRgb24(const Picture& picture)
{
    std::vector<uint8_t> out;
    PutFileHeader(out, 14 + 12);
    Put32(out, 12);
    Put16(out, static_cast<uint32_t>(picture.width));
    Put16(out, static_cast<uint32_t>(picture.height));
    Put16(out, 1);
    Put16(out, 24);
    PutRgbRows(out, picture);
    Finish(out);
    return out;
}

void PutColorTable(std::vector<uint8_t>& out, const std::vector<Color>& table)
{
    for (const Color& c : table) {
        out.push_back(ToByte(c.b));
        out.push_back(ToByte(c.g));
        out.push_back(ToByte(c.r));
        out.push_back(0);
    }
}

const uint8_t* IndexRow(const IndexedPicture& picture, int y)
{
    return &picture.indices[static_cast<size_t>(y) * picture.width];
}

// Uncompressed 8-bit; a colour count of 0 stands for a full table of 256.
std::vector<uint8_t> EncodeIndexed8(const IndexedPicture& picture)
{
    std::vector<uint8_t> out;
    const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) + 3) & ~3u;
    const uint32_t tableSize = static_cast<uint32_t>(picture.table.size());
    PutFileHeader(out, 14 + 40 + 4 * tableSize);
    PutInfoHeader(out, picture.width, picture.height, 8, COMPRESSION_RGB, rowBytes * picture.height,
                  tableSize == 256 ? 0 : tableSize);
    PutColorTable(out, picture.table);
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint8_t* row = IndexRow(picture, y);
        out.insert(out.end(), row, row + picture.width);
        for (uint32_t pad = static_cast<uint32_t>(picture.width); pad < rowBytes; ++pad)
            out.push_back(0);
    }
    Finish(out);
    return out;
}

int RunLength(const uint8_t* row, int from, int width)
{
    int length = 1;
    while (from + length < width && length < 255 && row[from + length] == row[from])
        ++length;
    return length;
}

// One row of RLE8: repeated bytes as (count, index), stretches of at least
// three unrepeated bytes in absolute mode (0, count, bytes, padded to even).
void PutRle8Row(std::vector<uint8_t>& out, const uint8_t* row, int width)
{
    int x = 0;
    while (x < width) {
        const int run = RunLength(row, x, width);
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        int end = x;
        while (end < width && end - x < 255 && RunLength(row, end, width) < 3)
            ++end;
        const int count = end - x;
        if (count < 3) {
            for (int i = x; i < end; ++i) {
                out.push_back(1);
                out.push_back(row[i]);
            }
        } else {
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(count));
            out.insert(out.end(), row + x, row + end);
            if (count % 2 != 0)
                out.push_back(0);
        }
        x = end;
    }
}

std::vector<uint8_t> EncodeRle8(const IndexedPicture& picture)
{
    std::vector<uint8_t> pixels;
    for (int y = picture.height - 1; y >= 0; --y) {
        PutRle8Row(pixels, IndexRow(picture, y), picture.width);
        // End of line after each row but the last, which ends the bitmap.
        pixels.push_back(0);
        pixels.push_back(y == 0 ? 1 : 0);
    }
    std::vector<uint8_t> out;
    const uint32_t tableSize = static_cast<uint32_t>(picture.table.size());
    PutFileHeader(out, 14 + 40 + 4 * tableSize);
    PutInfoHeader(out, picture.width, picture.height, 8, COMPRESSION_RLE8, static_cast<uint32_t>(pixels.size()),
                  tableSize);
    PutColorTable(out, picture.table);
    out.insert(out.end(), pixels.begin(), pixels.end());
    Finish(out);
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "make_textures: cannot create %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        std::fprintf(stderr, "make_textures: cannot write %s\n", path.c_str());
    return written && closed;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_textures OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const int dieSize = 128;
    // File "N.bmp" shows dicePips[N - 1] pips; opposite faces sum to seven.
    const int dicePips[6] = {1, 6, 3, 4, 2, 5};
    bool ok = WriteFile(dir + "floor.bmp", EncodeRgb24(MakeFloor(256)));
    ok = WriteFile(dir + "floor1.bmp", EncodeCoreRgb24(MakeFloorEdge(256, 8))) && ok;
    for (int face = 0; face < 6; ++face) {
        const IndexedPicture picture = MakeDieFace(dicePips[face], dieSize);
        // Alternate the two 8-bit encodings so the program reads both.
        const std::vector<uint8_t> bytes = face % 2 == 0 ? EncodeIndexed8(picture) : EncodeRle8(picture);
        ok = WriteFile(dir + std::to_string(face + 1) + ".bmp", bytes) && ok;
    }
    return ok ? 0 : 1;
}
