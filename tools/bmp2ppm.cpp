// bmp2ppm IN OUT: decodes the BMP file IN with the program's loader and
// writes it as a binary PPM (P6, maxval 255, top row first). A file the
// loader refuses gets its one report on standard error, no OUT, and exit 1.
#include "image/bmp_loader.h"
#include "image/ppm_writer.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bmp2ppm IN.bmp OUT.ppm\n");
        return 2;
    }
    RgbImage* image = LoadDibImage(argv[1]);
    if (!image)
        return 1;
    int written = WritePpmFile(argv[2], image->width, image->height, image->pixels, 1);
    std::free(image->pixels);
    std::free(image);
    if (!written) {
        std::fprintf(stderr, "bmp2ppm: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
