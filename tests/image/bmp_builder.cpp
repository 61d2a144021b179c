/*
 * Assembles BMP test files from a BmpParts. BuildBmp writes the DIB header, then the masks, the
 * colour table and a filler gap. It adds the 14-byte file header only when asked, and takes that
 * header's offsets from the finished body. The helpers produce the little-endian table, row and
 * word bytes that fill those parts.
 */
#include "tests/image/bmp_builder.h"

namespace {

// Writes the low `size` bytes of value, least significant first: 0x1234 at size 2 gives 0x34,
// 0x12.
void Put(Bytes* bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Each value as `size` little-endian bytes, one after another.
Bytes Packed(std::initializer_list<uint32_t> values, int size)
{
    Bytes bytes;
    for (uint32_t value : values)
        Put(&bytes, value, size);
    return bytes;
}

void PutHeader(const BmpParts& parts, Bytes* bytes)
{
    Put(bytes, parts.headerSize, 4);
    // Core headers hold width and height in 2 bytes each. Any other size gets the 40-byte layout
    // plus zero padding, so a size below 40, such as 0, still writes 40 bytes.
    if (parts.headerSize == 12) {
        Put(bytes, uint32_t(parts.width), 2);
        Put(bytes, uint32_t(parts.height), 2);
        Put(bytes, parts.planes, 2);
        Put(bytes, parts.bitCount, 2);
        return;
    }
    Put(bytes, uint32_t(parts.width), 4);
    Put(bytes, uint32_t(parts.height), 4);
    Put(bytes, parts.planes, 2);
    Put(bytes, parts.bitCount, 2);
    for (uint32_t field : {parts.compression, uint32_t(parts.pixels.size()), 2835u, 2835u, parts.colorsUsed, 0u})
        Put(bytes, field, 4);
    for (uint32_t at = 40; at < parts.headerSize; ++at)
        bytes->push_back(0);
}

}  // namespace

Bytes BuildBmp(const BmpParts& parts)
{
    Bytes body;
    PutHeader(parts, &body);
    for (uint32_t mask : parts.masks)
        Put(&body, mask, 4);
    body.insert(body.end(), parts.table.begin(), parts.table.end());
    body.insert(body.end(), parts.gap, 0xEE);

    Bytes bytes;
    if (parts.fileHeader) {
        // For the default 24-bit 1x1 file the body is 40 bytes, pixelsAt is 54 and the file size
        // is 58.
        uint32_t pixelsAt = uint32_t(14 + body.size());
        bytes = {'B', 'M'};
        Put(&bytes, uint32_t(pixelsAt + parts.pixels.size()), 4);
        Put(&bytes, 0, 4);
        Put(&bytes, parts.offBits >= 0 ? uint32_t(parts.offBits) : pixelsAt, 4);
    }
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), parts.pixels.begin(), parts.pixels.end());
    return bytes;
}

// 0x102030 packs as 0x30, 0x20, 0x10, 0x00, the stored blue, green, red order.
Bytes Quads(std::initializer_list<uint32_t> colors) { return Packed(colors, 4); }

Bytes Triples(std::initializer_list<uint32_t> colors) { return Packed(colors, 3); }

Bytes GreyQuads(int count, int step)
{
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        uint8_t level = static_cast<uint8_t>(i * step);
        bytes.insert(bytes.end(), {level, level, level, 0});
    }
    return bytes;
}

Bytes PaddedRows(std::initializer_list<Bytes> rows)
{
    Bytes bytes;
    for (const Bytes& row : rows) {
        bytes.insert(bytes.end(), row.begin(), row.end());
        // Rows of 3, 6 and 4 bytes gain 1, 2 and 0 zeros.
        bytes.insert(bytes.end(), (4 - row.size() % 4) % 4, 0);
    }
    return bytes;
}

Bytes Words16(std::initializer_list<uint16_t> words)
{
    Bytes bytes;
    for (uint16_t word : words)
        Put(&bytes, word, 2);
    return bytes;
}

Bytes Words32(std::initializer_list<uint32_t> words) { return Packed(words, 4); }
