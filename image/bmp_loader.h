// Decodes a BMP file into 24-bit RGB rows, bottom row first, for texture
// upload. Every failure makes exactly one report through the installed report
// function and returns null; the caller frees `pixels`, then the record.
#pragma once

#include <cstddef>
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

// Reports through the installed function, for a caller that cannot use an
// image the loader delivered; `text` is one of the loader's texts below.
void ReportDibFailure(const char* text);
extern const char dibOutOfMemory[];      // "Out of memory."
extern const char dibConversionError[];  // "Image file conversion error."

// Decodes a BMP file already in memory, with the same rules and reports as
// LoadDibImage except the open failure.
RgbImage* DecodeDibImage(const uint8_t* data, size_t size);

// Colour-table entries behind a bitmap header of either kind. The header must
// be whole: 12 bytes for a core header, 40 for any other size word.
uint16_t CountDibColors(const uint8_t* header);
