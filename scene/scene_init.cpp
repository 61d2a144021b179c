#include "scene/scene_init.h"

#include "platform/platform.h"
#include "scene/physics_world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Texture names, written by LoadTextureSlot and ForgetTextures; slots 0 and
// 1 are never used.
GLuint textureIds[TEXTURE_SLOTS] = {0};

namespace {

// Light 1: white, a point light at the shadow light's position.
const GLfloat lightAmbient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat lightDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat lightPosition[4] = {-2.0f, 6.0f, 11.0f, 1.0f};

// GL's largest texture side, 0 until asked. It is fixed for a context and
// the program's one context outlives every load, so it is asked once.
GLint maxTextureSize = 0;

void FreeImage(RgbImage* image)
{
    std::free(image->pixels);
    std::free(image);
}

// GL promises at least 64 a side, so a limit still 0 means GL gave no answer
// (no current context), and the upload's own errors decide.
int FitsTexture(const RgbImage& image)
{
    if (maxTextureSize == 0)
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    if (maxTextureSize <= 0)
        return 1;
    return image.width <= maxTextureSize && image.height <= maxTextureSize;
}

// GL keeps one flag per kind of error; a lost context may keep returning
// one, so the reading stops after a few.
const int errorReadings = 8;

// Errors of earlier calls, read away so that an upload is not blamed for them.
void ClearGlErrors()
{
    for (int i = 0; i < errorReadings && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// The loader's text for what GL refused since ClearGlErrors, or null.
const char* GlRefusal()
{
    const char* problem = nullptr;
    for (int i = 0; i < errorReadings; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        if (error == GL_OUT_OF_MEMORY)
            problem = dibOutOfMemory;
        else if (problem == nullptr)
            problem = dibConversionError;
    }
    return problem;
}

// Uploads the image into a fresh texture for `slot`. The slot's previous
// texture is deleted only once GL has taken the new one; until then the
// slot keeps it, so a restart that fails here keeps drawing it.
int UploadTexture(const RgbImage& image, int slot)
{
    if (!FitsTexture(image)) {
        ReportDibFailure(dibConversionError);
        return 0;
    }
    ClearGlErrors();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The loader's rows have no gaps; GL's default alignment of 4 would read
    // past the pixel block when the width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE, image.pixels);
    if (const char* problem = GlRefusal()) {
        glDeleteTextures(1, &texture);
        ReportDibFailure(problem);
        return 0;
    }
    if (textureIds[slot] != 0)
        glDeleteTextures(1, &textureIds[slot]);
    textureIds[slot] = texture;
    return 1;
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
    // The clock, read between the steps, gives the window system its turn
    // where the program has run long without one: in the browser the page
    // shows nothing and takes no input while the program runs (WebGetTicks).
    // A quick restart (SPACE held restarts every frame) takes none.
    platformOps.GetTicks();
    for (const TextureFile& file : textureFiles) {
        if (!LoadTextureSlot(file.fileName, file.slot))
            return 0;
        platformOps.GetTicks();
    }
    SetFixedState();
    return 1;
}

int LoadTextureSlot(const char* fileName, int slot)
{
    if (slot < 0 || slot >= TEXTURE_SLOTS)
        return 0;
    RgbImage* image = OpenBitmapFile(fileName);
    if (image == nullptr)
        return 0;
    const int uploaded = UploadTexture(*image, slot);
    FreeImage(image);
    return uploaded;
}

void ForgetTextures() { std::fill(textureIds, textureIds + TEXTURE_SLOTS, 0u); }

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
