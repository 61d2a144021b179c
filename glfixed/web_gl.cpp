// OpenGL 1.1 and gluPerspective in the browser: the fixed-function subset the
// scene draws with, over WebGL 1. WebGL has no immediate mode, matrix stacks
// or lighting, so those are the pipeline's, in the files beside this one
// (see fixed_function_state.h), which keep GL's state and make no WebGL
// call: glBegin/glEnd gather vertices, and glEnd has the pipeline transform
// them by the two matrix stacks and light them per vertex as desktop GL does
// (eye coordinates, default material, ambient and diffuse terms), then draws
// the triangles through one small shader that modulates the texture.
// Everything WebGL has itself (depth, stencil, blending, colour mask,
// clears, textures) goes straight through Emscripten's emscripten_gl* entry
// points, so GL errors come from WebGL as they would from a driver.
// The browser shows the canvas whenever the program yields, drawn or not,
// so drawing goes to a back buffer of our own (a framebuffer with the depth
// and stencil asked for) and only the swap copies it to the canvas: what is
// shown is always a whole, swapped frame, as with a double-buffered window.
// The back buffer follows the canvas's size (ResizeBackBuffer).
//
// A lost WebGL context is handled here, as a driver would after a GPU
// reset, so that the program's code stays as it is: the subset keeps on its
// side all the state the program set (its own pipeline's, and what it passes
// through to WebGL), hands out texture names of its own and keeps each
// texture's image as uploaded; while the context is lost it makes no WebGL
// calls, and once it is back it makes every object again and gives WebGL
// that state (LoseFixedFunctionContext, RestoreFixedFunctionContext).
//
// The subset and its limits:
// - primitives GL_QUADS and GL_TRIANGLES; vertices, normals, one texture
//   coordinate and colours as the program passes them;
// - the modelview (32 deep) and projection (4 deep) stacks; no texture matrix;
// - eight lights with ambient, diffuse and position; the default material,
//   whose specular and emission are zero, so no specular term; no
//   attenuation or spotlights, which the subset has no calls to set;
// - 2-D textures of level 0, internal format 3/GL_RGB or 4/GL_RGBA with the
//   same format, unsigned bytes. WebGL 1 samples a texture whose sides are
//   not powers of two only with edge clamping, so such a texture is clamped
//   whatever wrap mode is asked for; the program's coordinates stay in
//   [0, 1], where the two differ only in the outermost half texel. A texture
//   without an image, or with a mipmap filter (the subset makes no mipmaps),
//   is incomplete and leaves texturing off, as on the desktop;
// - a value the subset does not implement is refused with GL_INVALID_ENUM,
//   so glGetError tells rather than the picture going wrong.
#include "glfixed/web_gl.h"

#include "glfixed/fixed_function_state.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#define WEB_GL_ARRAY_BUFFER 0x8892
#define WEB_GL_STREAM_DRAW 0x88E0
#define WEB_GL_FRAGMENT_SHADER 0x8B30
#define WEB_GL_VERTEX_SHADER 0x8B31
#define WEB_GL_COMPILE_STATUS 0x8B81
#define WEB_GL_LINK_STATUS 0x8B82
#define WEB_GL_FRAMEBUFFER 0x8D40
#define WEB_GL_RENDERBUFFER 0x8D41
#define WEB_GL_COLOR_ATTACHMENT0 0x8CE0
#define WEB_GL_DEPTH_ATTACHMENT 0x8D00
#define WEB_GL_DEPTH_STENCIL_ATTACHMENT 0x821A
#define WEB_GL_DEPTH_STENCIL 0x84F9
#define WEB_GL_DEPTH_COMPONENT16 0x81A5
#define WEB_GL_FRAMEBUFFER_COMPLETE 0x8CD5

// WebGL through Emscripten, under names that leave the GL 1.1 names to us.
extern "C" {
void emscripten_glBindTexture(GLenum target, GLuint texture);
void emscripten_glBlendFunc(GLenum source, GLenum destination);
void emscripten_glClear(GLbitfield mask);
void emscripten_glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void emscripten_glClearDepthf(GLclampf depth);
void emscripten_glClearStencil(GLint stencil);
void emscripten_glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void emscripten_glDeleteTextures(GLsizei count, const GLuint* textures);
void emscripten_glDepthFunc(GLenum function);
void emscripten_glDepthMask(GLboolean write);
void emscripten_glDisable(GLenum capability);
void emscripten_glEnable(GLenum capability);
void emscripten_glFinish();
void emscripten_glFlush();
void emscripten_glGenTextures(GLsizei count, GLuint* textures);
GLenum emscripten_glGetError();
void emscripten_glGetFloatv(GLenum name, GLfloat* values);
void emscripten_glGetIntegerv(GLenum name, GLint* values);
GLboolean emscripten_glIsEnabled(GLenum capability);
GLboolean emscripten_glIsTexture(GLuint texture);
void emscripten_glPixelStorei(GLenum name, GLint value);
void emscripten_glStencilFunc(GLenum function, GLint reference, GLuint mask);
void emscripten_glStencilOp(GLenum stencilFail, GLenum depthFail, GLenum pass);
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels);
void emscripten_glTexParameteri(GLenum target, GLenum name, GLint value);
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);

void emscripten_glAttachShader(GLuint program, GLuint shader);
void emscripten_glBindAttribLocation(GLuint program, GLuint index, const char* name);
void emscripten_glBindBuffer(GLenum target, GLuint buffer);
void emscripten_glBufferData(GLenum target, intptr_t size, const void* data, GLenum usage);
void emscripten_glCompileShader(GLuint shader);
GLuint emscripten_glCreateProgram();
GLuint emscripten_glCreateShader(GLenum type);
void emscripten_glDeleteBuffers(GLsizei count, const GLuint* buffers);
void emscripten_glDeleteProgram(GLuint program);
void emscripten_glDeleteShader(GLuint shader);
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void emscripten_glEnableVertexAttribArray(GLuint index);
void emscripten_glGenBuffers(GLsizei count, GLuint* buffers);
void emscripten_glGetProgramiv(GLuint program, GLenum name, GLint* value);
void emscripten_glGetShaderiv(GLuint shader, GLenum name, GLint* value);
void emscripten_glLinkProgram(GLuint program);
void emscripten_glShaderSource(GLuint shader, GLsizei count, const char* const* sources, const GLint* lengths);
void emscripten_glUseProgram(GLuint program);
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                      GLsizei stride, const void* offset);

void emscripten_glBindFramebuffer(GLenum target, GLuint framebuffer);
void emscripten_glBindRenderbuffer(GLenum target, GLuint renderbuffer);
GLenum emscripten_glCheckFramebufferStatus(GLenum target);
void emscripten_glDeleteFramebuffers(GLsizei count, const GLuint* framebuffers);
void emscripten_glDeleteRenderbuffers(GLsizei count, const GLuint* renderbuffers);
void emscripten_glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                          GLuint renderbuffer);
void emscripten_glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                                       GLint level);
void emscripten_glGenFramebuffers(GLsizei count, GLuint* framebuffers);
void emscripten_glGenRenderbuffers(GLsizei count, GLuint* renderbuffers);
void emscripten_glRenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height);
}

namespace {

// The capabilities that WebGL has itself, in the order of `DeviceState::enabled`.
const GLenum deviceCapabilities[] = {GL_BLEND,           GL_CULL_FACE,    GL_DEPTH_TEST,  GL_DITHER,
                                     GL_POLYGON_OFFSET_FILL, GL_SCISSOR_TEST, GL_STENCIL_TEST};
const int deviceCapabilityCount = sizeof deviceCapabilities / sizeof deviceCapabilities[0];

// The state that goes straight through to WebGL, kept here as well so that a
// context made again after a loss can be given it, and so that the present
// need not ask WebGL (whose queries can wait on the frame's drawing). GL's
// initial values.
struct DeviceState {
    bool enabled[deviceCapabilityCount] = {false, false, false, true, false, false, false};
    float clearColor[4] = {0, 0, 0, 0};
    float clearDepth = 1.0f;
    GLint clearStencil = 0;
    GLenum depthFunction = GL_LESS;
    GLboolean depthMask = GL_TRUE;
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ZERO;
    GLenum stencilFunction = GL_ALWAYS;
    GLint stencilReference = 0;
    GLuint stencilMask = 0xFFFFFFFFu;
    GLenum stencilFail = GL_KEEP;
    GLenum stencilDepthFail = GL_KEEP;
    GLenum stencilPass = GL_KEEP;
    GLint unpackAlignment = 4;
    GLint packAlignment = 4;
    GLint viewport[4] = {0, 0, 0, 0};
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
};

enum { ATTRIBUTE_POSITION, ATTRIBUTE_COLOR, ATTRIBUTE_TEXCOORD };

// GL's state for the bound context: the pipeline's, what goes on to WebGL,
// and the first error not yet read.
FixedFunctionState state;
DeviceState device;
GLenum pendingError = GL_NO_ERROR;
// The context the state and the objects below belong to; 0 for none.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ownerContext = 0;
// Index 1 samples the bound texture, index 0 does not.
GLuint programs[2] = {0, 0};
GLuint vertexBuffer = 0;
// The triangles of the primitive being drawn, as the vertex buffer takes them.
std::vector<OutputVertex> outputVertices;

// The back buffer: a framebuffer with a colour texture of the canvas's size.
struct BackBuffer {
    GLuint framebuffer;
    GLuint color;
    GLuint depthStencil;
    int width;
    int height;
};
BackBuffer backBuffer = {0, 0, 0, 0, 0};
// What the back buffer was asked for, to make it again at another size or
// after a lost context.
int backBufferDepthBits = 0;
int backBufferStencilBits = 0;
// Set once a frame has been drawn into the back buffer since it was made:
// a back buffer just made (after a loss, at a new size) is not shown.
bool backBufferDrawn = false;
// Set while the context is lost: WebGL's objects are gone, and calls change
// only the state kept here until the context is back.
bool deviceLost = false;
// The context's largest texture side, asked once: WebGL's queries wait for
// all drawing so far.
GLint maxTextureSize = 0;

const char vertexShaderSource[] =
    "attribute vec4 clipPosition;\n"
    "attribute vec4 vertexColor;\n"
    "attribute vec2 vertexTexCoord;\n"
    "varying vec4 color;\n"
    "varying vec2 texCoord;\n"
    "void main() {\n"
    "    gl_Position = clipPosition;\n"
    "    color = vertexColor;\n"
    "    texCoord = vertexTexCoord;\n"
    "}\n";

const char fragmentPrecision[] =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec4 color;\n"
    "varying vec2 texCoord;\n";

const char plainFragmentBody[] = "void main() { gl_FragColor = color; }\n";

// GL_MODULATE: an RGB texture keeps the fragment's alpha (its own is 1).
const char texturedFragmentBody[] =
    "uniform sampler2D image;\n"
    "void main() { gl_FragColor = color * texture2D(image, texCoord); }\n";

void ResetState()
{
    state = FixedFunctionState();
    device = DeviceState();
    pendingError = GL_NO_ERROR;
}

void RecordError(GLenum error)
{
    // Like GL, the first error stays until glGetError reads it.
    if (pendingError == GL_NO_ERROR)
        pendingError = error;
}

// False when the call must do nothing: no context is current, or it came
// between glBegin and glEnd, where GL allows only vertex data.
bool Usable()
{
    if (ownerContext == 0)
        return false;
    if (state.primitive.inBeginEnd) {
        RecordError(GL_INVALID_OPERATION);
        return false;
    }
    return true;
}

// True when calls may go on to WebGL: its context is not lost.
bool Live() { return !deviceLost; }

// Records the pipeline's answer to a call.
void Check(GLenum error)
{
    if (error != GL_NO_ERROR)
        RecordError(error);
}

// WebGL's error, with the lost context's own (which the subset hides: it
// keeps what the calls asked for and gives it to the context once it is
// back) read as none.
GLenum WebGlError()
{
    const GLenum contextLostWebGl = 0x9242;
    const GLenum error = emscripten_glGetError();
    return error == contextLostWebGl ? GL_NO_ERROR : error;
}

void SetColor(float red, float green, float blue, float alpha)
{
    state.primitive.color[0] = red;
    state.primitive.color[1] = green;
    state.primitive.color[2] = blue;
    state.primitive.color[3] = alpha;
}

void DrawGatheredPrimitive()
{
    // Nothing is drawn while the context is lost.
    if (!Live())
        return;
    AssembleTriangles(state.matrices, state.lighting, state.primitive, outputVertices);
    if (outputVertices.empty())
        return;
    emscripten_glUseProgram(programs[BoundTextureComplete(state.textures) ? 1 : 0]);
    emscripten_glBufferData(WEB_GL_ARRAY_BUFFER, static_cast<intptr_t>(outputVertices.size() * sizeof(OutputVertex)),
                            outputVertices.data(), WEB_GL_STREAM_DRAW);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(outputVertices.size()));
}

GLuint CompileShader(GLenum type, const char* const* sources, GLsizei count)
{
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, count, sources, nullptr);
    emscripten_glCompileShader(shader);
    GLint compiled = 0;
    emscripten_glGetShaderiv(shader, WEB_GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        emscripten_glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const char* fragmentBody)
{
    const char* vertexSources[1] = {vertexShaderSource};
    const char* fragmentSources[2] = {fragmentPrecision, fragmentBody};
    const GLuint vertexShader = CompileShader(WEB_GL_VERTEX_SHADER, vertexSources, 1);
    const GLuint fragmentShader = CompileShader(WEB_GL_FRAGMENT_SHADER, fragmentSources, 2);
    if (vertexShader == 0 || fragmentShader == 0) {
        // The one that compiled; GL ignores the name 0.
        emscripten_glDeleteShader(vertexShader);
        emscripten_glDeleteShader(fragmentShader);
        return 0;
    }
    const GLuint program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, vertexShader);
    emscripten_glAttachShader(program, fragmentShader);
    emscripten_glBindAttribLocation(program, ATTRIBUTE_POSITION, "clipPosition");
    emscripten_glBindAttribLocation(program, ATTRIBUTE_COLOR, "vertexColor");
    emscripten_glBindAttribLocation(program, ATTRIBUTE_TEXCOORD, "vertexTexCoord");
    emscripten_glLinkProgram(program);
    emscripten_glDeleteShader(vertexShader);
    emscripten_glDeleteShader(fragmentShader);
    GLint linked = 0;
    emscripten_glGetProgramiv(program, WEB_GL_LINK_STATUS, &linked);
    if (!linked) {
        emscripten_glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Deletes the programs and the vertex buffer of a context that could not be
// set up; GL ignores the names still 0.
void ReleaseDrawingObjects()
{
    emscripten_glDeleteProgram(programs[0]);
    emscripten_glDeleteProgram(programs[1]);
    emscripten_glDeleteBuffers(1, &vertexBuffer);
    programs[0] = programs[1] = 0;
    vertexBuffer = 0;
}

// The subset's own objects; the vertex layout stays bound for the context's life.
bool MakeDrawingObjects()
{
    programs[0] = LinkProgram(plainFragmentBody);
    programs[1] = LinkProgram(texturedFragmentBody);
    if (programs[0] == 0 || programs[1] == 0)
        return false;
    emscripten_glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    emscripten_glGenBuffers(1, &vertexBuffer);
    emscripten_glBindBuffer(WEB_GL_ARRAY_BUFFER, vertexBuffer);
    const GLsizei stride = sizeof(OutputVertex);
    emscripten_glEnableVertexAttribArray(ATTRIBUTE_POSITION);
    emscripten_glEnableVertexAttribArray(ATTRIBUTE_COLOR);
    emscripten_glEnableVertexAttribArray(ATTRIBUTE_TEXCOORD);
    emscripten_glVertexAttribPointer(ATTRIBUTE_POSITION, 4, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<const void*>(offsetof(OutputVertex, clip)));
    emscripten_glVertexAttribPointer(ATTRIBUTE_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<const void*>(offsetof(OutputVertex, color)));
    emscripten_glVertexAttribPointer(ATTRIBUTE_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<const void*>(offsetof(OutputVertex, texCoord)));
    return emscripten_glGetError() == GL_NO_ERROR;
}

bool MakeBackBuffer(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, int depthBits, int stencilBits)
{
    BackBuffer& buffer = backBuffer;
    if (emscripten_webgl_get_drawing_buffer_size(context, &buffer.width, &buffer.height) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    emscripten_glGenTextures(1, &buffer.color);
    emscripten_glBindTexture(GL_TEXTURE_2D, buffer.color);
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, buffer.width, buffer.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            nullptr);
    // Copied to the canvas pixel for pixel.
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    emscripten_glBindTexture(GL_TEXTURE_2D, 0);
    emscripten_glGenFramebuffers(1, &buffer.framebuffer);
    emscripten_glBindFramebuffer(WEB_GL_FRAMEBUFFER, buffer.framebuffer);
    emscripten_glFramebufferTexture2D(WEB_GL_FRAMEBUFFER, WEB_GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffer.color, 0);
    // WebGL 1 has depth with stencil (at least 16 and 8 bits) or depth alone.
    if (depthBits > 0 || stencilBits > 0) {
        const bool stencil = stencilBits > 0;
        emscripten_glGenRenderbuffers(1, &buffer.depthStencil);
        emscripten_glBindRenderbuffer(WEB_GL_RENDERBUFFER, buffer.depthStencil);
        emscripten_glRenderbufferStorage(WEB_GL_RENDERBUFFER, stencil ? WEB_GL_DEPTH_STENCIL : WEB_GL_DEPTH_COMPONENT16,
                                         buffer.width, buffer.height);
        emscripten_glFramebufferRenderbuffer(WEB_GL_FRAMEBUFFER,
                                             stencil ? WEB_GL_DEPTH_STENCIL_ATTACHMENT : WEB_GL_DEPTH_ATTACHMENT,
                                             WEB_GL_RENDERBUFFER, buffer.depthStencil);
    }
    if (emscripten_glCheckFramebufferStatus(WEB_GL_FRAMEBUFFER) == WEB_GL_FRAMEBUFFER_COMPLETE &&
        emscripten_glGetError() == GL_NO_ERROR)
        return true;
    // Drawing goes to the canvas again; GL ignores the names still 0.
    emscripten_glBindFramebuffer(WEB_GL_FRAMEBUFFER, 0);
    emscripten_glDeleteFramebuffers(1, &buffer.framebuffer);
    emscripten_glDeleteRenderbuffers(1, &buffer.depthStencil);
    emscripten_glDeleteTextures(1, &buffer.color);
    buffer = BackBuffer{0, 0, 0, 0, 0};
    return false;
}

bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// WebGL 1 samples a texture whose sides are not powers of two only with edge
// clamping; asked-for wraps are kept and apply again once the image allows.
void ApplyWrap(const TextureRecord& texture)
{
    const bool clampOnly = !IsPowerOfTwo(texture.width) || !IsPowerOfTwo(texture.height);
    // GL 1.1's GL_CLAMP (with no border texels) is edge clamping.
    auto effective = [clampOnly](GLint wrap) {
        return clampOnly || wrap == GL_CLAMP ? static_cast<GLint>(GL_CLAMP_TO_EDGE) : wrap;
    };
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, effective(texture.wrapS));
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, effective(texture.wrapT));
}

// The index in `deviceCapabilities` of a capability WebGL has itself; -1
// for any other.
int DeviceCapability(GLenum capability)
{
    for (int index = 0; index < deviceCapabilityCount; ++index)
        if (deviceCapabilities[index] == capability)
            return index;
    return -1;
}

void SetCapability(GLenum capability, bool enabled)
{
    if (!Usable())
        return;
    bool* flag = PipelineCapability(state, capability);
    const int index = DeviceCapability(capability);
    if (flag != nullptr) {
        *flag = enabled;
    } else if (index < 0) {
        RecordError(GL_INVALID_ENUM);
    } else {
        device.enabled[index] = enabled;
        if (Live())
            (enabled ? emscripten_glEnable : emscripten_glDisable)(capability);
    }
}

// ---- WebGL's objects: made, given GL's state, and made again after a loss ----
// These only turn what the subset keeps into WebGL objects and state.

// The WebGL texture of the bound name; 0 for the default texture.
GLuint BoundWebTexture()
{
    const TextureRecord* texture = BoundTexture(state.textures);
    return texture == nullptr ? 0 : texture->deviceName;
}

// Specifies the bound WebGL texture's image; WebGL's error.
GLenum UploadImage(GLenum format, GLsizei width, GLsizei height, const void* pixels)
{
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                            pixels);
    return WebGlError();
}

void DeleteBackBuffer()
{
    if (backBuffer.framebuffer != 0)
        emscripten_glDeleteFramebuffers(1, &backBuffer.framebuffer);
    if (backBuffer.color != 0)
        emscripten_glDeleteTextures(1, &backBuffer.color);
    if (backBuffer.depthStencil != 0)
        emscripten_glDeleteRenderbuffers(1, &backBuffer.depthStencil);
    backBuffer = BackBuffer{0, 0, 0, 0, 0};
}

// Forgets every WebGL object of a lost context. WebGL ignores calls on a lost
// context, so the deletions make no GL work; they free Emscripten's records
// of the objects, which every loss would otherwise leave behind.
void ForgetDeviceObjects()
{
    for (GLuint& program : programs) {
        if (program != 0)
            emscripten_glDeleteProgram(program);
        program = 0;
    }
    if (vertexBuffer != 0)
        emscripten_glDeleteBuffers(1, &vertexBuffer);
    vertexBuffer = 0;
    DeleteBackBuffer();
    for (auto& entry : state.textures.records) {
        if (entry.second.deviceName != 0)
            emscripten_glDeleteTextures(1, &entry.second.deviceName);
        entry.second.deviceName = 0;
    }
}

// Gives WebGL all of GL's state that the subset passes through to it.
void ApplyDeviceState()
{
    for (int index = 0; index < deviceCapabilityCount; ++index)
        (device.enabled[index] ? emscripten_glEnable : emscripten_glDisable)(deviceCapabilities[index]);
    emscripten_glClearColor(device.clearColor[0], device.clearColor[1], device.clearColor[2], device.clearColor[3]);
    emscripten_glClearDepthf(device.clearDepth);
    emscripten_glClearStencil(device.clearStencil);
    emscripten_glColorMask(device.colorMask[0], device.colorMask[1], device.colorMask[2], device.colorMask[3]);
    emscripten_glDepthFunc(device.depthFunction);
    emscripten_glDepthMask(device.depthMask);
    emscripten_glBlendFunc(device.blendSource, device.blendDestination);
    emscripten_glStencilFunc(device.stencilFunction, device.stencilReference, device.stencilMask);
    emscripten_glStencilOp(device.stencilFail, device.stencilDepthFail, device.stencilPass);
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, device.unpackAlignment);
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, device.packAlignment);
    emscripten_glViewport(device.viewport[0], device.viewport[1], device.viewport[2], device.viewport[3]);
    emscripten_glBindFramebuffer(WEB_GL_FRAMEBUFFER, backBuffer.framebuffer);
    emscripten_glBindTexture(GL_TEXTURE_2D, BoundWebTexture());
}

// Makes every WebGL object again in a context that came back: the subset's
// programs and buffer, the back buffer at the canvas's size, and each
// texture from its kept image; then gives WebGL the kept state.
bool RemakeDeviceObjects()
{
    if (!MakeDrawingObjects() || !MakeBackBuffer(ownerContext, backBufferDepthBits, backBufferStencilBits))
        return false;
    for (auto& entry : state.textures.records) {
        TextureRecord& texture = entry.second;
        emscripten_glGenTextures(1, &texture.deviceName);
        emscripten_glBindTexture(GL_TEXTURE_2D, texture.deviceName);
        if (texture.width > 0 && texture.height > 0) {
            emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, texture.unpackAlignment);
            const void* pixels = texture.pixels.empty() ? nullptr : texture.pixels.data();
            if (UploadImage(texture.format, texture.width, texture.height, pixels) != GL_NO_ERROR)
                return false;
        }
        emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.minFilter);
        emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.magFilter);
        ApplyWrap(texture);
    }
    ApplyDeviceState();
    // A value WebGL refused before the loss is refused again here; the
    // program has had that error already.
    for (int reading = 0; reading < 8 && WebGlError() != GL_NO_ERROR; ++reading) {
    }
    return true;
}

}  // namespace

int BindFixedFunctionContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, int depthBits, int stencilBits)
{
    if (context == ownerContext)
        return 1;
    ResetState();
    ownerContext = context;
    deviceLost = false;
    backBufferDrawn = false;
    backBufferDepthBits = depthBits;
    backBufferStencilBits = stencilBits;
    if (!MakeDrawingObjects() || !MakeBackBuffer(context, depthBits, stencilBits)) {
        ReleaseDrawingObjects();
        DropFixedFunctionContext(context);
        return 0;
    }
    // GL's first viewport is the whole window.
    device.viewport[2] = backBuffer.width;
    device.viewport[3] = backBuffer.height;
    return 1;
}

void PresentBackBuffer()
{
    // A lost context has nothing to show, and a back buffer just made has no frame yet.
    if (ownerContext == 0 || deviceLost || !backBufferDrawn)
        return;
    // The canvas may have just taken a new size, which the back buffer takes after this copy.
    int canvasWidth = 0, canvasHeight = 0;
    emscripten_webgl_get_drawing_buffer_size(ownerContext, &canvasWidth, &canvasHeight);
    // What the copy changes, to be put back after it.
    static const GLenum tests[] = {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST};
    bool enabled[5];
    for (int index = 0; index < 5; ++index) {
        enabled[index] = device.enabled[DeviceCapability(tests[index])];
        if (enabled[index])
            emscripten_glDisable(tests[index]);
    }

    emscripten_glBindFramebuffer(WEB_GL_FRAMEBUFFER, 0);
    emscripten_glViewport(0, 0, canvasWidth, canvasHeight);
    emscripten_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    emscripten_glBindTexture(GL_TEXTURE_2D, backBuffer.color);
    emscripten_glUseProgram(programs[1]);
    // Two triangles over the whole canvas, white so that modulation keeps the texels.
    static const OutputVertex screen[6] = {
        {{-1, -1, 0, 1}, {1, 1, 1, 1}, {0, 0}}, {{1, -1, 0, 1}, {1, 1, 1, 1}, {1, 0}},
        {{1, 1, 0, 1}, {1, 1, 1, 1}, {1, 1}},   {{-1, -1, 0, 1}, {1, 1, 1, 1}, {0, 0}},
        {{1, 1, 0, 1}, {1, 1, 1, 1}, {1, 1}},   {{-1, 1, 0, 1}, {1, 1, 1, 1}, {0, 1}},
    };
    emscripten_glBufferData(WEB_GL_ARRAY_BUFFER, sizeof screen, screen, WEB_GL_STREAM_DRAW);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, 6);

    emscripten_glBindFramebuffer(WEB_GL_FRAMEBUFFER, backBuffer.framebuffer);
    emscripten_glBindTexture(GL_TEXTURE_2D, BoundWebTexture());
    const GLboolean* mask = device.colorMask;
    emscripten_glColorMask(mask[0], mask[1], mask[2], mask[3]);
    const GLint* viewport = device.viewport;
    emscripten_glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    for (int index = 0; index < 5; ++index)
        if (enabled[index])
            emscripten_glEnable(tests[index]);
}

void DropFixedFunctionContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context)
{
    if (context != ownerContext)
        return;
    // The objects go with the context itself.
    ResetState();
    ownerContext = 0;
    programs[0] = programs[1] = 0;
    vertexBuffer = 0;
    backBuffer = BackBuffer{0, 0, 0, 0, 0};
    maxTextureSize = 0;
    deviceLost = false;
    backBufferDrawn = false;
}

void LoseFixedFunctionContext()
{
    if (ownerContext == 0 || deviceLost)
        return;
    deviceLost = true;
    backBufferDrawn = false;
    ForgetDeviceObjects();
}

int RestoreFixedFunctionContext()
{
    if (ownerContext == 0 || !deviceLost)
        return 1;
    if (emscripten_is_webgl_context_lost(ownerContext))
        return 0;
    deviceLost = false;
    // The loss's own error, if the context still holds it.
    for (int reading = 0; reading < 8 && emscripten_glGetError() != GL_NO_ERROR; ++reading) {
    }
    if (RemakeDeviceObjects())
        return 1;
    ForgetDeviceObjects();
    deviceLost = true;
    return 0;
}

int ResizeBackBuffer()
{
    if (ownerContext == 0)
        return 0;
    // A lost context's back buffer is made at the canvas's size when it comes back.
    if (deviceLost)
        return 1;
    DeleteBackBuffer();
    backBufferDrawn = false;
    const bool made = MakeBackBuffer(ownerContext, backBufferDepthBits, backBufferStencilBits);
    emscripten_glBindTexture(GL_TEXTURE_2D, BoundWebTexture());
    return made ? 1 : 0;
}

// ---- Immediate mode ----

void glBegin(GLenum mode)
{
    if (!Usable())
        return;
    Check(BeginPrimitive(state.primitive, mode));
}

void glEnd()
{
    if (ownerContext == 0)
        return;
    if (!state.primitive.inBeginEnd) {
        RecordError(GL_INVALID_OPERATION);
        return;
    }
    state.primitive.inBeginEnd = false;
    DrawGatheredPrimitive();
    state.primitive.vertices.clear();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    // Outside glBegin/glEnd a vertex draws nothing.
    AddVertex(state.primitive, x, y, z);
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    state.primitive.normal[0] = x;
    state.primitive.normal[1] = y;
    state.primitive.normal[2] = z;
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    state.primitive.texCoord[0] = s;
    state.primitive.texCoord[1] = t;
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) { SetColor(red, green, blue, alpha); }

void glColor4d(GLdouble red, GLdouble green, GLdouble blue, GLdouble alpha)
{
    SetColor(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue), static_cast<float>(alpha));
}

// ---- Matrices ----

void glMatrixMode(GLenum mode)
{
    if (!Usable())
        return;
    Check(SelectMatrixStack(state.matrices, mode));
}

void glLoadIdentity()
{
    if (Usable())
        CurrentMatrix(state.matrices) = identityMatrix;
}

void glPushMatrix()
{
    if (Usable())
        Check(PushMatrix(state.matrices));
}

void glPopMatrix()
{
    if (Usable())
        Check(PopMatrix(state.matrices));
}

void glMultMatrixf(const GLfloat* values)
{
    if (!Usable())
        return;
    Matrix4 factor;
    std::memcpy(factor.m, values, sizeof factor.m);
    MultiplyCurrentMatrix(state.matrices, factor);
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z)
{
    if (Usable())
        TranslateCurrentMatrix(state.matrices, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    if (Usable())
        TranslateCurrentMatrix(state.matrices, x, y, z);
}

void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z)
{
    if (Usable())
        RotateCurrentMatrix(state.matrices, static_cast<float>(angle), static_cast<float>(x), static_cast<float>(y),
                            static_cast<float>(z));
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (Usable())
        RotateCurrentMatrix(state.matrices, angle, x, y, z);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    if (Usable())
        MultiplyPerspective(state.matrices, fovy, aspect, zNear, zFar);
}

// ---- Lighting and shading ----

void glLightfv(GLenum light, GLenum name, const GLfloat* values)
{
    if (!Usable())
        return;
    Check(SetLight(state.lighting, state.matrices.modelview.back(), light, name, values));
}

void glShadeModel(GLenum mode)
{
    if (!Usable())
        return;
    Check(SetShadeModel(state.primitive, mode));
}

void glEnable(GLenum capability) { SetCapability(capability, true); }

void glDisable(GLenum capability) { SetCapability(capability, false); }

GLboolean glIsEnabled(GLenum capability)
{
    if (!Usable())
        return GL_FALSE;
    const bool* flag = PipelineCapability(state, capability);
    if (flag != nullptr)
        return *flag ? GL_TRUE : GL_FALSE;
    const int index = DeviceCapability(capability);
    if (index < 0) {
        RecordError(GL_INVALID_ENUM);
        return GL_FALSE;
    }
    return device.enabled[index] ? GL_TRUE : GL_FALSE;
}

void glHint(GLenum, GLenum)
{
    // Hints may be ignored; WebGL always interpolates in perspective.
    Usable();
}

// ---- Per-fragment state and buffers: WebGL's own ----

// Each call keeps what it sets in `device` too, and goes on to WebGL
// while the context is not lost.

void glClear(GLbitfield mask)
{
    if (!Usable() || !Live())
        return;
    emscripten_glClear(mask);
    // A frame starts with this clear.
    if (mask & GL_COLOR_BUFFER_BIT)
        backBufferDrawn = true;
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    if (!Usable())
        return;
    const float color[4] = {red, green, blue, alpha};
    std::memcpy(device.clearColor, color, sizeof color);
    if (Live())
        emscripten_glClearColor(red, green, blue, alpha);
}

void glClearDepth(GLclampd depth)
{
    if (!Usable())
        return;
    device.clearDepth = static_cast<GLclampf>(depth);
    if (Live())
        emscripten_glClearDepthf(static_cast<GLclampf>(depth));
}

void glClearStencil(GLint stencil)
{
    if (!Usable())
        return;
    device.clearStencil = stencil;
    if (Live())
        emscripten_glClearStencil(stencil);
}

void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    if (!Usable())
        return;
    const GLboolean mask[4] = {red, green, blue, alpha};
    std::memcpy(device.colorMask, mask, sizeof mask);
    if (Live())
        emscripten_glColorMask(red, green, blue, alpha);
}

void glDepthFunc(GLenum function)
{
    if (!Usable())
        return;
    device.depthFunction = function;
    if (Live())
        emscripten_glDepthFunc(function);
}

void glDepthMask(GLboolean write)
{
    if (!Usable())
        return;
    device.depthMask = write;
    if (Live())
        emscripten_glDepthMask(write);
}

void glBlendFunc(GLenum source, GLenum destination)
{
    if (!Usable())
        return;
    device.blendSource = source;
    device.blendDestination = destination;
    if (Live())
        emscripten_glBlendFunc(source, destination);
}

void glStencilFunc(GLenum function, GLint reference, GLuint mask)
{
    if (!Usable())
        return;
    device.stencilFunction = function;
    device.stencilReference = reference;
    device.stencilMask = mask;
    if (Live())
        emscripten_glStencilFunc(function, reference, mask);
}

void glStencilOp(GLenum stencilFail, GLenum depthFail, GLenum pass)
{
    if (!Usable())
        return;
    device.stencilFail = stencilFail;
    device.stencilDepthFail = depthFail;
    device.stencilPass = pass;
    if (Live())
        emscripten_glStencilOp(stencilFail, depthFail, pass);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (!Usable())
        return;
    // Negative sizes are WebGL's to refuse; the kept viewport stays as it was.
    if (width >= 0 && height >= 0) {
        const GLint viewport[4] = {x, y, width, height};
        std::memcpy(device.viewport, viewport, sizeof viewport);
    } else if (!Live()) {
        RecordError(GL_INVALID_VALUE);
    }
    if (Live())
        emscripten_glViewport(x, y, width, height);
}

void glFinish()
{
    if (Usable() && Live())
        emscripten_glFinish();
}

void glFlush()
{
    if (Usable() && Live())
        emscripten_glFlush();
}

GLenum glGetError()
{
    if (ownerContext == 0)
        return GL_NO_ERROR;
    const GLenum error = pendingError;
    if (error != GL_NO_ERROR) {
        pendingError = GL_NO_ERROR;
        return error;
    }
    return Live() ? WebGlError() : GL_NO_ERROR;
}

void glGetIntegerv(GLenum name, GLint* values)
{
    if (!Usable())
        return;
    if (name == GL_MATRIX_MODE)
        values[0] = static_cast<GLint>(state.matrices.mode);
    else if (name == GL_MAX_TEXTURE_SIZE)
        values[0] = maxTextureSize;
    else if (name == GL_TEXTURE_BINDING_2D)
        values[0] = static_cast<GLint>(state.textures.bound);
    else if (name == GL_VIEWPORT)
        std::memcpy(values, device.viewport, sizeof device.viewport);
    else if (name == GL_UNPACK_ALIGNMENT)
        values[0] = device.unpackAlignment;
    else if (name == GL_PACK_ALIGNMENT)
        values[0] = device.packAlignment;
    else if (Live())
        emscripten_glGetIntegerv(name, values);
    else
        // A lost context answers nothing else; the first value is cleared
        // so that no caller reads what was there before.
        values[0] = 0;
}

void glGetFloatv(GLenum name, GLfloat* values)
{
    if (!Usable())
        return;
    const float* local = nullptr;
    const int count = PipelineValues(state, name, &local);
    if (count == 0) {
        if (Live())
            emscripten_glGetFloatv(name, values);
        else
            values[0] = 0.0f;
        return;
    }
    std::memcpy(values, local, count * sizeof(float));
}

void glGetDoublev(GLenum name, GLdouble* values)
{
    if (!Usable())
        return;
    const float* local = nullptr;
    const int count = PipelineValues(state, name, &local);
    if (count == 0) {
        // Only matrix and colour queries are asked for doubles here.
        RecordError(GL_INVALID_ENUM);
        return;
    }
    for (int index = 0; index < count; ++index)
        values[index] = local[index];
}

// ---- Textures ----
// Names are the subset's own, each with the WebGL texture made for it while
// the context lives, so that a program's names stay good across a loss.

void glGenTextures(GLsizei count, GLuint* textures)
{
    if (!Usable())
        return;
    if (count < 0) {
        RecordError(GL_INVALID_VALUE);
        return;
    }
    GenerateTextureNames(state.textures, count, textures);
}

void glDeleteTextures(GLsizei count, const GLuint* textures)
{
    if (!Usable())
        return;
    if (count < 0) {
        RecordError(GL_INVALID_VALUE);
        return;
    }
    for (GLsizei index = 0; index < count; ++index) {
        const auto found = state.textures.records.find(textures[index]);
        if (found == state.textures.records.end())
            continue;
        // WebGL binds 0 in place of a deleted bound texture itself.
        if (found->second.deviceName != 0 && Live())
            emscripten_glDeleteTextures(1, &found->second.deviceName);
        state.textures.records.erase(found);
        // Deleting the bound texture binds 0 again.
        if (textures[index] == state.textures.bound)
            state.textures.bound = 0;
    }
}

void glBindTexture(GLenum target, GLuint texture)
{
    if (!Usable())
        return;
    if (target != GL_TEXTURE_2D) {
        RecordError(GL_INVALID_ENUM);
        return;
    }
    state.textures.bound = texture;
    GLuint webName = 0;
    if (texture != 0) {
        // A name's first binding makes its texture.
        TextureRecord& record = state.textures.records[texture];
        if (record.deviceName == 0 && Live())
            emscripten_glGenTextures(1, &record.deviceName);
        webName = record.deviceName;
    }
    if (Live())
        emscripten_glBindTexture(target, webName);
}

GLboolean glIsTexture(GLuint texture)
{
    if (!Usable())
        return GL_FALSE;
    return texture != 0 && state.textures.records.count(texture) != 0 ? GL_TRUE : GL_FALSE;
}

void glTexParameteri(GLenum target, GLenum name, GLint value)
{
    if (!Usable())
        return;
    if (target != GL_TEXTURE_2D) {
        RecordError(GL_INVALID_ENUM);
        return;
    }
    TextureRecord* bound = BoundTexture(state.textures);
    if (bound == nullptr) {
        // The default texture cannot be drawn with in the subset anyway.
        if (Live())
            emscripten_glTexParameteri(target, name, value);
        return;
    }
    TextureRecord& texture = *bound;
    if (name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T) {
        (name == GL_TEXTURE_WRAP_S ? texture.wrapS : texture.wrapT) = value;
        if (Live())
            ApplyWrap(texture);
        return;
    }
    if (name == GL_TEXTURE_MIN_FILTER)
        texture.minFilter = value;
    else if (name == GL_TEXTURE_MAG_FILTER)
        texture.magFilter = value;
    if (Live())
        emscripten_glTexParameteri(target, name, value);
}

void glPixelStorei(GLenum name, GLint value)
{
    if (!Usable())
        return;
    const bool alignment = value == 1 || value == 2 || value == 4 || value == 8;
    if (name == GL_UNPACK_ALIGNMENT && alignment)
        device.unpackAlignment = value;
    else if (name == GL_PACK_ALIGNMENT && alignment)
        device.packAlignment = value;
    if (Live())
        emscripten_glPixelStorei(name, value);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid* pixels)
{
    if (!Usable())
        return;
    if (target != GL_TEXTURE_2D || type != GL_UNSIGNED_BYTE) {
        RecordError(GL_INVALID_ENUM);
        return;
    }
    const bool rgb = (internalFormat == 3 || internalFormat == GL_RGB) && format == GL_RGB;
    const bool rgba = (internalFormat == 4 || internalFormat == GL_RGBA) && format == GL_RGBA;
    if (!rgb && !rgba) {
        RecordError(GL_INVALID_ENUM);
        return;
    }
    // Refused here, as GL refuses them, rather than left to WebGL's console warnings.
    if (level != 0 || border != 0 || width < 0 || height < 0 || width > maxTextureSize || height > maxTextureSize) {
        RecordError(GL_INVALID_VALUE);
        return;
    }
    const GLenum webFormat = rgb ? GL_RGB : GL_RGBA;
    if (Live()) {
        const GLenum error = UploadImage(webFormat, width, height, pixels);
        if (error != GL_NO_ERROR) {
            RecordError(error);
            return;
        }
    }
    TextureRecord* texture = BoundTexture(state.textures);
    if (texture == nullptr)
        return;
    texture->width = width;
    texture->height = height;
    KeepImage(*texture, webFormat, device.unpackAlignment, pixels);

    if (Live())
        ApplyWrap(*texture);
}
