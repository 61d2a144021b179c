// GL's texture calls of the context: names of its own, each with a device
// texture once it has an image and the device lives, so that a program's
// names outlive a loss; their filters, wraps and kept images.
#include "glfixed/gl_context.h"

#include "glfixed/gl_call_checks.h"

namespace {

// Accepts only the filter and wrap values the subset supports for each name. Any other parameter
// name gives false, so TexParameteri reports a bad name and a bad value alike as GL_INVALID_ENUM.
bool IsTextureParameterValue(GLenum name, GLint value)
{
    switch (name) {
    case GL_TEXTURE_MIN_FILTER:
        return value == GL_NEAREST || value == GL_LINEAR || value == GL_NEAREST_MIPMAP_NEAREST ||
               value == GL_LINEAR_MIPMAP_NEAREST || value == GL_NEAREST_MIPMAP_LINEAR ||
               value == GL_LINEAR_MIPMAP_LINEAR;
    case GL_TEXTURE_MAG_FILTER:
        return value == GL_NEAREST || value == GL_LINEAR;
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
        return value == GL_REPEAT || value == GL_CLAMP || value == GL_CLAMP_TO_EDGE;
    default:
        return false;
    }
}

}  // namespace

namespace recorder {

// A negative count is refused before any name is handed out. A name gets its record, at the
// latest, on its first BindTexture.
void GenTextures(GlContext& gl, GLsizei count, GLuint* textures)
{
    if (!Usable(gl))
        return;
    if (count < 0) {
        RecordError(gl, GL_INVALID_VALUE);
        return;
    }
    GenerateTextureNames(gl.state.textures, count, textures);
}

// Names without a record are skipped silently. For each found record, ForgetDeviceTexture runs
// before the erase: it submits queued draws that may still sample the texture, and it takes a
// reference into the record, which erase would invalidate.
void DeleteTextures(GlContext& gl, GLsizei count, const GLuint* textures)
{
    if (!Usable(gl))
        return;
    if (count < 0) {
        RecordError(gl, GL_INVALID_VALUE);
        return;
    }
    TextureState& state = gl.state.textures;
    for (GLsizei index = 0; index < count; ++index) {
        const auto found = state.records.find(textures[index]);
        if (found == state.records.end())
            continue;
        ForgetDeviceTexture(gl.submission, found->second);
        state.records.erase(found);
        // Deleting the bound texture binds 0 again.
        if (textures[index] == state.bound)
            state.bound = 0;
    }
}

void BindTexture(GlContext& gl, GLenum target, GLuint texture)
{
    if (!Usable(gl))
        return;
    if (target != GL_TEXTURE_2D) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    // The bound name is stored even when it has no record; the map lookup below then
    // default-constructs one with no image, and so with no device texture yet.
    gl.state.textures.bound = texture;
    // A name's first binding makes it a texture.
    if (texture != 0)
        gl.state.textures.records[texture];
}

GLboolean IsTexture(GlContext& gl, GLuint texture)
{
    if (!Usable(gl))
        return GL_FALSE;
    // 0 is never a texture. Any other name is one from the moment its record exists until
    // DeleteTextures erases it.
    return texture != 0 && gl.state.textures.records.count(texture) != 0 ? GL_TRUE : GL_FALSE;
}

void TexParameteri(GlContext& gl, GLenum target, GLenum name, GLint value)
{
    if (!Usable(gl))
        return;
    // Both the target and the name/value pair are checked before anything changes, so a rejected
    // call leaves the bound texture untouched.
    if (target != GL_TEXTURE_2D || !IsTextureParameterValue(name, value)) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    // The default texture cannot be drawn with in the subset anyway.
    TextureRecord* texture = BoundTexture(gl.state.textures);
    if (texture == nullptr)
        return;
    // IsTextureParameterValue lets only four names through, so the final branch is
    // GL_TEXTURE_MAG_FILTER.
    if (name == GL_TEXTURE_WRAP_S)
        texture->wrapS = value;
    else if (name == GL_TEXTURE_WRAP_T)
        texture->wrapT = value;
    else if (name == GL_TEXTURE_MIN_FILTER)
        texture->minFilter = value;
    else
        texture->magFilter = value;
    // UpdateSampling does nothing while the texture has no device name. Filters set before the
    // first image still reach the device, because UploadTextureImage hands over the whole record.
    UpdateSampling(gl.submission, *texture);
}

void PixelStorei(GlContext& gl, GLenum name, GLint value)
{
    if (!Usable(gl))
        return;
    if (name != GL_UNPACK_ALIGNMENT && name != GL_PACK_ALIGNMENT) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    // Only the four alignments GL allows are stored; for example, 3 records GL_INVALID_VALUE and
    // the old alignment stays.
    if (value != 1 && value != 2 && value != 4 && value != 8) {
        RecordError(gl, GL_INVALID_VALUE);
        return;
    }
    (name == GL_UNPACK_ALIGNMENT ? gl.unpackAlignment : gl.packAlignment) = value;
}

void TexImage2D(GlContext& gl, GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    if (!Usable(gl))
        return;
    if (target != GL_TEXTURE_2D || type != GL_UNSIGNED_BYTE) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    // The component counts 3 and 4 are accepted as internal formats, but each must agree with
    // `format`: internalFormat 4 with format GL_RGB sets neither flag and gives GL_INVALID_ENUM.
    const bool rgb = (internalFormat == 3 || internalFormat == GL_RGB) && format == GL_RGB;
    const bool rgba = (internalFormat == 4 || internalFormat == GL_RGBA) && format == GL_RGBA;
    if (!rgb && !rgba) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    // Only level 0 without a border is accepted. A 0 x 0 image passes, and UploadKeptImages skips
    // it on a restore.
    if (level != 0 || border != 0 || width < 0 || height < 0 || width > gl.submission.maxTextureSize ||
        height > gl.submission.maxTextureSize) {
        RecordError(gl, GL_INVALID_VALUE);
        return;
    }
    TextureRecord* texture = BoundTexture(gl.state.textures);
    if (texture == nullptr)
        return;
    // The record takes the new size, format and alignment before the upload because the device
    // reads them from it. The old values are saved so a refused upload, such as GL_OUT_OF_MEMORY,
    // leaves the texture describing its previous image.
    const int oldWidth = texture->width, oldHeight = texture->height;
    const GLenum oldFormat = texture->format;
    const GLint oldAlignment = texture->unpackAlignment;
    texture->width = width;
    texture->height = height;
    texture->format = rgb ? GL_RGB : GL_RGBA;
    // The alignment is fixed per image, so a later glPixelStorei does not change how these rows
    // are read, now or on a restore.
    texture->unpackAlignment = gl.unpackAlignment;
    const GLenum error = UploadTextureImage(gl.submission, *texture, pixels);
    if (error != GL_NO_ERROR) {
        texture->width = oldWidth;
        texture->height = oldHeight;
        texture->format = oldFormat;
        texture->unpackAlignment = oldAlignment;
        RecordError(gl, error);
        return;
    }
    // This also runs when the context is lost, because UploadTextureImage returns GL_NO_ERROR
    // then; a restore can therefore re-upload the image from the record.
    KeepImage(*texture, texture->format, texture->unpackAlignment, pixels);
}

}  // namespace recorder
