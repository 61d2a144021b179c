#include "image/dib_header.h"

#include "image/bmp_loader.h"
#include "image/byte_order.h"

const char dibOutOfMemory[] = "Out of memory.";
const char dibUnknownFormat[] = "Unknown DIB file format.";
const char dibConversionError[] = "Image file conversion error.";

namespace {

const size_t fileHeaderSize = 14;
const uint32_t coreHeaderSize = 12;
const uint32_t infoHeaderSize = 40;
const size_t maskBytes = 12;

// Either header kind brought to the fields of the 40-byte form that matter.
struct NormalHeader {
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
};

void ReadNormalHeader(const uint8_t* header, NormalHeader* normal)
{
    if (ReadLe32(header) == coreHeaderSize) {
        // Core sizes are unsigned 16-bit, so a core image is never top-down.
        normal->width = ReadLe16(header + 4);
        normal->height = ReadLe16(header + 6);
        normal->planes = ReadLe16(header + 8);
        normal->bitCount = ReadLe16(header + 10);
        normal->compression = DIB_RGB;
        return;
    }
    normal->width = static_cast<int32_t>(ReadLe32(header + 4));
    normal->height = static_cast<int32_t>(ReadLe32(header + 8));
    normal->planes = ReadLe16(header + 12);
    normal->bitCount = ReadLe16(header + 14);
    normal->compression = ReadLe32(header + 16);
}

int IsRunLength(uint32_t compression)
{
    return compression == DIB_RLE8 || compression == DIB_RLE4;
}

int IsAcceptedCombination(uint16_t bitCount, uint32_t compression)
{
    switch (bitCount) {
    case 1:
        return compression == DIB_RGB;
    case 4:
        return compression == DIB_RGB || compression == DIB_RLE4;
    case 8:
        return compression == DIB_RGB || compression == DIB_RLE8;
    case 16:
    case 32:
        return compression == DIB_RGB || compression == DIB_BITFIELDS;
    case 24:
        return compression == DIB_RGB;
    default:
        return 0;
    }
}

// A mask must be one run of set bits inside the pixel; an empty mask gives a
// channel that is always 0.
int IsUsableMask(uint32_t mask, uint16_t bitCount)
{
    if (bitCount < 32 && mask >> bitCount != 0)
        return 0;
    if (mask == 0)
        return 1;
    uint32_t low = mask >> __builtin_ctz(mask);
    return (low & (low + 1)) == 0;
}

const char* CheckGeometry(const NormalHeader& normal)
{
    if (normal.width <= 0 || normal.height == 0 || normal.planes != 1)
        return dibConversionError;
    // 64-bit: |INT32_MIN| and the product both fit.
    uint64_t rows = normal.height < 0 ? uint64_t(-int64_t(normal.height)) : uint64_t(normal.height);
    if (uint64_t(normal.width) * rows > maxDibPixels)
        return dibOutOfMemory;
    return nullptr;
}

const char* CheckEncoding(const NormalHeader& normal, const uint32_t masks[3])
{
    if (!IsAcceptedCombination(normal.bitCount, normal.compression))
        return dibConversionError;
    // Run-length streams are defined bottom-up only.
    if (IsRunLength(normal.compression) && normal.height < 0)
        return dibConversionError;
    if (normal.compression != DIB_BITFIELDS)
        return nullptr;
    for (int channel = 0; channel < 3; ++channel) {
        if (!IsUsableMask(masks[channel], normal.bitCount))
            return dibConversionError;
    }
    return nullptr;
}

// Uncompressed rows must all be in the file; the last one may lack its
// alignment bytes. Run-length streams are bounded while they are decoded.
const char* CheckPixelBytes(const DibLayout& layout)
{
    if (IsRunLength(layout.compression))
        return nullptr;
    // Cannot overflow: width × rows is at most 2^28 and a pixel at most 4 bytes.
    uint64_t rowBits = uint64_t(layout.width) * layout.bitCount;
    uint64_t needed = uint64_t(layout.rowStride) * (uint64_t(layout.height) - 1) + (rowBits + 7) / 8;
    return needed > layout.pixelBytes ? dibConversionError : nullptr;
}

void SetDefaultMasks(uint32_t masks[3])
{
    // 16-bit BI_RGB is 5-5-5; 32-bit BI_RGB has its own byte path.
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
}

// Fills the layout's fields from the header at `header`, whose kind and length
// are already checked; tells where the colour table begins.
const char* ReadHeaderAndMasks(const uint8_t* data, size_t size, size_t header, DibLayout* layout,
                               NormalHeader* normal, size_t* table)
{
    ReadNormalHeader(data + header, normal);
    *table = header + ReadLe32(data + header);
    if (normal->compression != DIB_BITFIELDS) {
        SetDefaultMasks(layout->masks);
        return nullptr;
    }
    if (size - *table < maskBytes)
        return dibUnknownFormat;
    for (int channel = 0; channel < 3; ++channel)
        layout->masks[channel] = ReadLe32(data + *table + 4 * channel);
    *table += maskBytes;
    return nullptr;
}

void FillGeometry(const NormalHeader& normal, DibLayout* layout)
{
    layout->width = normal.width;
    layout->topDown = normal.height < 0;
    // CheckGeometry has refused INT32_MIN (2^31 rows exceed the pixel limit),
    // so the negation fits.
    layout->height = layout->topDown ? -normal.height : normal.height;
    layout->bitCount = normal.bitCount;
    layout->compression = normal.compression;
    layout->rowStride = (uint64_t(normal.width) * normal.bitCount + 31) / 32 * 4;
}

}  // namespace

uint16_t CountDibColors(const uint8_t* header)
{
    uint16_t bitCount;
    if (ReadLe32(header) == coreHeaderSize) {
        bitCount = ReadLe16(header + 10);
    } else {
        uint32_t used = ReadLe32(header + 32);
        // Only the low 16 bits count, even when they are all 0.
        if (used != 0)
            return static_cast<uint16_t>(used);
        bitCount = ReadLe16(header + 14);
    }
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

const char* ParseDibLayout(const uint8_t* data, size_t size, DibLayout* layout)
{
    int hasFileHeader = size >= 2 && data[0] == 'B' && data[1] == 'M';
    size_t header = hasFileHeader ? fileHeaderSize : 0;
    if (size < header + 4)
        return dibUnknownFormat;
    uint32_t headerSize = ReadLe32(data + header);
    if (headerSize != coreHeaderSize && headerSize != infoHeaderSize)
        return dibUnknownFormat;
    if (size - header < headerSize)
        return dibUnknownFormat;

    NormalHeader normal;
    size_t table;
    const char* problem = ReadHeaderAndMasks(data, size, header, layout, &normal, &table);
    if (problem)
        return problem;
    layout->colorCount = CountDibColors(data + header);
    layout->colorEntrySize = headerSize == coreHeaderSize ? 3 : 4;
    // At most 65535 × 4 bytes: no overflow.
    size_t tableBytes = size_t(layout->colorCount) * layout->colorEntrySize;
    if (size - table < tableBytes)
        return dibUnknownFormat;
    layout->colorTable = data + table;

    problem = CheckGeometry(normal);
    if (!problem)
        problem = CheckEncoding(normal, layout->masks);
    if (problem)
        return problem;
    FillGeometry(normal, layout);

    uint64_t pixelOffset = hasFileHeader ? ReadLe32(data + 10) : table + tableBytes;
    if (pixelOffset >= size)
        return dibConversionError;
    layout->pixels = data + pixelOffset;
    layout->pixelBytes = size - pixelOffset;
    return CheckPixelBytes(*layout);
}
