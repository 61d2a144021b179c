#include "image/bmp_loader.h"

#include "image/dib_header.h"
#include "image/dib_pixels.h"
#include "image/dib_rle.h"
#include "image/file_bytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void ReportToStandardError(const char* text)
{
    size_t length = std::strlen(text);
    const char* lineEnd = length > 0 && text[length - 1] == '\n' ? "" : "\n";
    std::fprintf(stderr, "Error: %s%s", text, lineEnd);
}

// The report function the app installs (a message box); standard error until then.
DibReportFunction dibReport = ReportToStandardError;

// "Failed to open DIB file %s.\n" in 256 bytes. A long name is cut so that
// the text keeps its ending, and not inside a UTF-8 sequence.
void ReportOpenFailure(const char* fileName)
{
    static const char prefix[] = "Failed to open DIB file ";
    static const char suffix[] = ".\n";
    char text[256];
    const size_t room = sizeof text - 1 - (sizeof prefix - 1) - (sizeof suffix - 1);
    const char* name = fileName ? fileName : "";
    size_t length = std::strlen(name);
    if (length > room) {
        length = room;
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    std::snprintf(text, sizeof text, "%s%.*s%s", prefix, static_cast<int>(length), name, suffix);
    dibReport(text);
}

// The pixel block, zeroed where a run-length stream may leave pixels out.
uint8_t* TakePixelBlock(const DibLayout& layout)
{
    size_t bytes = size_t(layout.width) * size_t(layout.height) * 3;
    uint8_t* block;
    if (layout.compression == DIB_RLE8 || layout.compression == DIB_RLE4)
        block = static_cast<uint8_t*>(std::calloc(bytes, 1));
    else
        block = static_cast<uint8_t*>(std::malloc(bytes));
    if (block)
        AdviseHugePages(block, bytes);
    return block;
}

const char* DecodePixels(const DibLayout& layout, uint8_t* pixels)
{
    if (layout.compression == DIB_RLE8 || layout.compression == DIB_RLE4)
        return DecodeDibRunLength(layout, pixels);
    DecodeDibRows(layout, pixels);
    return nullptr;
}

// Takes the pixel block and the record and decodes; on failure releases
// what it took and gives the text to report.
const char* BuildImage(const DibLayout& layout, RgbImage** result)
{
    uint8_t* pixels = TakePixelBlock(layout);
    if (!pixels)
        return dibOutOfMemory;
    const char* problem = DecodePixels(layout, pixels);
    RgbImage* image = nullptr;
    if (!problem) {
        image = static_cast<RgbImage*>(std::malloc(sizeof(RgbImage)));
        if (!image)
            problem = dibOutOfMemory;
    }
    if (problem) {
        std::free(pixels);
        return problem;
    }
    image->width = layout.width;
    image->height = layout.height;
    image->pixels = pixels;
    *result = image;
    return nullptr;
}

}  // namespace

void SetDibReportFunction(DibReportFunction report)
{
    dibReport = report != nullptr ? report : ReportToStandardError;
}

void ReportDibFailure(const char* text) { dibReport(text); }

RgbImage* DecodeDibImage(const uint8_t* data, size_t size)
{
    DibLayout layout;
    RgbImage* image = nullptr;
    const char* problem = ParseDibLayout(data, size, &layout);
    if (!problem)
        problem = BuildImage(layout, &image);
    if (problem)
        dibReport(problem);
    return image;
}

RgbImage* LoadDibImage(const char* fileName)
{
    FileBytes file;
    if (!fileName || !OpenFileBytes(fileName, &file)) {
        ReportOpenFailure(fileName);
        return nullptr;
    }
    RgbImage* image = DecodeDibImage(file.data, file.size);
    CloseFileBytes(&file);
    return image;
}
