#include "scene/scene_init.h"

#include "scene/physics_world.h"

#include <cstdio>
#include <cstdlib>

// Texture names, written by LoadTextureSlot; slots 0 and 1 are never used.
GLuint textureIds[10] = {0};

namespace {

// Light 1: white, a point light at the shadow light's position.
const GLfloat lightAmbient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat lightDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat lightPosition[4] = {-2.0f, 6.0f, 11.0f, 1.0f};

// Which file fills which slot, in loading order.
struct TextureFile {
    const char* fileName;
    int slot;
};
const TextureFile textureFiles[8] = {
    {"floor.bmp", 2}, {"floor1.bmp", 3}, {"1.bmp", 4}, {"2.bmp", 5},
    {"3.bmp", 6},     {"4.bmp", 7},      {"5.bmp", 8}, {"6.bmp", 9},
};

void FreeImage(RgbImage* image)
{
    std::free(image->pixels);
    std::free(image);
}

void SetFixedState()
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glLightfv(GL_LIGHT1, GL_AMBIENT, lightAmbient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, lightPosition);
    glEnable(GL_LIGHT1);
}

}  // namespace

int InitScene()
{
    // The world comes first, so a texture failure still leaves one to draw.
    BuildPhysicsWorld();
    for (const TextureFile& file : textureFiles) {
        if (!LoadTextureSlot(file.fileName, file.slot))
            return 0;
    }
    SetFixedState();
    return 1;
}

int LoadTextureSlot(const char* fileName, int slot)
{
    if (slot < 0 || slot >= 10)
        return 0;
    RgbImage* image = OpenBitmapFile(fileName);
    if (image == nullptr)
        return 0;
    // A restart replaces the slot's texture; the old one goes only once the
    // new one is in place, so a restart that fails later keeps drawing it.
    const GLuint previous = textureIds[slot];
    glGenTextures(1, &textureIds[slot]);
    glBindTexture(GL_TEXTURE_2D, textureIds[slot]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The loader's rows have no gaps; GL's default alignment of 4 would read
    // past the pixel block when the width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, image->width, image->height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 image->pixels);
    if (previous != 0)
        glDeleteTextures(1, &previous);
    FreeImage(image);
    return 1;
}

RgbImage* OpenBitmapFile(const char* fileName)
{
    if (fileName == nullptr)
        return nullptr;
    // Only a test that the file can be opened; the loader reads it itself.
    std::FILE* file = std::fopen(fileName, "r");
    if (file == nullptr)
        return nullptr;
    std::fclose(file);
    return LoadDibImage(fileName);
}
