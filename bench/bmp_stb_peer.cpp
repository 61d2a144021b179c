// The peer decoder for the BMP benchmark, compiled with the same flags as
// ours. It is never linked into the program.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
