// Decodes a BMP file into 24-bit RGB rows, bottom row first, for texture
// upload. Every failure makes exactly one report through the installed report
// function and returns null; the caller frees `pixels`, then the record.
#pragma once

#include <cstdint>

struct RgbImage {
    int32_t width;
    int32_t height;
    uint8_t* pixels;  // width * height * 3 bytes: red, green, blue; rows without gaps
};

// Receives the text of each failure report.
typedef void (*DibReportFunction)(const char* text);

// Installs the report function; null restores the default (standard error).
void SetDibReportFunction(DibReportFunction report);

RgbImage* LoadDibImage(const char* fileName);

// Colour-table entries behind a bitmap header of either kind.
uint16_t CountDibColors(const uint8_t* header);
