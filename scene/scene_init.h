// Scene set-up: the physics world, the eight textures and the GL state that
// stays fixed for the run. Needs a current GL context.
#pragma once

#include "image/bmp_loader.h"

#include <GL/gl.h>

extern GLuint textureIds[10];  // slots 2..9 hold the textures; 0 and 1 stay 0

int InitScene();
int LoadTextureSlot(const char* fileName, int slot);
RgbImage* OpenBitmapFile(const char* fileName);
