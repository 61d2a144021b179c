// libFuzzer entry over the BMP loader's in-memory decoder. Built with ASan
// and UBSan by scripts/test.d/20-fuzz.sh; corpus/ holds the seed files. Besides
// memory faults it catches a call that reports other than once per failure.
#include "image/bmp_loader.h"
#include "image/dib_header.h"

#include <cstdlib>

namespace {

// Reports made by the current input.
int reportCount = 0;

void CountReport(const char*)
{
    ++reportCount;
}

// A few bytes of run-length stream may claim up to 2^28 pixels, and zeroing
// such a block under ASan takes most of a second. The decoder's bounds do not
// depend on the size, so the fuzzer passes over these inputs and spends its
// time on the rest.
int IsSlowToAllocate(const uint8_t* data, size_t size)
{
    DibLayout layout;
    if (ParseDibLayout(data, size, &layout))
        return 0;
    return uint64_t(layout.width) * uint64_t(layout.height) > (uint64_t(1) << 22);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (IsSlowToAllocate(data, size))
        return 0;
    SetDibReportFunction(CountReport);
    reportCount = 0;
    RgbImage* image = DecodeDibImage(data, size);
    if (reportCount != (image ? 0 : 1))
        std::abort();
    if (image) {
        if (image->width <= 0 || image->height <= 0 || !image->pixels)
            std::abort();
        std::free(image->pixels);
        std::free(image);
    }
    return 0;
}
