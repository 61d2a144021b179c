// Builds BMP files byte by byte for the loader's tests: any header kind and
// size word, colour table, masks, gap and stored pixel bytes, including
// combinations that are wrong on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

typedef std::vector<uint8_t> Bytes;

struct BmpParts {
    int fileHeader = 1;
    uint32_t headerSize = 40;  // 12 writes a core header; other values an info header padded to that size
    int32_t width = 1;
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> masks;  // written right after the header
    Bytes table;                  // colour-table bytes as stored
    size_t gap = 0;               // bytes between the table and the pixels
    Bytes pixels;                 // pixel data as stored
    int64_t offBits = -1;         // bfOffBits when not -1, else where the pixels begin
};

Bytes BuildBmp(const BmpParts& parts);

// Colour-table entries from 0xRRGGBB values: 4-byte quads or 3-byte triples.
Bytes Quads(std::initializer_list<uint32_t> colors);
Bytes Triples(std::initializer_list<uint32_t> colors);
// `count` grey quads: entry i has red, green and blue (i * step) & 0xFF.
Bytes GreyQuads(int count, int step);

// Stored rows, each padded with zeros to a multiple of 4 bytes.
Bytes PaddedRows(std::initializer_list<Bytes> rows);

// Little-endian 16- and 32-bit words, e.g. for pixels and masks.
Bytes Words16(std::initializer_list<uint16_t> words);
Bytes Words32(std::initializer_list<uint32_t> words);
