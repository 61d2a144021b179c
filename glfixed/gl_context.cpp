/*
 * Carries out the context's GL entry points on top of the pipeline functions and the submission.
 * Calls other than the vertex-data ones, glEnd and glGetError first pass Usable, which refuses
 * them between glBegin and glEnd, then check their arguments, and change state only when both
 * pass. Fixed-function state lives in gl.state and per-fragment state in gl.raster; clears, and
 * draws made at glEnd, are handed to the submission together with gl.raster rather than sent to a
 * device. Errors go through RecordError, which keeps only the first until glGetError reads it.
 */
#include "glfixed/gl_context.h"

#include "glfixed/gl_call_checks.h"

#include <cstring>

namespace recorder {

// Later errors are dropped while one waits: GL_INVALID_ENUM then GL_INVALID_VALUE makes glGetError
// return GL_INVALID_ENUM, then GL_NO_ERROR.
void RecordError(GlContext& gl, GLenum error)
{
    if (gl.pendingError == GL_NO_ERROR)
        gl.pendingError = error;
}

void Check(GlContext& gl, GLenum error)
{
    if (error != GL_NO_ERROR)
        RecordError(gl, error);
}

bool Usable(GlContext& gl)
{
    if (gl.state.primitive.inBeginEnd) {
        RecordError(gl, GL_INVALID_OPERATION);
        return false;
    }
    return true;
}

}  // namespace recorder

namespace {

// Whether `triangles` would draw the same without the texture: GL_MODULATE
// turns every texel of an RGB texture black under black vertices and keeps
// their alpha (a planar shadow, say), so such draws go untextured and join
// each other whatever texture each primitive has.
bool TextureChangesNothing(const TextureRecord& texture, const std::vector<OutputVertex>& triangles)
{
    // Only RGB qualifies: an RGBA texel's alpha would still change the result, so those draws stay
    // textured. With no triangles at all the loop finds nothing and the texture is dropped.
    if (texture.format != GL_RGB)
        return false;
    for (const OutputVertex& vertex : triangles)
        if (vertex.color[0] != 0 || vertex.color[1] != 0 || vertex.color[2] != 0)
            return false;
    return true;
}

// The triangles of the primitive just ended, queued with the state and
// texture they take.
void QueueTriangles(GlContext& gl)
{
    // gl.triangles is reused scratch space; AssembleTriangles empties it before filling it.
    AssembleTriangles(gl.state.matrices, gl.state.lighting, gl.state.primitive, gl.triangles);
    DeviceTexture texture = 0;
    // An incomplete texture leaves `texture` at 0, so the draw goes untextured.
    if (BoundTextureComplete(gl.state.textures) && !TextureChangesNothing(*BoundTexture(gl.state.textures), gl.triangles))
        texture = BoundTexture(gl.state.textures)->deviceName;
    QueueDraw(gl.submission, gl.raster, texture, gl.triangles);
}

// Relies on GL_NEVER through GL_ALWAYS being eight consecutive values in GL's headers.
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
    // E.g. GL_SRC_COLOR passes as a destination but fails as a source, which BlendFunc turns into
    // GL_INVALID_ENUM.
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

}  // namespace

namespace recorder {

bool Start(GlContext& gl, GlDevice& device, int depthBits, int stencilBits, int width, int height)
{
    // Resetting first means a restart forgets every earlier setting, the pending error included.
    gl = GlContext();
    if (!StartDevice(gl.submission, device, gl.state.textures, depthBits, stencilBits, width, height))
        return false;
    // GL's first viewport is the whole window.
    gl.raster.viewport[2] = width;
    gl.raster.viewport[3] = height;
    return true;
}

void Lose(GlContext& gl) { LoseDevice(gl.submission); }

bool Restore(GlContext& gl) { return RestoreDevice(gl.submission); }

bool ResizeBackBuffer(GlContext& gl, int width, int height)
{
    return ResizeDeviceBackBuffer(gl.submission, width, height);
}

void PresentBackBuffer(GlContext& gl, int width, int height)
{
    // The canvas size goes onto the submission before the frame is presented at it.
    gl.submission.width = width;
    gl.submission.height = height;
    PresentFrame(gl.submission);
}

// ---- Immediate mode ----

void Begin(GlContext& gl, GLenum mode)
{
    // A nested glBegin is refused by Usable with GL_INVALID_OPERATION; an unknown mode gets
    // GL_INVALID_ENUM from BeginPrimitive.
    if (Usable(gl))
        Check(gl, BeginPrimitive(gl.state.primitive, mode));
}

void End(GlContext& gl)
{
    PrimitiveState& primitive = gl.state.primitive;
    // glEnd is the one call that needs an open primitive, so its error case is the reverse of
    // Usable's.
    if (!primitive.inBeginEnd) {
        RecordError(gl, GL_INVALID_OPERATION);
        return;
    }
    primitive.inBeginEnd = false;
    QueueTriangles(gl);
    // Emptied only after QueueTriangles has assembled the triangles from these vertices.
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
    // Current values may change anywhere, inside or outside a primitive; only vertices made later
    // take them.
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
    // Reads as many floats as Matrix4 holds from `values`, which must have that many.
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
    // Pipeline flags are tried first, then the raster ones: GL_LIGHTING sets lighting.enabled,
    // GL_BLEND sets raster.enabled[0], and a capability in neither list raises GL_INVALID_ENUM.
    bool* flag = PipelineCapability(gl.state, capability);
    const int index = RasterCapabilityIndex(capability);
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
    const int index = RasterCapabilityIndex(capability);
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
    // Only validation: a valid hint changes nothing.
    if (!knownTarget || (mode != GL_FASTEST && mode != GL_NICEST && mode != GL_DONT_CARE))
        RecordError(gl, GL_INVALID_ENUM);
}

// ---- Per-fragment state and buffers ----

void Clear(GlContext& gl, GLbitfield mask)
{
    if (!Usable(gl))
        return;
    // Any bit beyond the three buffers, such as the accumulation bit, is refused and nothing is
    // queued.
    if ((mask & ~(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)) != 0) {
        RecordError(gl, GL_INVALID_VALUE);
        return;
    }
    QueueClear(gl.submission, gl.raster, mask);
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
    // Both factors are checked before either is stored, so a bad pair leaves the old pair intact.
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
    // All three operations must pass before any is stored.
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
    // Zero width or height is allowed; only negatives are refused.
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
    if (Usable(gl))
        FlushDevice(gl.submission);
}

// ---- Queries ----

GLenum GetError(GlContext& gl)
{
    const GLenum error = gl.pendingError;
    // Reading clears the error, so the next error to arrive can be recorded.
    gl.pendingError = GL_NO_ERROR;
    return error;
}

void GetIntegerv(GlContext& gl, GLenum name, GLint* values)
{
    if (!Usable(gl))
        return;
    // Every name writes one value except GL_VIEWPORT, which writes four, so `values` must hold
    // four then.
    if (name == GL_MATRIX_MODE)
        values[0] = static_cast<GLint>(gl.state.matrices.mode);
    else if (name == GL_MAX_TEXTURE_SIZE)
        values[0] = gl.submission.maxTextureSize;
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
    // A count of 0 marks a name the pipeline does not answer; otherwise 16 floats for a matrix or
    // 4 for the current colour are copied.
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
    // Widened one element at a time, since a float array cannot be copied bytewise into doubles.
    for (int index = 0; index < count; ++index)
        values[index] = local[index];
}

}  // namespace recorder
