// Scene set-up: the physics world, the eight textures and the GL state that
// stays fixed for the run. Needs a current GL context and the identity on the
// modelview matrix (the light is placed in eye coordinates). Called once at
// start-up and again on every restart.
#pragma once

#include "image/bmp_loader.h"
#include "scene/texture_files.h"

#include <GL/gl.h>

extern GLuint textureIds[TEXTURE_SLOTS];  // by TextureSlot (texture_files.h); 0 where none is loaded

// 1 when all eight textures loaded; 0 at the first that did not, leaving the
// later slots as they were and the fixed GL state unset.
int InitScene();
// Decodes the file into a fresh texture for `slot`; the slot's previous
// texture is deleted only once GL has taken the new one. An image GL cannot
// hold, or an upload GL refuses, is reported through the loader's report
// function ("Image file conversion error.", or "Out of memory.") and leaves
// the slot as it was. 1 on success.
int LoadTextureSlot(const char* fileName, int slot);
// Forgets every texture name without deleting it: for when the GL context
// that held the textures is gone. A context made later hands out the same
// names again, and a stale one kept here would be deleted as the "previous"
// texture of its slot right after its new upload.
void ForgetTextures();
// The decoded image, owned by the caller; null (silently) for a file that
// cannot be opened, null after the loader's report for one it cannot decode.
RgbImage* OpenBitmapFile(const char* fileName);
