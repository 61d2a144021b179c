// Reads and validates the headers of a BMP file held in memory: either header
// kind, the colour table, the BI_BITFIELDS masks and where the pixels lie.
// ParseDibLayout checks every offset and size against the file before the
// pixel decoders touch a byte, so they may trust the layout it returns.
#pragma once

#include <cstddef>
#include <cstdint>

// The loader's report texts.
extern const char dibOutOfMemory[];
extern const char dibUnknownFormat[];
extern const char dibConversionError[];

enum DibCompression : uint32_t {
    DIB_RGB = 0,
    DIB_RLE8 = 1,
    DIB_RLE4 = 2,
    DIB_BITFIELDS = 3,
};

// What the decoders need to know about one file, normalised from either kind.
struct DibLayout {
    int32_t width;
    int32_t height;  // always positive; topDown tells the stored row order
    int topDown;     // 1 when the first stored row is the top of the picture
    uint16_t bitCount;
    uint32_t compression;
    const uint8_t* colorTable;  // count entries inside the file
    uint32_t colorCount;
    uint32_t colorEntrySize;    // 4 behind an info header, 3 behind a core header
    uint32_t masks[3];          // red, green, blue for 16- and 32-bit pixels
    const uint8_t* pixels;      // first byte of the pixel data
    size_t pixelBytes;          // from there to the end of the file
    size_t rowStride;           // stored bytes per uncompressed row
};

// Images of more pixels than this are refused before anything is allocated.
const uint64_t maxDibPixels = uint64_t(1) << 28;

// Null on success, else the text to report.
const char* ParseDibLayout(const uint8_t* data, size_t size, DibLayout* layout);
