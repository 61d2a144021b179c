// Writes packed RGB rows as a binary PPM file (P6, maxval 255), top row
// first, for inspecting decoded images and for outside comparisons.
#pragma once

#include <cstdint>

// `bottomFirst` says that the first row in `pixels` is the bottom of the
// picture, as the BMP loader delivers it. 1 on success; on failure the
// partial file is removed and 0 returned.
int WritePpmFile(const char* fileName, int32_t width, int32_t height, const uint8_t* pixels,
                 int bottomFirst);
