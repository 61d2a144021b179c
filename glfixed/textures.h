// GL's texture objects as the subset keeps them: names of its own, each with
// its image's size, filters and wraps, and the image itself as uploaded, so
// that a name and its picture outlive the device's texture behind it (a
// lost context). The texture environment is GL_MODULATE: a textured
// fragment is its colour times the texel.
#pragma once

#include <GL/gl.h>

#include <map>
#include <vector>

struct TextureRecord {
    int width = 0;
    int height = 0;
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
    GLint magFilter = GL_LINEAR;
    GLint wrapS = GL_REPEAT;
    GLint wrapT = GL_REPEAT;
    // The device's texture; 0 while there is none (no image yet, a lost context).
    GLuint deviceName = 0;
    // The image as uploaded (rows padded to `unpackAlignment`), kept to be
    // uploaded again after a lost context; empty for none. This doubles the
    // textures' memory while they live (the image once more on this side),
    // and is freed with the texture.
    GLenum format = GL_RGB;
    GLint unpackAlignment = 4;
    std::vector<unsigned char> pixels;
};

struct TextureState {
    // GL_TEXTURE_2D.
    bool enabled = false;
    GLuint bound = 0;
    // A name is a texture from its first binding to its deletion.
    std::map<GLuint, TextureRecord> records;
    // The next name glGenTextures tries.
    GLuint nextName = 1;
};

// glGenTextures: `count` names no texture has.
void GenerateTextureNames(TextureState& textures, GLsizei count, GLuint* names);
// The bound texture's record; null for the default texture.
TextureRecord* BoundTexture(TextureState& textures);
// Whether drawing samples the bound texture: texturing is on and the
// texture has an image and no mipmap filter (the subset makes no mipmaps).
bool BoundTextureComplete(const TextureState& textures);
// Keeps a copy of the image just given to `texture` (its size already set),
// as many bytes as the upload read: rows padded to `unpackAlignment`.
void KeepImage(TextureRecord& texture, GLenum format, GLint unpackAlignment, const void* pixels);
