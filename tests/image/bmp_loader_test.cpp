// The BMP loader on files built byte by byte: every accepted layout decoded
// pixel for pixel, every refused or hostile file giving one report and null.
#include "image/bmp_loader.h"
#include "tests/image/bmp_builder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Report texts the loader passes to the report function.
const char unknownFormat[] = "Unknown DIB file format.";
const char conversionError[] = "Image file conversion error.";
const char outOfMemory[] = "Out of memory.";

// Compression codes of the BMP info header: RLE8, RLE4 and bitfields.
const uint32_t rle8 = 1;
const uint32_t rle4 = 2;
const uint32_t bitfields = 3;

// Reports made since the test began.
std::vector<std::string> reports;

// Installed in SetUp, so each case can check for exactly one report and its text.
void CaptureReport(const char* text)
{
    reports.push_back(text);
}

// Returns the path even when opening fails, after the EXPECT records it, so the later load reports
// an open failure instead of crashing here.
std::string WriteTempFile(const std::string& name, const Bytes& bytes)
{
    // The process id keeps tests that CTest runs side by side apart.
    std::string path = testing::TempDir() + "murvo_bmp_" + std::to_string(getpid()) + "_" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    if (file) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

// Writes the bytes to a file, loads it and removes it. Windows refuses to
// remove a file that is still open, so a handle the loader kept shows there.
RgbImage* LoadBytes(const Bytes& bytes)
{
    std::string path = WriteTempFile("case.bmp", bytes);
    RgbImage* image = LoadDibImage(path.c_str());
    EXPECT_EQ(std::remove(path.c_str()), 0) << path << " is still open";
    return image;
}

// Frees the pixel buffer before the struct that points to it. Null is accepted, so refusal tests
// can call it whatever came back.
void FreeImage(RgbImage* image)
{
    if (image) {
        std::free(image->pixels);
        std::free(image);
    }
}

// Pixels as 0xRRGGBB, bottom row first, as the loader delivers them.
std::vector<uint32_t> PixelsOf(const RgbImage& image)
{
    std::vector<uint32_t> pixels;
    // Width and height are multiplied as size_t, so the product cannot overflow int. Each pixel
    // takes 3 bytes, red first, so 0x10, 0x20, 0x30 reads as 0x102030.
    for (size_t i = 0; i < size_t(image.width) * size_t(image.height); ++i) {
        const uint8_t* p = image.pixels + 3 * i;
        pixels.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    return pixels;
}

// The descriptors the process holds, where Linux lists them; 0 elsewhere.
size_t OpenDescriptors()
{
    size_t count = 0;
#ifdef __linux__
    // The count includes ".", ".." and this directory stream's own descriptor, the same on every
    // call, so only a change between two calls means something.
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return 0;
    while (readdir(dir))
        ++count;
    closedir(dir);
#endif
    return count;
}

class BmpLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        reports.clear();
        SetDibReportFunction(CaptureReport);
    }
    void TearDown() override { SetDibReportFunction(nullptr); }
};

// ---------------------------------------------------------------------------
// Accepted files

struct DecodeCase {
    const char* name;
    BmpParts parts;
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, bottom row first
};

// Every channel differs between these four colours, so a swapped channel or a wrong table entry
// changes the expected value.
const uint32_t p0 = 0x102030, p1 = 0x405060, p2 = 0x708090, p3 = 0xA0B0C0;

// Starts from the defaults: a 40-byte info header and a file header. The helpers below take parts
// by value and return an edited copy, so they nest, as in Compressed(Used(Indexed(...))).
BmpParts Parts(uint16_t bitCount, int32_t width, int32_t height, Bytes pixels)
{
    BmpParts parts;
    parts.bitCount = bitCount;
    parts.width = width;
    parts.height = height;
    parts.pixels = pixels;
    return parts;
}

BmpParts Indexed(uint16_t bitCount, int32_t width, int32_t height, Bytes table, Bytes pixels)
{
    BmpParts parts = Parts(bitCount, width, height, pixels);
    parts.table = table;
    return parts;
}

// Core-header cases pair this with Triples, 3-byte table entries.
BmpParts Core(BmpParts parts)
{
    parts.headerSize = 12;
    return parts;
}

BmpParts WithoutFileHeader(BmpParts parts)
{
    parts.fileHeader = 0;
    return parts;
}

// A nonzero biClrUsed sets the table length, so the pixels follow that many entries.
BmpParts Used(BmpParts parts, uint32_t colorsUsed)
{
    parts.colorsUsed = colorsUsed;
    return parts;
}

BmpParts Compressed(BmpParts parts, uint32_t compression, std::vector<uint32_t> masks = {})
{
    parts.compression = compression;
    parts.masks = masks;
    return parts;
}

// The 0xEE filler lies between table and pixels and must be skipped through bfOffBits; if it were
// decoded as pixels, the colours would not be black.
BmpParts WithGap(BmpParts parts, size_t gap)
{
    parts.gap = gap;
    return parts;
}

// 256 entries: entry i is red i, green 255 - i, blue i / 2.
Bytes RampTable()
{
    Bytes table;
    // Entries are stored blue, green, red, zero: i = 128 stores 0x40, 0x7F, 0x80.
    for (int i = 0; i < 256; ++i)
        table.insert(table.end(), {uint8_t(i / 2), uint8_t(255 - i), uint8_t(i), 0});
    return table;
}

// The colour RampTable entry i decodes to; Ramp(128) is 0x807F40.
uint32_t Ramp(int i)
{
    return uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i / 2);
}

// Each case pairs the parts to build with the image the loader must return. In 16-bit 5-5-5,
// 0x4210 holds 16 in each field and expects 0x84 per channel, which is 16 << 3 | 16 >> 2. Fields
// widen to 8 bits by repeating their top bits, so 31 gives 0xFF and 1 gives 0x08. The 10-10-10
// case keeps the top 8 of 10 bits: green 0x200 gives 0x80.
std::vector<DecodeCase> DecodeCases()
{
    // Four quads for p0 to p3; with biClrUsed 4, the RLE8 cases find their pixels right after
    // these 16 bytes.
    Bytes table4 = Quads({p0, p1, p2, p3});
    // RLE8 trace at width 4: 3,1 paints p1 at x 0 to 2, and 0,0 ends row 0. Then 0,3 copies 2,3,1
    // plus one pad byte to an even length, and 1,2 adds p2. Next, 0,0 moves to row 2, and 0,2,1,1
    // moves one right and one up to (1, 3), where 2,3 paints p3 twice. Finally 0,1 ends the
    // bitmap, leaving row 2 black.
    return {
        {"24-bit 2x2: blue, green below red, white", Parts(24, 2, 2, PaddedRows({{0xFF, 0, 0, 0, 0xFF, 0}, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}})),
         2, 2, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
        {"24-bit width 1", Parts(24, 1, 2, PaddedRows({{1, 2, 3}, {4, 5, 6}})), 1, 2, {0x030201, 0x060504}},
        {"24-bit width 3", Parts(24, 3, 2, PaddedRows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}})),
         3, 2, {0x030201, 0x060504, 0x090807, 0x0C0B0A, 0x0F0E0D, 0x121110}},
        {"24-bit width 4", Parts(24, 4, 2, PaddedRows({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}})),
         4, 2, {0x030201, 0x060504, 0x090807, 0x0C0B0A, 0x0F0E0D, 0x121110, 0x151413, 0x181716}},
        {"24-bit top-down is delivered bottom row first", Parts(24, 1, -2, PaddedRows({{1, 2, 3}, {4, 5, 6}})),
         1, 2, {0x060504, 0x030201}},
        {"24-bit last row without its alignment bytes", Parts(24, 1, 2, {1, 2, 3, 0, 4, 5, 6}), 1, 2, {0x030201, 0x060504}},
        {"24-bit without file header", WithoutFileHeader(Parts(24, 1, 1, PaddedRows({{1, 2, 3}}))), 1, 1, {0x030201}},
        {"1-bit width 3", Indexed(1, 3, 2, Quads({p0, p1}), PaddedRows({{0xA0}, {0x40}})),
         3, 2, {p1, p0, p1, p0, p1, p0}},
        {"1-bit core header without file header", WithoutFileHeader(Core(Indexed(1, 2, 1, Triples({p0, p1}), PaddedRows({{0x40}})))),
         2, 1, {p0, p1}},
        {"4-bit width 3, 16 entries by default", Indexed(4, 3, 1, GreyQuads(16, 0x11), PaddedRows({{0x12, 0x30}})),
         3, 1, {0x111111, 0x222222, 0x333333}},
        {"4-bit core header", Core(Indexed(4, 1, 1, Triples({p0, p1, p2, p3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x123456}), PaddedRows({{0xF0}}))),
         1, 1, {0x123456}},
        {"8-bit, biClrUsed 0 brings 256 entries", Indexed(8, 3, 1, RampTable(), PaddedRows({{0, 128, 255}})),
         3, 1, {Ramp(0), Ramp(128), Ramp(255)}},
        {"8-bit, biClrUsed 16: pixels follow 16 entries, later indices black",
         WithoutFileHeader(Used(Indexed(8, 3, 1, GreyQuads(16, 0x11), PaddedRows({{15, 16, 200}})), 16)),
         3, 1, {0xFFFFFF, 0, 0}},
        {"8-bit width 2, pixels after a bfOffBits gap", WithGap(Used(Indexed(8, 2, 2, table4, PaddedRows({{1, 0}, {3, 2}})), 4), 6),
         2, 2, {p1, p0, p3, p2}},
        {"8-bit, biClrUsed 65536 names no entries", Used(Indexed(8, 1, 1, {}, PaddedRows({{1}})), 0x10000), 1, 1, {0}},
        {"16-bit 5-5-5", Parts(16, 4, 1, Words16({0x7FFF, 0x7C00, 0x0001, 0x4210})),
         4, 1, {0xFFFFFF, 0xFF0000, 0x000008, 0x848484}},
        {"16-bit bitfields 5-6-5", Compressed(Parts(16, 4, 1, Words16({0xF800, 0x07E0, 0x0020, 0x001F})), bitfields, {0xF800, 0x07E0, 0x001F}),
         4, 1, {0xFF0000, 0x00FF00, 0x000400, 0x0000FF}},
        {"32-bit, fourth byte ignored", Parts(32, 2, 1, {1, 2, 3, 99, 4, 5, 6, 99}), 2, 1, {0x030201, 0x060504}},
        {"32-bit bitfields, masks in any byte", Compressed(Parts(32, 1, 1, Words32({0xAABBCCDD})), bitfields, {0x0000FF00, 0x00FF0000, 0xFF000000}),
         1, 1, {0xCCBBAA}},
        {"32-bit bitfields 10-10-10 keep their top 8 bits",
         Compressed(Parts(32, 1, 1, Words32({0x3FF00000 | 0x200u << 10 | 0x001})), bitfields, {0x3FF00000, 0x000FFC00, 0x000003FF}),
         1, 1, {0xFF8000}},
        {"RLE8: runs, absolute run, end of line, delta; skipped pixels black",
         Compressed(Used(Indexed(8, 4, 4, table4,
                                 {3, 1, 0, 0,              // row 0: three of 1, end of line
                                  0, 3, 2, 3, 1, 0, 1, 2,  // row 1: absolute 2 3 1 (padded), one of 2
                                  0, 0, 0, 2, 1, 1,        // end of line, delta to (1, 3)
                                  2, 3, 0, 1}),            // two of 3, end of bitmap
                         4), rle8),
         4, 4, {p1, p1, p1, 0, p2, p3, p1, p2, 0, 0, 0, 0, 0, p3, p3, 0}},
        {"RLE4: alternating run and padded absolute run",
         Compressed(Indexed(4, 5, 2, GreyQuads(16, 0x11),
                            {5, 0x12, 0, 0,                 // row 0: 1 2 1 2 1
                             0, 5, 0x34, 0x56, 0x70, 0,     // row 1: absolute 3 4 5 6 7, padded
                             0, 1}),
                    rle4),
         5, 2, {0x111111, 0x222222, 0x111111, 0x222222, 0x111111, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777}},
        // Deltas move right by their first byte and up (to later rows) by
        // their second; landing on the right edge or past the last row is
        // allowed as long as nothing is drawn there.
        {"RLE8 deltas (2, 0) and (0, 1)",
         Compressed(Used(Indexed(8, 4, 2, table4, {0, 2, 2, 0, 1, 1, 0, 2, 0, 1, 1, 2, 0, 1}), 4), rle8),
         4, 2, {0, 0, p1, 0, 0, 0, 0, p2}},
        {"RLE8 delta ending on the right edge, then end of line",
         Compressed(Used(Indexed(8, 2, 2, table4, {1, 1, 0, 2, 1, 0, 0, 0, 1, 2, 0, 1}), 4), rle8),
         2, 2, {p1, 0, p2, 0}},
        {"RLE8 delta onto the last row",
         Compressed(Used(Indexed(8, 2, 3, table4, {0, 2, 1, 2, 1, 3, 0, 1}), 4), rle8),
         2, 3, {0, 0, 0, 0, 0, p3}},
        {"RLE8 delta past the last row, then end of bitmap",
         Compressed(Used(Indexed(8, 2, 2, table4, {1, 1, 0, 2, 0, 2, 0, 1}), 4), rle8),
         2, 2, {p1, 0, 0, 0}},
        {"RLE4 deltas (2, 0) and (0, 1)",
         Compressed(Indexed(4, 4, 2, GreyQuads(16, 0x11), {0, 2, 2, 0, 1, 0x10, 0, 2, 0, 1, 1, 0x20, 0, 1}), rle4),
         4, 2, {0, 0, 0x111111, 0, 0, 0, 0, 0x222222}},
        {"RLE4 delta ending on the right edge, then end of line",
         Compressed(Indexed(4, 3, 2, GreyQuads(16, 0x11), {2, 0x12, 0, 2, 1, 0, 0, 0, 1, 0x30, 0, 1}), rle4),
         3, 2, {0x111111, 0x222222, 0, 0x333333, 0, 0}},
        {"RLE4 delta onto the last row",
         Compressed(Indexed(4, 2, 3, GreyQuads(16, 0x11), {0, 2, 1, 2, 1, 0x50, 0, 1}), rle4),
         2, 3, {0, 0, 0, 0, 0, 0x555555}},
        {"RLE8 stream cut short inside an absolute run keeps what it decoded",
         Compressed(Used(Indexed(8, 4, 2, table4, {4, 1, 0, 0, 0, 4, 3}), 4), rle8),
         4, 2, {p1, p1, p1, p1, p3, 0, 0, 0}},
    };
}

TEST_F(BmpLoaderTest, DecodesEveryAcceptedLayoutPixelForPixel)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        // SetUp clears reports once per test, so each case clears them again.
        reports.clear();
        RgbImage* image = LoadBytes(BuildBmp(c.parts));
        // ASSERT stops before a null image is dereferenced, and prints the first report to show
        // why the file was refused.
        ASSERT_NE(image, nullptr) << (reports.empty() ? "" : reports[0]);
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(PixelsOf(*image), c.pixels);
        FreeImage(image);
    }
}

// Core headers store the height in 2 bytes. 40000 is 0x9C40, which would be negative as a signed
// 16-bit value, yet it must load as 40000. Each one-pixel 1-bit row takes 4 bytes with padding,
// hence 40000 * 4 bytes.
TEST_F(BmpLoaderTest, CoreHeaderSizesAreUnsigned)
{
    Bytes rows(40000 * 4, 0);
    RgbImage* image = LoadBytes(BuildBmp(Core(Indexed(1, 1, 40000, Triples({0, 0xFFFFFF}), rows))));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(image->height, 40000);
    FreeImage(image);
}

// ---------------------------------------------------------------------------
// Refused and hostile files

struct RefusalCase {
    const char* name;
    Bytes bytes;
    const char* report;
};

// A valid 1x1 24-bit file of 58 bytes: a 14-byte file header, a 40-byte info header and 4 pixel
// bytes. Each refusal case changes one thing in it.
BmpParts Pixel24()
{
    return Parts(24, 1, 1, PaddedRows({{1, 2, 3}}));
}

BmpParts WithHeaderSize(uint32_t headerSize)
{
    BmpParts parts = Pixel24();
    parts.headerSize = headerSize;
    return parts;
}

BmpParts Sized(BmpParts parts, int32_t width, int32_t height)
{
    parts.width = width;
    parts.height = height;
    return parts;
}

BmpParts WithPlanes(uint16_t planes)
{
    BmpParts parts = Pixel24();
    parts.planes = planes;
    return parts;
}

BmpParts WithOffBits(int64_t offBits)
{
    BmpParts parts = Pixel24();
    parts.offBits = offBits;
    return parts;
}

// Width 2 with a 2-entry table named by biClrUsed; pass height -2 for a top-down bitmap.
BmpParts Rle8Stream(Bytes stream, int32_t height = 2)
{
    return Compressed(Used(Indexed(8, 2, height, Quads({p0, p1}), stream), 2), rle8);
}

// With biClrUsed 0, the 4-bit table holds 16 entries, so GreyQuads supplies all of them.
BmpParts Rle4Stream(Bytes stream)
{
    return Compressed(Indexed(4, 2, 2, GreyQuads(16, 0x11), stream), rle4);
}

Bytes Cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Rows must hold all their pixel bytes, but the last row may lack its alignment. The
// one-byte-short case stops 5 bytes into a 6-byte last row, after row 0's 8 stored bytes. The RLE
// streams draw on a 2 x 2 image: a delta may reach x 2 or row 2 but not 3, and drawing at x 2 or
// on row 2 is refused.
std::vector<RefusalCase> RefusalCases()
{
    // unknownFormat comes when a header, mask or table cannot be read in full, or for header sizes
    // 0, 64, 108 and 124. conversionError comes when a header that was read holds an unsupported
    // value, or when the pixel data is short or leaves the image. outOfMemory is for oversized
    // pixel counts: 2^28 + 16384 pixels gets it even with rows missing, while 2^27 * 2 = 2^28
    // pixels fails on its missing rows instead.
    return {
        {"magic only", {'B', 'M'}, unknownFormat},
        {"file header only", Cut(BuildBmp(Pixel24()), 14), unknownFormat},
        {"header size 108", BuildBmp(WithHeaderSize(108)), unknownFormat},
        {"header size 124", BuildBmp(WithHeaderSize(124)), unknownFormat},
        {"header size 0", BuildBmp(WithHeaderSize(0)), unknownFormat},
        {"header size 64", BuildBmp(WithHeaderSize(64)), unknownFormat},
        {"biClrUsed 65535 past the end", BuildBmp(Used(Pixel24(), 65535)), unknownFormat},
        {"bitfields masks past the end", Cut(BuildBmp(Compressed(Parts(16, 1, 1, {0, 0, 0, 0}), bitfields, {0xF800})), 58),
         unknownFormat},
        {"width 0", BuildBmp(Sized(Pixel24(), 0, 1)), conversionError},
        {"width -1", BuildBmp(Sized(Pixel24(), -1, 1)), conversionError},
        {"height 0", BuildBmp(Sized(Pixel24(), 1, 0)), conversionError},
        {"planes 0", BuildBmp(WithPlanes(0)), conversionError},
        {"planes 2", BuildBmp(WithPlanes(2)), conversionError},
        {"2^28 + 16384 pixels", BuildBmp(Sized(Pixel24(), 16384, 16385)), outOfMemory},
        {"2^28 pixels at 32 bits, rows missing", BuildBmp(Sized(Parts(32, 1, 1, {0, 0, 0, 0}), 1 << 27, 2)), conversionError},
        {"height INT32_MIN", BuildBmp(Sized(Pixel24(), 1, INT32_MIN)), outOfMemory},
        {"width INT32_MAX at 32 bits", BuildBmp(Sized(Parts(32, 1, 1, {0, 0, 0, 0}), INT32_MAX, 1)), outOfMemory},
        {"2 bits per pixel", BuildBmp(Indexed(2, 1, 1, Quads({p0, p1, p2, p3}), {0, 0, 0, 0})), conversionError},
        {"0 bits per pixel", BuildBmp(Parts(0, 1, 1, {0, 0, 0, 0})), conversionError},
        {"RLE8 at 4 bits", BuildBmp(Compressed(Indexed(4, 1, 1, GreyQuads(16, 1), {0, 1}), rle8)), conversionError},
        {"RLE4 at 8 bits", BuildBmp(Compressed(Used(Indexed(8, 1, 1, Quads({p0}), {0, 1}), 1), rle4)), conversionError},
        {"compression 4", BuildBmp(Compressed(Pixel24(), 4)), conversionError},
        {"bitfields at 24 bits", BuildBmp(Compressed(Pixel24(), bitfields, {0xFF0000, 0xFF00, 0xFF})), conversionError},
        {"bitfields mask with a hole", BuildBmp(Compressed(Parts(16, 1, 1, {0, 0, 0, 0}), bitfields, {0xF800, 0x0505, 0x1F})),
         conversionError},
        {"bitfields mask past 16 bits", BuildBmp(Compressed(Parts(16, 1, 1, {0, 0, 0, 0}), bitfields, {0x1F0000, 0x7E0, 0x1F})),
         conversionError},
        {"top-down RLE8", BuildBmp(Rle8Stream({1, 0, 0, 1}, -2)), conversionError},
        {"bfOffBits 0xFFFFFFFF", BuildBmp(WithOffBits(0xFFFFFFFF)), conversionError},
        {"bfOffBits at the end", BuildBmp(WithOffBits(58)), conversionError},
        {"last row one byte short", Cut(BuildBmp(Parts(24, 2, 2, PaddedRows({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}}))), 54 + 8 + 5),
         conversionError},
        {"RLE8 run past the row's end", BuildBmp(Rle8Stream({3, 1, 0, 1})), conversionError},
        {"RLE8 absolute run past the row's end", BuildBmp(Rle8Stream({1, 0, 0, 3, 1, 1, 1, 0})), conversionError},
        {"RLE8 delta past the right edge", BuildBmp(Rle8Stream({0, 2, 3, 0, 0, 1})), conversionError},
        {"RLE8 delta past the top", BuildBmp(Rle8Stream({0, 2, 0, 3, 0, 1})), conversionError},
        {"RLE8 run after the last row", BuildBmp(Rle8Stream({0, 0, 0, 0, 1, 1, 0, 1})), conversionError},
        {"RLE8 run on the right edge a delta reached", BuildBmp(Rle8Stream({0, 2, 2, 0, 1, 1, 0, 1})), conversionError},
        {"RLE4 delta past the right edge", BuildBmp(Rle4Stream({0, 2, 3, 0, 0, 1})), conversionError},
        {"RLE4 delta past the top", BuildBmp(Rle4Stream({0, 2, 0, 3, 0, 1})), conversionError},
    };
}

// Descriptors are counted around all refusals, so a file left open on any refusal path shows as a
// difference at the end.
TEST_F(BmpLoaderTest, RefusesWithOneReport)
{
    size_t descriptors = OpenDescriptors();
    for (const RefusalCase& c : RefusalCases()) {
        SCOPED_TRACE(c.name);
        reports.clear();
        RgbImage* image = LoadBytes(c.bytes);
        EXPECT_EQ(image, nullptr);
        // Freed anyway, in case an image comes back despite the expectation.
        FreeImage(image);
        // ASSERT, so reports[0] is only read when exactly one report exists.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], c.report);
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

// Every prefix of a valid file whose rows have no alignment bytes: short of
// the pixels it lacks a header or table part; from the pixel offset on it
// lacks pixel rows.
TEST_F(BmpLoaderTest, EveryTruncationGivesOneReport)
{
    struct Whole {
        const char* name;
        Bytes bytes;
        size_t pixelOffset;
    };
    // Pixel offsets are the headers plus the 8 bytes of two quads, the 48 bytes of sixteen
    // triples, or the 12 bytes of three masks. Every stored row is exactly 4 bytes, so no cut
    // falls in alignment bytes the loader would let go missing.
    const Whole wholes[] = {
        {"8-bit info", BuildBmp(Used(Indexed(8, 4, 2, Quads({p0, p1}), {0, 1, 0, 1, 1, 0, 1, 0}), 2)), 14 + 40 + 8},
        {"4-bit core", BuildBmp(Core(Indexed(4, 8, 1, Triples({p0, p1, p2, p3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {0x12, 0x30, 0, 0}))),
         14 + 12 + 48},
        {"16-bit bitfields, no file header",
         BuildBmp(WithoutFileHeader(Compressed(Parts(16, 2, 1, Words16({0xF800, 0x001F})), bitfields, {0xF800, 0x07E0, 0x001F}))),
         40 + 12},
    };
    for (const Whole& whole : wholes) {
        // Sizes start at 1 because an empty file is an open failure, which gives a different
        // report, and they stop short of the whole file.
        for (size_t size = 1; size < whole.bytes.size(); ++size) {
            SCOPED_TRACE(std::string(whole.name) + " cut to " + std::to_string(size));
            reports.clear();
            RgbImage* image = LoadBytes(Cut(whole.bytes, size));
            EXPECT_EQ(image, nullptr);
            FreeImage(image);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0], size < whole.pixelOffset ? unknownFormat : conversionError);
        }
    }
}

// ---------------------------------------------------------------------------
// Files that cannot be opened

std::string OpenFailure(const std::string& name)
{
    // Unlike the other report texts, the open failure ends in a newline.
    return "Failed to open DIB file " + name + ".\n";
}

TEST_F(BmpLoaderTest, OpenFailuresNameTheFile)
{
    // An empty file, a path never created and a directory all count as files that cannot be
    // opened.
    std::string empty = WriteTempFile("empty.bmp", {});
    std::string missing = testing::TempDir() + "murvo_bmp_" + std::to_string(getpid()) + "_missing.bmp";
    std::string directory = testing::TempDir();
    for (const std::string& name : {empty, missing, directory}) {
        SCOPED_TRACE(name);
        reports.clear();
        EXPECT_EQ(LoadDibImage(name.c_str()), nullptr);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], OpenFailure(name));
    }
    std::remove(empty.c_str());
}

// The text is cut to 255 characters, keeps its ending, and does not split a
// two-byte character.
TEST_F(BmpLoaderTest, LongNamesAreCutToFit)
{
    // The prefix is 24 characters; with the closing period and newline, 229 bytes of name fit in
    // 255. So a 300-character name keeps 229 bytes, and a 229-character name fits whole. The third
    // name is two slashes and then 200 two-byte characters. Byte 228 starts a character, so
    // keeping 229 would split it, and 228 are kept, 254 in all.
    const std::string prefix = "Failed to open DIB file ";
    struct LongName {
        std::string name;
        size_t kept;
    };
    const LongName names[] = {
        {"/" + std::string(300, 'a'), 229},
        {"/" + std::string(228, 'b'), 229},
        {"//" + [] { std::string s; for (int i = 0; i < 200; ++i) s += "\xC3\xA9"; return s; }(), 228},
    };
    for (const LongName& n : names) {
        reports.clear();
        EXPECT_EQ(LoadDibImage(n.name.c_str()), nullptr);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], prefix + n.name.substr(0, n.kept) + ".\n");
        EXPECT_LE(reports[0].size(), 255u);
    }
}

TEST_F(BmpLoaderTest, DefaultReportGoesToStandardError)
{
    // With no function set, each report goes to standard error after "Error: ".
    SetDibReportFunction(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadDibImage("/nonexistent/dir/a.bmp"), nullptr);
    // The in-memory decoder reports the same way as the file loader; two bytes are too short for
    // any header.
    EXPECT_EQ(DecodeDibImage(reinterpret_cast<const uint8_t*>("BM"), 2), nullptr);
    // The open failure brings its own newline and the format report gets one, so each report ends
    // up on its own line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Failed to open DIB file /nonexistent/dir/a.bmp.\nError: Unknown DIB file format.\n");
}

// ---------------------------------------------------------------------------
// Colour-table counts

TEST(CountDibColorsTest, FollowsBitCountUnlessColorsUsedIsSet)
{
    struct CountCase {
        uint32_t headerSize;
        uint16_t bitCount;
        uint32_t colorsUsed;
        uint16_t count;
    };
    // Core headers hold no biClrUsed, so bitCount alone decides: 2^bitCount up to 8 bits, 0 above.
    // For other headers a nonzero biClrUsed wins, cut to its low 16 bits, so 0x10005 gives 5 and
    // 0x10000 gives 0, not 256. Sizes 108 and 124 count the same way, even though the loader
    // refuses those headers.
    const CountCase cases[] = {
        {12, 1, 0, 2}, {12, 4, 0, 16}, {12, 8, 0, 256}, {12, 24, 0, 0},
        {40, 1, 0, 2}, {40, 4, 0, 16}, {40, 8, 0, 256}, {40, 16, 0, 0}, {40, 24, 0, 0}, {40, 32, 0, 0},
        {40, 8, 16, 16}, {40, 24, 3, 3}, {40, 8, 0x10000, 0}, {40, 8, 0x10005, 5},
        {108, 8, 0, 256}, {124, 4, 7, 7},
    };
    for (const CountCase& c : cases) {
        BmpParts parts;
        // Without a file header the bytes start at the DIB header, which is what CountDibColors
        // reads. The pixels stay empty, so only the header and its zero padding are written.
        parts.fileHeader = 0;
        parts.headerSize = c.headerSize;
        parts.bitCount = c.bitCount;
        parts.colorsUsed = c.colorsUsed;
        Bytes header = BuildBmp(parts);
        EXPECT_EQ(CountDibColors(header.data()), c.count)
            << "header " << c.headerSize << ", " << c.bitCount << " bits, biClrUsed " << c.colorsUsed;
    }
}

}  // namespace
