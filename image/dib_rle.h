// Decodes BI_RLE8 and BI_RLE4 pixel streams of a validated layout into packed
// RGB rows, bottom row first. The output must arrive zeroed: pixels that the
// stream skips (deltas, early end of line or of bitmap) stay black.
#pragma once

#include "image/dib_header.h"

#include <cstdint>

// Null on success, else the text to report.
const char* DecodeDibRunLength(const DibLayout& layout, uint8_t* out);
