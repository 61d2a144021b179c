/*
 * Hands out texture names that no record holds, finds the bound texture's record, decides whether
 * drawing samples it, and keeps each uploaded image's bytes so that they outlive the device
 * texture.
 */
#include "glfixed/textures.h"

#include <cstddef>

void GenerateTextureNames(TextureState& textures, GLsizei count, GLuint* names)
{
    // Names only count up, past any a program bound without asking for it.
    for (GLsizei index = 0; index < count; ++index) {
        // Skips 0 and any name already recorded: with 3 bound unasked and nextName 3, the name
        // given is 4.
        while (textures.nextName == 0 || textures.records.count(textures.nextName) != 0)
            ++textures.nextName;
        names[index] = textures.nextName++;
    }
}

TextureRecord* BoundTexture(TextureState& textures)
{
    const auto found = textures.records.find(textures.bound);
    return found == textures.records.end() ? nullptr : &found->second;
}

bool BoundTextureComplete(const TextureState& textures)
{
    if (!textures.enabled)
        return false;
    const auto found = textures.records.find(textures.bound);
    if (found == textures.records.end())
        return false;
    const TextureRecord& texture = found->second;
    // Any other minifying filter is a mipmap one, so a new record (GL_NEAREST_MIPMAP_LINEAR) is
    // not sampled until its filter changes.
    const bool mipmapFilter = texture.minFilter != GL_NEAREST && texture.minFilter != GL_LINEAR;
    return texture.width > 0 && texture.height > 0 && !mipmapFilter;
}

void KeepImage(TextureRecord& texture, GLenum format, GLint unpackAlignment, const void* pixels)
{
    texture.format = format;
    texture.unpackAlignment = unpackAlignment;
    if (pixels == nullptr || texture.width == 0 || texture.height == 0) {
        std::vector<unsigned char>().swap(texture.pixels);
        return;
    }
    const size_t row = static_cast<size_t>(texture.width) * (format == GL_RGB ? 3 : 4);
    const size_t alignment = static_cast<size_t>(texture.unpackAlignment);
    const size_t stride = (row + alignment - 1) / alignment * alignment;
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    // The last row carries no padding: RGB, 5 wide, 3 high, alignment 4 gives rows of 15 bytes
    // padded to 16, so 16 × 2 + 15 = 47 bytes are kept.
    texture.pixels.assign(bytes, bytes + stride * static_cast<size_t>(texture.height - 1) + row);
}
