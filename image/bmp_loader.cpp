#include "image/bmp_loader.h"

#include <cstdio>

namespace {

void ReportToStandardError(const char* text) { std::fprintf(stderr, "Error: %s\n", text); }

DibReportFunction dibReport = ReportToStandardError;

}  // namespace

void SetDibReportFunction(DibReportFunction report)
{
    dibReport = report != nullptr ? report : ReportToStandardError;
}

RgbImage* LoadDibImage(const char* fileName)
{
    (void)fileName;
    dibReport("Unknown DIB file format.");
    return nullptr;
}

uint16_t CountDibColors(const uint8_t* header)
{
    (void)header;
    return 0;
}
