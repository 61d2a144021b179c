#include "glfixed/gl_context.h"

#include <cstring>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

void RecordError(GlContext& gl, GLenum error)
{
    // Like GL, the first error stays until glGetError reads it.
    if (gl.pendingError == GL_NO_ERROR)
        gl.pendingError = error;
}

void Check(GlContext& gl, GLenum error)
{
    if (error != GL_NO_ERROR)
        RecordError(gl, error);
}

// False when the call must do nothing: it came between glBegin and glEnd,
// where GL allows only vertex data.
bool Usable(GlContext& gl)
{
    if (gl.state.primitive.inBeginEnd) {
        RecordError(gl, GL_INVALID_OPERATION);
        return false;
    }
    return true;
}

// Whether the device's context is gone, noticed by the call that meets the
// device before the page hears of it: the context then loses its device
// objects at once, and the call goes on as while lost, with no error.
bool NoticeLoss(GlContext& gl)
{
    if (gl.lost)
        return true;
    if (!gl.device->Lost())
        return false;
    recorder::Lose(gl);
    return true;
}

// Sends the queued draws and clears: the vertices in one upload, then each
// command with the state it took, applied where it differs from the last.
void Submit(GlContext& gl)
{
    if (gl.commands.empty() || NoticeLoss(gl))
        return;
    GlDevice& device = *gl.device;
    if (!gl.frameVertices.empty())
        device.UploadVertices(gl.frameVertices.data(), gl.frameVertices.size());
    for (const QueuedCommand& command : gl.commands) {
        if (!gl.appliedKnown || !(command.state == gl.applied)) {
            device.Apply(command.state, gl.appliedKnown ? &gl.applied : nullptr);
            gl.applied = command.state;
            gl.appliedKnown = true;
        }
        if (command.clearMask != 0)
            device.Clear(command.clearMask);
        else
            device.Draw(command.texture, command.first, command.count);
    }
    gl.commands.clear();
    gl.frameVertices.clear();
}

// Whether `triangles` would draw the same without the texture: GL_MODULATE
// turns every texel of an RGB texture black under black vertices and keeps
// their alpha (the shadows of the dice), so such draws go untextured and
// join each other whatever texture each face has.
bool TextureChangesNothing(const TextureRecord& texture, const std::vector<OutputVertex>& triangles)
{
    if (texture.format != GL_RGB)
        return false;
    for (const OutputVertex& vertex : triangles)
        if (vertex.color[0] != 0 || vertex.color[1] != 0 || vertex.color[2] != 0)
            return false;
    return true;
}

// The triangles of the primitive just ended, queued. A draw right after one
// with the same state and texture joins it: its triangles follow the
// other's in the same order, so the picture is the same.
void QueueTriangles(GlContext& gl)
{
    AssembleTriangles(gl.state.matrices, gl.state.lighting, gl.state.primitive, gl.triangles);
    if (gl.triangles.empty())
        return;
    DeviceTexture texture = 0;
    if (BoundTextureComplete(gl.state.textures) && !TextureChangesNothing(*BoundTexture(gl.state.textures), gl.triangles))
        texture = BoundTexture(gl.state.textures)->deviceName;
    const int first = static_cast<int>(gl.frameVertices.size());
    const int count = static_cast<int>(gl.triangles.size());
    gl.frameVertices.insert(gl.frameVertices.end(), gl.triangles.begin(), gl.triangles.end());
    if (!gl.commands.empty()) {
        QueuedCommand& last = gl.commands.back();
        if (last.clearMask == 0 && last.texture == texture && last.first + last.count == first &&
            last.state == gl.raster) {
            last.count += count;
            return;
        }
    }
    gl.commands.push_back(QueuedCommand{gl.raster, 0, texture, first, count});
}

bool IsCompareFunction(GLenum function) { return function >= GL_NEVER && function <= GL_ALWAYS; }

bool IsStencilOperation(GLenum operation)
{
    return operation == GL_KEEP || operation == GL_ZERO || operation == GL_REPLACE || operation == GL_INCR ||
           operation == GL_DECR || operation == GL_INVERT;
}

// GL 1.1's blend factors; the source alone takes GL_SRC_ALPHA_SATURATE and
// the destination's colours, the destination alone the source's.
bool IsBlendFactor(GLenum factor, bool source)
{
    switch (factor) {
    case GL_ZERO:
    case GL_ONE:
    case GL_SRC_ALPHA:
    case GL_ONE_MINUS_SRC_ALPHA:
    case GL_DST_ALPHA:
    case GL_ONE_MINUS_DST_ALPHA:
        return true;
    case GL_DST_COLOR:
    case GL_ONE_MINUS_DST_COLOR:
    case GL_SRC_ALPHA_SATURATE:
        return source;
    case GL_SRC_COLOR:
    case GL_ONE_MINUS_SRC_COLOR:
        return !source;
    default:
        return false;
    }
}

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

// The index in `rasterCapabilities`; -1 for a capability the device has not.
int RasterCapability(GLenum capability)
{
    for (int index = 0; index < rasterCapabilityCount; ++index)
        if (rasterCapabilities[index] == capability)
            return index;
    return -1;
}

// Makes the device's texture for each kept image and uploads it. False
// when the device refuses one.
bool UploadKeptImages(GlContext& gl)
{
    for (auto& entry : gl.state.textures.records) {
        TextureRecord& texture = entry.second;
        if (texture.width == 0 || texture.height == 0)
            continue;
        texture.deviceName = gl.device->MakeTexture();
        const void* pixels = texture.pixels.empty() ? nullptr : texture.pixels.data();
        if (texture.deviceName == 0 || gl.device->UploadImage(texture.deviceName, texture, pixels) != GL_NO_ERROR)
            return false;
    }
    return true;
}

// Forgets the device's objects of a lost context, the textures' too.
void ForgetDeviceObjects(GlContext& gl)
{
    for (auto& entry : gl.state.textures.records) {
        if (entry.second.deviceName != 0)
            gl.device->ForgetTexture(entry.second.deviceName);
        entry.second.deviceName = 0;
    }
    gl.device->Forget();
}

}  // namespace

namespace recorder {

bool Start(GlContext& gl, GlDevice& device, int depthBits, int stencilBits)
{
    gl = GlContext();
    gl.device = &device;
    gl.depthBits = depthBits;
    gl.stencilBits = stencilBits;
    int width = 0, height = 0;
    if (!device.Start(depthBits, stencilBits, &width, &height, &gl.maxTextureSize))
        return false;
    // GL's first viewport is the whole window.
    gl.raster.viewport[2] = width;
    gl.raster.viewport[3] = height;
    return true;
}

void Lose(GlContext& gl)
{
    if (gl.lost)
        return;
    gl.lost = true;
    gl.backBufferDrawn = false;
    gl.resizeWanted = false;
    gl.appliedKnown = false;
    gl.commands.clear();
    gl.frameVertices.clear();
    ForgetDeviceObjects(gl);
}

bool Restore(GlContext& gl)
{
    if (!gl.lost)
        return true;
    if (gl.device->Lost())
        return false;
    int width = 0, height = 0, maxTextureSize = 0;
    if (gl.device->Start(gl.depthBits, gl.stencilBits, &width, &height, &maxTextureSize) && UploadKeptImages(gl)) {
        gl.lost = false;
        return true;
    }
    ForgetDeviceObjects(gl);
    return false;
}

bool ResizeBackBuffer(GlContext& gl)
{
    // A lost context's back buffer is made at the canvas's size when it comes back.
    if (gl.lost)
        return true;
    // The queued drawing belongs to the old back buffer.
    Submit(gl);
    if (NoticeLoss(gl))
        return true;
    int width = 0, height = 0;
    gl.appliedKnown = false;
    if (gl.device->ResizeBackBuffer(&width, &height)) {
        gl.resizeWanted = false;
        gl.backBufferDrawn = false;
        return true;
    }
    if (NoticeLoss(gl))
        return true;
    // The old back buffer stays, with its frame, and frames go on being
    // drawn into it and shown stretched over the canvas; the new size is
    // tried again at each present until it is made.
    gl.resizeWanted = true;
    return false;
}

void PresentBackBuffer(GlContext& gl)
{
    if (gl.lost)
        return;
    // A submission asks the device whether it is lost; without one, the present does.
    const bool asked = !gl.commands.empty();
    Submit(gl);
    if (gl.lost || (!asked && NoticeLoss(gl)))
        return;
    // A back buffer just made has no frame yet.
    if (gl.backBufferDrawn) {
        gl.device->Present();
        gl.appliedKnown = false;
    }
    if (gl.resizeWanted)
        ResizeBackBuffer(gl);
}

// ---- Immediate mode ----

void Begin(GlContext& gl, GLenum mode)
{
    if (Usable(gl))
        Check(gl, BeginPrimitive(gl.state.primitive, mode));
}

void End(GlContext& gl)
{
    PrimitiveState& primitive = gl.state.primitive;
    if (!primitive.inBeginEnd) {
        RecordError(gl, GL_INVALID_OPERATION);
        return;
    }
    primitive.inBeginEnd = false;
    // Nothing is drawn while the context is lost.
    if (!gl.lost)
        QueueTriangles(gl);
    primitive.vertices.clear();
}

void Vertex3f(GlContext& gl, GLfloat x, GLfloat y, GLfloat z)
{
    // Outside glBegin/glEnd a vertex draws nothing.
    AddVertex(gl.state.primitive, x, y, z);
}

void Normal3f(GlContext& gl, GLfloat x, GLfloat y, GLfloat z)
{
    const float normal[3] = {x, y, z};
    std::memcpy(gl.state.primitive.normal, normal, sizeof normal);
}

void TexCoord2f(GlContext& gl, GLfloat s, GLfloat t)
{
    gl.state.primitive.texCoord[0] = s;
    gl.state.primitive.texCoord[1] = t;
}

void Color4f(GlContext& gl, GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    const float color[4] = {red, green, blue, alpha};
    std::memcpy(gl.state.primitive.color, color, sizeof color);
}

// ---- Matrices ----

void MatrixMode(GlContext& gl, GLenum mode)
{
    if (Usable(gl))
        Check(gl, SelectMatrixStack(gl.state.matrices, mode));
}

void LoadIdentity(GlContext& gl)
{
    if (Usable(gl))
        CurrentMatrix(gl.state.matrices) = identityMatrix;
}

void PushMatrix(GlContext& gl)
{
    if (Usable(gl))
        Check(gl, PushMatrix(gl.state.matrices));
}

void PopMatrix(GlContext& gl)
{
    if (Usable(gl))
        Check(gl, PopMatrix(gl.state.matrices));
}

void MultMatrixf(GlContext& gl, const GLfloat* values)
{
    if (!Usable(gl))
        return;
    Matrix4 factor;
    std::memcpy(factor.m, values, sizeof factor.m);
    MultiplyCurrentMatrix(gl.state.matrices, factor);
}

void Translatef(GlContext& gl, GLfloat x, GLfloat y, GLfloat z)
{
    if (Usable(gl))
        TranslateCurrentMatrix(gl.state.matrices, x, y, z);
}

void Rotatef(GlContext& gl, GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (Usable(gl))
        RotateCurrentMatrix(gl.state.matrices, angle, x, y, z);
}

void Perspective(GlContext& gl, GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    if (Usable(gl))
        MultiplyPerspective(gl.state.matrices, fovy, aspect, zNear, zFar);
}

// ---- Lighting, shading and capabilities ----

void Lightfv(GlContext& gl, GLenum light, GLenum name, const GLfloat* values)
{
    if (Usable(gl))
        Check(gl, SetLight(gl.state.lighting, gl.state.matrices.modelview.back(), light, name, values));
}

void ShadeModel(GlContext& gl, GLenum mode)
{
    if (Usable(gl))
        Check(gl, SetShadeModel(gl.state.primitive, mode));
}

void SetCapability(GlContext& gl, GLenum capability, bool enabled)
{
    if (!Usable(gl))
        return;
    bool* flag = PipelineCapability(gl.state, capability);
    const int index = RasterCapability(capability);
    if (flag != nullptr)
        *flag = enabled;
    else if (index >= 0)
        gl.raster.enabled[index] = enabled;
    else
        RecordError(gl, GL_INVALID_ENUM);
}

GLboolean IsEnabled(GlContext& gl, GLenum capability)
{
    if (!Usable(gl))
        return GL_FALSE;
    const bool* flag = PipelineCapability(gl.state, capability);
    if (flag != nullptr)
        return *flag ? GL_TRUE : GL_FALSE;
    const int index = RasterCapability(capability);
    if (index < 0) {
        RecordError(gl, GL_INVALID_ENUM);
        return GL_FALSE;
    }
    return gl.raster.enabled[index] ? GL_TRUE : GL_FALSE;
}

void Hint(GlContext& gl, GLenum target, GLenum mode)
{
    // Hints may be ignored; the device always interpolates in perspective.
    if (!Usable(gl))
        return;
    const bool knownTarget = target == GL_PERSPECTIVE_CORRECTION_HINT || target == GL_POINT_SMOOTH_HINT ||
                             target == GL_LINE_SMOOTH_HINT || target == GL_POLYGON_SMOOTH_HINT || target == GL_FOG_HINT;
    if (!knownTarget || (mode != GL_FASTEST && mode != GL_NICEST && mode != GL_DONT_CARE))
        RecordError(gl, GL_INVALID_ENUM);
}

// ---- Per-fragment state and buffers ----

void Clear(GlContext& gl, GLbitfield mask)
{
    if (!Usable(gl))
        return;
    if ((mask & ~(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)) != 0) {
        RecordError(gl, GL_INVALID_VALUE);
        return;
    }
    if (gl.lost || mask == 0)
        return;
    gl.commands.push_back(QueuedCommand{gl.raster, mask, 0, 0, 0});
    // A frame starts with this clear.
    if (mask & GL_COLOR_BUFFER_BIT)
        gl.backBufferDrawn = true;
}

void ClearColor(GlContext& gl, GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    if (!Usable(gl))
        return;
    const float color[4] = {red, green, blue, alpha};
    std::memcpy(gl.raster.clearColor, color, sizeof color);
}

void ClearDepth(GlContext& gl, GLclampd depth)
{
    if (Usable(gl))
        gl.raster.clearDepth = static_cast<GLclampf>(depth);
}

void ClearStencil(GlContext& gl, GLint stencil)
{
    if (Usable(gl))
        gl.raster.clearStencil = stencil;
}

void ColorMask(GlContext& gl, GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    if (!Usable(gl))
        return;
    const GLboolean mask[4] = {red, green, blue, alpha};
    std::memcpy(gl.raster.colorMask, mask, sizeof mask);
}

void DepthFunc(GlContext& gl, GLenum function)
{
    if (!Usable(gl))
        return;
    if (!IsCompareFunction(function)) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    gl.raster.depthFunction = function;
}

void DepthMask(GlContext& gl, GLboolean write)
{
    if (Usable(gl))
        gl.raster.depthMask = write;
}

void BlendFunc(GlContext& gl, GLenum source, GLenum destination)
{
    if (!Usable(gl))
        return;
    if (!IsBlendFactor(source, true) || !IsBlendFactor(destination, false)) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    gl.raster.blendSource = source;
    gl.raster.blendDestination = destination;
}

void StencilFunc(GlContext& gl, GLenum function, GLint reference, GLuint mask)
{
    if (!Usable(gl))
        return;
    if (!IsCompareFunction(function)) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    gl.raster.stencilFunction = function;
    gl.raster.stencilReference = reference;
    gl.raster.stencilMask = mask;
}

void StencilOp(GlContext& gl, GLenum stencilFail, GLenum depthFail, GLenum pass)
{
    if (!Usable(gl))
        return;
    if (!IsStencilOperation(stencilFail) || !IsStencilOperation(depthFail) || !IsStencilOperation(pass)) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    gl.raster.stencilFail = stencilFail;
    gl.raster.stencilDepthFail = depthFail;
    gl.raster.stencilPass = pass;
}

void Viewport(GlContext& gl, GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (!Usable(gl))
        return;
    if (width < 0 || height < 0) {
        RecordError(gl, GL_INVALID_VALUE);
        return;
    }
    const GLint viewport[4] = {x, y, width, height};
    std::memcpy(gl.raster.viewport, viewport, sizeof viewport);
}

void Finish(GlContext& gl)
{
    // The browser's finish would hold the page's only thread until the GPU
    // has drawn the frame; the pacing of frames and the copy at the swap
    // need no such wait, so a finish sends the work as a flush does.
    Flush(gl);
}

void Flush(GlContext& gl)
{
    if (!Usable(gl) || gl.lost)
        return;
    Submit(gl);
    if (!gl.lost)
        gl.device->Flush();
}

// ---- Queries ----

GLenum GetError(GlContext& gl)
{
    const GLenum error = gl.pendingError;
    gl.pendingError = GL_NO_ERROR;
    return error;
}

void GetIntegerv(GlContext& gl, GLenum name, GLint* values)
{
    if (!Usable(gl))
        return;
    if (name == GL_MATRIX_MODE)
        values[0] = static_cast<GLint>(gl.state.matrices.mode);
    else if (name == GL_MAX_TEXTURE_SIZE)
        values[0] = gl.maxTextureSize;
    else if (name == GL_TEXTURE_BINDING_2D)
        values[0] = static_cast<GLint>(gl.state.textures.bound);
    else if (name == GL_VIEWPORT)
        std::memcpy(values, gl.raster.viewport, sizeof gl.raster.viewport);
    else if (name == GL_UNPACK_ALIGNMENT)
        values[0] = gl.unpackAlignment;
    else if (name == GL_PACK_ALIGNMENT)
        values[0] = gl.packAlignment;
    else
        RecordError(gl, GL_INVALID_ENUM);
}

void GetFloatv(GlContext& gl, GLenum name, GLfloat* values)
{
    if (!Usable(gl))
        return;
    const float* local = nullptr;
    const int count = PipelineValues(gl.state, name, &local);
    if (count == 0) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    std::memcpy(values, local, count * sizeof(float));
}

void GetDoublev(GlContext& gl, GLenum name, GLdouble* values)
{
    if (!Usable(gl))
        return;
    const float* local = nullptr;
    const int count = PipelineValues(gl.state, name, &local);
    if (count == 0) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    for (int index = 0; index < count; ++index)
        values[index] = local[index];
}

// ---- Textures ----
// Names are the context's own, each with a device texture once it has an
// image and the device lives, so that a program's names outlive a loss.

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

void DeleteTextures(GlContext& gl, GLsizei count, const GLuint* textures)
{
    if (!Usable(gl))
        return;
    if (count < 0) {
        RecordError(gl, GL_INVALID_VALUE);
        return;
    }
    // Queued draws may sample them.
    if (!gl.lost)
        Submit(gl);
    TextureState& state = gl.state.textures;
    for (GLsizei index = 0; index < count; ++index) {
        const auto found = state.records.find(textures[index]);
        if (found == state.records.end())
            continue;
        if (found->second.deviceName != 0 && !gl.lost)
            gl.device->ForgetTexture(found->second.deviceName);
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
    gl.state.textures.bound = texture;
    // A name's first binding makes it a texture.
    if (texture != 0)
        gl.state.textures.records[texture];
}

GLboolean IsTexture(GlContext& gl, GLuint texture)
{
    if (!Usable(gl))
        return GL_FALSE;
    return texture != 0 && gl.state.textures.records.count(texture) != 0 ? GL_TRUE : GL_FALSE;
}

void TexParameteri(GlContext& gl, GLenum target, GLenum name, GLint value)
{
    if (!Usable(gl))
        return;
    if (target != GL_TEXTURE_2D || !IsTextureParameterValue(name, value)) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    // The default texture cannot be drawn with in the subset anyway.
    TextureRecord* texture = BoundTexture(gl.state.textures);
    if (texture == nullptr)
        return;
    if (name == GL_TEXTURE_WRAP_S)
        texture->wrapS = value;
    else if (name == GL_TEXTURE_WRAP_T)
        texture->wrapT = value;
    else if (name == GL_TEXTURE_MIN_FILTER)
        texture->minFilter = value;
    else
        texture->magFilter = value;
    if (texture->deviceName == 0 || gl.lost)
        return;
    // Queued draws sample the texture as it was.
    Submit(gl);
    if (!gl.lost)
        gl.device->SetSampling(texture->deviceName, *texture);
}

void PixelStorei(GlContext& gl, GLenum name, GLint value)
{
    if (!Usable(gl))
        return;
    if (name != GL_UNPACK_ALIGNMENT && name != GL_PACK_ALIGNMENT) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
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
    const bool rgb = (internalFormat == 3 || internalFormat == GL_RGB) && format == GL_RGB;
    const bool rgba = (internalFormat == 4 || internalFormat == GL_RGBA) && format == GL_RGBA;
    if (!rgb && !rgba) {
        RecordError(gl, GL_INVALID_ENUM);
        return;
    }
    if (level != 0 || border != 0 || width < 0 || height < 0 || width > gl.maxTextureSize ||
        height > gl.maxTextureSize) {
        RecordError(gl, GL_INVALID_VALUE);
        return;
    }
    TextureRecord* texture = BoundTexture(gl.state.textures);
    if (texture == nullptr)
        return;
    const int oldWidth = texture->width, oldHeight = texture->height;
    const GLenum oldFormat = texture->format;
    const GLint oldAlignment = texture->unpackAlignment;
    texture->width = width;
    texture->height = height;
    texture->format = rgb ? GL_RGB : GL_RGBA;
    texture->unpackAlignment = gl.unpackAlignment;
    // Queued draws sample the old image.
    if (!gl.lost)
        Submit(gl);
    if (!gl.lost && !NoticeLoss(gl)) {
        if (texture->deviceName == 0)
            texture->deviceName = gl.device->MakeTexture();
        const GLenum error = gl.device->UploadImage(texture->deviceName, *texture, pixels);
        // An upload that met a lost context is kept for the restore, without an error.
        if (error != GL_NO_ERROR && !NoticeLoss(gl)) {
            texture->width = oldWidth;
            texture->height = oldHeight;
            texture->format = oldFormat;
            texture->unpackAlignment = oldAlignment;
            RecordError(gl, error);
            return;
        }
    }
    KeepImage(*texture, texture->format, texture->unpackAlignment, pixels);
}

}  // namespace recorder
