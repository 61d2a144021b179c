// Converts the uncompressed pixel rows of a validated layout into packed RGB
// rows, bottom row first, in one pass per row straight from the file bytes.
#pragma once

#include "image/dib_header.h"

#include <cstdint>

// Colour-table entries as red, green, blue, 0. Entries past the file's table
// stay black, so every 8-bit index has a colour.
typedef uint8_t DibPalette[256][4];

void BuildDibPalette(const DibLayout& layout, DibPalette palette);

// Writes width × height × 3 bytes to `out`; the layout must be uncompressed.
void DecodeDibRows(const DibLayout& layout, uint8_t* out);

// The output row that the stored row `row` belongs in.
inline size_t DibOutputRow(const DibLayout& layout, size_t row)
{
    return layout.topDown ? size_t(layout.height) - 1 - row : row;
}
