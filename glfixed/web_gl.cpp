// OpenGL 1.1 and gluPerspective in the browser: the fixed-function subset the
// scene draws with, over WebGL 1. WebGL has no immediate mode, matrix stacks
// or lighting, so those live here: glBegin/glEnd gather vertices, and glEnd
// transforms them by the two matrix stacks, lights them per vertex as desktop
// GL does (eye coordinates, default material, ambient and diffuse terms) and
// draws them as triangles through one small shader that modulates the
// texture. Everything WebGL has itself (depth, stencil, blending, colour
// mask, clears, textures) goes straight through Emscripten's emscripten_gl*
// entry points, so GL errors come from WebGL as they would from a driver.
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

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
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

// Column-major, as GL stores matrices: row r, column c at 4 * c + r.
struct Matrix {
    float m[16];
};

const Matrix identityMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

struct Light {
    bool enabled;
    float ambient[4];
    float diffuse[4];
    float position[4];  // in eye coordinates, as placed by glLightfv
};

// What a texture name holds: its image's size, filters and wraps for
// completeness and wrap clamping, and the WebGL texture behind it. The
// names are the subset's own, so that they outlive a lost context.
struct TextureRecord {
    int width = 0;
    int height = 0;
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
    GLint magFilter = GL_LINEAR;
    GLint wrapS = GL_REPEAT;
    GLint wrapT = GL_REPEAT;
    // The WebGL texture; 0 while the context is lost.
    GLuint webName = 0;
    // The image as uploaded (rows padded to `unpackAlignment`), kept to be
    // uploaded again after a lost context; empty for none. This doubles the
    // textures' memory while they live: 486 KiB for the eight files (six
    // 128 x 128 and a 256 x 256 and a 256 x 8 image, RGB), freed with the
    // texture.
    GLenum format = GL_RGB;
    GLint unpackAlignment = 4;
    std::vector<unsigned char> pixels;
};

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
};

struct SourceVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
    float color[4];
};

// What the shader reads, one record per triangle corner.
struct OutputVertex {
    float clip[4];
    float color[4];
    float texCoord[2];
};

enum { ATTRIBUTE_POSITION, ATTRIBUTE_COLOR, ATTRIBUTE_TEXCOORD };

// GL's state for one context, as far as the subset keeps it.
struct FixedFunctionState {
    GLenum matrixMode = GL_MODELVIEW;
    std::vector<Matrix> modelview{identityMatrix};   // back() is the current matrix
    std::vector<Matrix> projection{identityMatrix};
    float color[4] = {1, 1, 1, 1};
    float normal[3] = {0, 0, 1};
    float texCoord[2] = {0, 0};
    bool lighting = false;
    bool texturing = false;
    bool normalize = false;
    GLenum shadeModel = GL_SMOOTH;
    Light lights[8];
    GLuint boundTexture = 0;
    std::map<GLuint, TextureRecord> textures;
    // The next texture name glGenTextures tries.
    GLuint nextTextureName = 1;
    DeviceState device;
    // Kept here too, for the copy to the canvas: WebGL's queries can wait on
    // the whole frame's drawing.
    GLint viewport[4] = {0, 0, 0, 0};
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLenum error = GL_NO_ERROR;
    bool inBeginEnd = false;
    GLenum primitive = GL_QUADS;
    std::vector<SourceVertex> vertices;
};

const size_t modelviewDepth = 32;
const size_t projectionDepth = 4;

// The light model's ambient and the default material (GL's initial values).
const float sceneAmbient = 0.2f;
const float materialAmbient = 0.2f;
const float materialDiffuse = 0.8f;

FixedFunctionState state;
// The context the state and the objects below belong to; 0 for none.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ownerContext = 0;
// Index 1 samples the bound texture, index 0 does not.
GLuint programs[2] = {0, 0};
GLuint vertexBuffer = 0;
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
    for (int index = 0; index < 8; ++index) {
        Light& light = state.lights[index];
        light.enabled = false;
        // Light 0 starts white, the others dark; all point down -z from infinity.
        const float diffuse = index == 0 ? 1.0f : 0.0f;
        const float ambient[4] = {0, 0, 0, 1};
        const float diffuseColor[4] = {diffuse, diffuse, diffuse, 1};
        const float position[4] = {0, 0, 1, 0};
        std::memcpy(light.ambient, ambient, sizeof ambient);
        std::memcpy(light.diffuse, diffuseColor, sizeof diffuseColor);
        std::memcpy(light.position, position, sizeof position);
    }
}

void RecordError(GLenum error)
{
    // Like GL, the first error stays until glGetError reads it.
    if (state.error == GL_NO_ERROR)
        state.error = error;
}

// False when the call must do nothing: no context is current, or it came
// between glBegin and glEnd, where GL allows only vertex data.
bool Usable()
{
    if (ownerContext == 0)
        return false;
    if (state.inBeginEnd) {
        RecordError(GL_INVALID_OPERATION);
        return false;
    }
    return true;
}

// True when calls may go on to WebGL: its context is not lost.
bool Live() { return !deviceLost; }

// WebGL's error, with the lost context's own (which the subset hides: it
// keeps what the calls asked for and gives it to the context once it is
// back) read as none.
GLenum WebGlError()
{
    const GLenum contextLostWebGl = 0x9242;
    const GLenum error = emscripten_glGetError();
    return error == contextLostWebGl ? GL_NO_ERROR : error;
}

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix product;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + row] * b.m[4 * column + k];
            product.m[4 * column + row] = sum;
        }
    }
    return product;
}

void Transform(const Matrix& matrix, const float in[4], float out[4])
{
    for (int row = 0; row < 4; ++row) {
        out[row] = matrix.m[row] * in[0] + matrix.m[4 + row] * in[1] + matrix.m[8 + row] * in[2] +
                   matrix.m[12 + row] * in[3];
    }
}

std::vector<Matrix>& CurrentStack()
{
    return state.matrixMode == GL_PROJECTION ? state.projection : state.modelview;
}

void MultiplyCurrent(const Matrix& factor)
{
    Matrix& current = CurrentStack().back();
    current = Multiply(current, factor);
}

// The inverse transpose of the modelview's upper 3 x 3, which carries normals
// into eye coordinates: its cofactors over its determinant.
void NormalMatrix(const Matrix& modelview, float normalMatrix[3][3])
{
    auto at = [&modelview](int row, int column) { return modelview.m[4 * column + row]; };
    float cofactor[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3;
            const int c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            cofactor[row][column] = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
        }
    }
    const float determinant = at(0, 0) * cofactor[0][0] + at(0, 1) * cofactor[0][1] + at(0, 2) * cofactor[0][2];
    const float scale = determinant != 0.0f ? 1.0f / determinant : 0.0f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            normalMatrix[row][column] = cofactor[row][column] * scale;
}

// Desktop GL's lighting of one vertex for the default material: the scene's
// ambient, then each enabled light's ambient and diffuse terms.
void LightVertex(const float eye[4], const float normal[3], float color[4])
{
    float lit[3];
    for (int channel = 0; channel < 3; ++channel)
        lit[channel] = sceneAmbient * materialAmbient;
    for (const Light& light : state.lights) {
        if (!light.enabled)
            continue;
        float toLight[3];
        for (int axis = 0; axis < 3; ++axis) {
            toLight[axis] = light.position[3] != 0.0f
                                ? light.position[axis] / light.position[3] - eye[axis] / eye[3]
                                : light.position[axis];
        }
        const float length = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
        float facing = 0.0f;
        if (length > 0.0f)
            facing = (normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2]) / length;
        if (facing < 0.0f)
            facing = 0.0f;
        for (int channel = 0; channel < 3; ++channel) {
            lit[channel] += light.ambient[channel] * materialAmbient +
                            facing * light.diffuse[channel] * materialDiffuse;
        }
    }
    for (int channel = 0; channel < 3; ++channel)
        color[channel] = Clamp01(lit[channel]);
    // The lit alpha is the material's diffuse alpha.
    color[3] = 1.0f;
}

OutputVertex ProcessVertex(const SourceVertex& source, const float normalMatrix[3][3])
{
    const float object[4] = {source.position[0], source.position[1], source.position[2], 1.0f};
    float eye[4];
    Transform(state.modelview.back(), object, eye);
    OutputVertex out;
    Transform(state.projection.back(), eye, out.clip);
    out.texCoord[0] = source.texCoord[0];
    out.texCoord[1] = source.texCoord[1];
    if (!state.lighting) {
        for (int channel = 0; channel < 4; ++channel)
            out.color[channel] = Clamp01(source.color[channel]);
        return out;
    }
    float normal[3];
    for (int row = 0; row < 3; ++row) {
        normal[row] = normalMatrix[row][0] * source.normal[0] + normalMatrix[row][1] * source.normal[1] +
                      normalMatrix[row][2] * source.normal[2];
    }
    if (state.normalize) {
        const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        if (length > 0.0f)
            for (float& component : normal)
                component /= length;
    }
    LightVertex(eye, normal, out.color);
    return out;
}

bool TextureComplete()
{
    if (!state.texturing)
        return false;
    const auto found = state.textures.find(state.boundTexture);
    if (found == state.textures.end())
        return false;
    const TextureRecord& texture = found->second;
    const bool mipmapFilter = texture.minFilter != GL_NEAREST && texture.minFilter != GL_LINEAR;
    return texture.width > 0 && texture.height > 0 && !mipmapFilter;
}

// The gathered primitive as triangles; a quad a b c d splits along b-d, as
// Mesa splits it, which decides how lit colours are interpolated.
void AssembleTriangles()
{
    outputVertices.clear();
    float normalMatrix[3][3];
    NormalMatrix(state.modelview.back(), normalMatrix);
    std::vector<OutputVertex> processed;
    processed.reserve(state.vertices.size());
    for (const SourceVertex& vertex : state.vertices)
        processed.push_back(ProcessVertex(vertex, normalMatrix));

    const size_t corners = state.primitive == GL_QUADS ? 4 : 3;
    static const int quadOrder[6] = {0, 1, 3, 1, 2, 3};
    static const int triangleOrder[3] = {0, 1, 2};
    const int* order = corners == 4 ? quadOrder : triangleOrder;
    const int orderLength = corners == 4 ? 6 : 3;
    // Incomplete primitives at the end are dropped, as GL drops them.
    for (size_t first = 0; first + corners <= processed.size(); first += corners) {
        for (int index = 0; index < orderLength; ++index) {
            OutputVertex vertex = processed[first + order[index]];
            // Flat shading takes the primitive's last vertex's colour.
            if (state.shadeModel == GL_FLAT)
                std::memcpy(vertex.color, processed[first + corners - 1].color, sizeof vertex.color);
            outputVertices.push_back(vertex);
        }
    }
}

void DrawGatheredPrimitive()
{
    // Nothing is drawn while the context is lost.
    if (!Live())
        return;
    AssembleTriangles();
    if (outputVertices.empty())
        return;
    emscripten_glUseProgram(programs[TextureComplete() ? 1 : 0]);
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

bool LocalCapability(GLenum capability, bool** flag)
{
    if (capability >= GL_LIGHT0 && capability < GL_LIGHT0 + 8) {
        *flag = &state.lights[capability - GL_LIGHT0].enabled;
        return true;
    }
    switch (capability) {
    case GL_LIGHTING:
        *flag = &state.lighting;
        return true;
    case GL_TEXTURE_2D:
        *flag = &state.texturing;
        return true;
    case GL_NORMALIZE:
        *flag = &state.normalize;
        return true;
    default:
        return false;
    }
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
    bool* flag = nullptr;
    const int device = DeviceCapability(capability);
    if (LocalCapability(capability, &flag)) {
        *flag = enabled;
    } else if (device < 0) {
        RecordError(GL_INVALID_ENUM);
    } else {
        state.device.enabled[device] = enabled;
        if (Live())
            (enabled ? emscripten_glEnable : emscripten_glDisable)(capability);
    }
}

// The matrix queries the subset answers itself; false for any other name.
bool LocalMatrix(GLenum name, const float** values)
{
    if (name == GL_MODELVIEW_MATRIX)
        *values = state.modelview.back().m;
    else if (name == GL_PROJECTION_MATRIX)
        *values = state.projection.back().m;
    else if (name == GL_CURRENT_COLOR)
        *values = state.color;
    else
        return false;
    return true;
}

void Rotate(float angle, float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f)
        return;
    x /= length;
    y /= length;
    z /= length;
    const float radians = angle * static_cast<float>(M_PI / 180.0);
    const float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    const Matrix rotation = {{x * x * t + c, y * x * t + z * s, x * z * t - y * s, 0,
                              x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0,
                              x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0,
                              0, 0, 0, 1}};
    MultiplyCurrent(rotation);
}

void Translate(float x, float y, float z)
{
    Matrix translation = identityMatrix;
    translation.m[12] = x;
    translation.m[13] = y;
    translation.m[14] = z;
    MultiplyCurrent(translation);
}

void SetColor(float red, float green, float blue, float alpha)
{
    state.color[0] = red;
    state.color[1] = green;
    state.color[2] = blue;
    state.color[3] = alpha;
}

// ---- WebGL's objects: made, given GL's state, and made again after a loss ----
// Apart from the pipeline above: these only turn what the subset keeps into
// WebGL objects and state.

// The WebGL texture of the bound name; 0 for the default texture.
GLuint BoundWebTexture()
{
    const auto found = state.textures.find(state.boundTexture);
    return found == state.textures.end() ? 0 : found->second.webName;
}

// Specifies the bound WebGL texture's image; WebGL's error.
GLenum UploadImage(GLenum format, GLsizei width, GLsizei height, const void* pixels)
{
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                            pixels);
    return WebGlError();
}

// Keeps a copy of the image just given to `texture` (its size already set),
// as many bytes as the upload read: rows padded to the unpack alignment.
void KeepImage(TextureRecord& texture, GLenum format, const void* pixels)
{
    texture.format = format;
    texture.unpackAlignment = state.device.unpackAlignment;
    if (pixels == nullptr || texture.width == 0 || texture.height == 0) {
        std::vector<unsigned char>().swap(texture.pixels);
        return;
    }
    const size_t row = static_cast<size_t>(texture.width) * (format == GL_RGB ? 3 : 4);
    const size_t alignment = static_cast<size_t>(texture.unpackAlignment);
    const size_t stride = (row + alignment - 1) / alignment * alignment;
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    texture.pixels.assign(bytes, bytes + stride * static_cast<size_t>(texture.height - 1) + row);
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
    for (auto& entry : state.textures) {
        if (entry.second.webName != 0)
            emscripten_glDeleteTextures(1, &entry.second.webName);
        entry.second.webName = 0;
    }
}

// Gives WebGL all of GL's state that the subset passes through to it.
void ApplyDeviceState()
{
    const DeviceState& device = state.device;
    for (int index = 0; index < deviceCapabilityCount; ++index)
        (device.enabled[index] ? emscripten_glEnable : emscripten_glDisable)(deviceCapabilities[index]);
    emscripten_glClearColor(device.clearColor[0], device.clearColor[1], device.clearColor[2], device.clearColor[3]);
    emscripten_glClearDepthf(device.clearDepth);
    emscripten_glClearStencil(device.clearStencil);
    emscripten_glColorMask(state.colorMask[0], state.colorMask[1], state.colorMask[2], state.colorMask[3]);
    emscripten_glDepthFunc(device.depthFunction);
    emscripten_glDepthMask(device.depthMask);
    emscripten_glBlendFunc(device.blendSource, device.blendDestination);
    emscripten_glStencilFunc(device.stencilFunction, device.stencilReference, device.stencilMask);
    emscripten_glStencilOp(device.stencilFail, device.stencilDepthFail, device.stencilPass);
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, device.unpackAlignment);
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, device.packAlignment);
    emscripten_glViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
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
    for (auto& entry : state.textures) {
        TextureRecord& texture = entry.second;
        emscripten_glGenTextures(1, &texture.webName);
        emscripten_glBindTexture(GL_TEXTURE_2D, texture.webName);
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
    state.viewport[2] = backBuffer.width;
    state.viewport[3] = backBuffer.height;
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
        enabled[index] = state.device.enabled[DeviceCapability(tests[index])];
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
    const GLboolean* mask = state.colorMask;
    emscripten_glColorMask(mask[0], mask[1], mask[2], mask[3]);
    const GLint* viewport = state.viewport;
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
    if (mode != GL_QUADS && mode != GL_TRIANGLES) {
        RecordError(GL_INVALID_ENUM);
        return;
    }
    state.inBeginEnd = true;
    state.primitive = mode;
    state.vertices.clear();
}

void glEnd()
{
    if (ownerContext == 0)
        return;
    if (!state.inBeginEnd) {
        RecordError(GL_INVALID_OPERATION);
        return;
    }
    state.inBeginEnd = false;
    DrawGatheredPrimitive();
    state.vertices.clear();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    // Outside glBegin/glEnd a vertex draws nothing.
    if (!state.inBeginEnd)
        return;
    SourceVertex vertex;
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    std::memcpy(vertex.normal, state.normal, sizeof vertex.normal);
    std::memcpy(vertex.texCoord, state.texCoord, sizeof vertex.texCoord);
    std::memcpy(vertex.color, state.color, sizeof vertex.color);
    state.vertices.push_back(vertex);
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    state.normal[0] = x;
    state.normal[1] = y;
    state.normal[2] = z;
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    state.texCoord[0] = s;
    state.texCoord[1] = t;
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
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION) {
        RecordError(GL_INVALID_ENUM);
        return;
    }
    state.matrixMode = mode;
}

void glLoadIdentity()
{
    if (Usable())
        CurrentStack().back() = identityMatrix;
}

void glPushMatrix()
{
    if (!Usable())
        return;
    std::vector<Matrix>& stack = CurrentStack();
    const size_t depth = state.matrixMode == GL_PROJECTION ? projectionDepth : modelviewDepth;
    if (stack.size() >= depth) {
        RecordError(GL_STACK_OVERFLOW);
        return;
    }
    stack.push_back(stack.back());
}

void glPopMatrix()
{
    if (!Usable())
        return;
    std::vector<Matrix>& stack = CurrentStack();
    if (stack.size() <= 1) {
        RecordError(GL_STACK_UNDERFLOW);
        return;
    }
    stack.pop_back();
}

void glMultMatrixf(const GLfloat* values)
{
    if (!Usable())
        return;
    Matrix factor;
    std::memcpy(factor.m, values, sizeof factor.m);
    MultiplyCurrent(factor);
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z)
{
    if (Usable())
        Translate(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    if (Usable())
        Translate(x, y, z);
}

void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z)
{
    if (Usable())
        Rotate(static_cast<float>(angle), static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (Usable())
        Rotate(angle, x, y, z);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    if (!Usable())
        return;
    const double radians = fovy / 2.0 * M_PI / 180.0;
    const double depth = zFar - zNear;
    const double sine = std::sin(radians);
    // As GLU: a degenerate frustum leaves the matrix as it is.
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0)
        return;
    const double cotangent = std::cos(radians) / sine;
    Matrix perspective = identityMatrix;
    perspective.m[0] = static_cast<float>(cotangent / aspect);
    perspective.m[5] = static_cast<float>(cotangent);
    perspective.m[10] = static_cast<float>(-(zFar + zNear) / depth);
    perspective.m[11] = -1.0f;
    perspective.m[14] = static_cast<float>(-2.0 * zNear * zFar / depth);
    perspective.m[15] = 0.0f;
    MultiplyCurrent(perspective);
}

// ---- Lighting and shading ----

void glLightfv(GLenum light, GLenum name, const GLfloat* values)
{
    if (!Usable())
        return;
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + 8) {
        RecordError(GL_INVALID_ENUM);
        return;
    }
    Light& target = state.lights[light - GL_LIGHT0];
    if (name == GL_AMBIENT)
        std::memcpy(target.ambient, values, sizeof target.ambient);
    else if (name == GL_DIFFUSE)
        std::memcpy(target.diffuse, values, sizeof target.diffuse);
    else if (name == GL_POSITION)
        // Fixed in eye coordinates by the modelview matrix of this moment.
        Transform(state.modelview.back(), values, target.position);
    else
        RecordError(GL_INVALID_ENUM);
}

void glShadeModel(GLenum mode)
{
    if (!Usable())
        return;
    if (mode != GL_SMOOTH && mode != GL_FLAT) {
        RecordError(GL_INVALID_ENUM);
        return;
    }
    state.shadeModel = mode;
}

void glEnable(GLenum capability) { SetCapability(capability, true); }

void glDisable(GLenum capability) { SetCapability(capability, false); }

GLboolean glIsEnabled(GLenum capability)
{
    if (!Usable())
        return GL_FALSE;
    bool* flag = nullptr;
    if (LocalCapability(capability, &flag))
        return *flag ? GL_TRUE : GL_FALSE;
    const int device = DeviceCapability(capability);
    if (device < 0) {
        RecordError(GL_INVALID_ENUM);
        return GL_FALSE;
    }
    return state.device.enabled[device] ? GL_TRUE : GL_FALSE;
}

void glHint(GLenum, GLenum)
{
    // Hints may be ignored; WebGL always interpolates in perspective.
    Usable();
}

// ---- Per-fragment state and buffers: WebGL's own ----

// Each call keeps what it sets in `state.device` too, and goes on to WebGL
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
    std::memcpy(state.device.clearColor, color, sizeof color);
    if (Live())
        emscripten_glClearColor(red, green, blue, alpha);
}

void glClearDepth(GLclampd depth)
{
    if (!Usable())
        return;
    state.device.clearDepth = static_cast<GLclampf>(depth);
    if (Live())
        emscripten_glClearDepthf(static_cast<GLclampf>(depth));
}

void glClearStencil(GLint stencil)
{
    if (!Usable())
        return;
    state.device.clearStencil = stencil;
    if (Live())
        emscripten_glClearStencil(stencil);
}

void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    if (!Usable())
        return;
    const GLboolean mask[4] = {red, green, blue, alpha};
    std::memcpy(state.colorMask, mask, sizeof mask);
    if (Live())
        emscripten_glColorMask(red, green, blue, alpha);
}

void glDepthFunc(GLenum function)
{
    if (!Usable())
        return;
    state.device.depthFunction = function;
    if (Live())
        emscripten_glDepthFunc(function);
}

void glDepthMask(GLboolean write)
{
    if (!Usable())
        return;
    state.device.depthMask = write;
    if (Live())
        emscripten_glDepthMask(write);
}

void glBlendFunc(GLenum source, GLenum destination)
{
    if (!Usable())
        return;
    state.device.blendSource = source;
    state.device.blendDestination = destination;
    if (Live())
        emscripten_glBlendFunc(source, destination);
}

void glStencilFunc(GLenum function, GLint reference, GLuint mask)
{
    if (!Usable())
        return;
    state.device.stencilFunction = function;
    state.device.stencilReference = reference;
    state.device.stencilMask = mask;
    if (Live())
        emscripten_glStencilFunc(function, reference, mask);
}

void glStencilOp(GLenum stencilFail, GLenum depthFail, GLenum pass)
{
    if (!Usable())
        return;
    state.device.stencilFail = stencilFail;
    state.device.stencilDepthFail = depthFail;
    state.device.stencilPass = pass;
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
        std::memcpy(state.viewport, viewport, sizeof viewport);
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
    const GLenum error = state.error;
    if (error != GL_NO_ERROR) {
        state.error = GL_NO_ERROR;
        return error;
    }
    return Live() ? WebGlError() : GL_NO_ERROR;
}

void glGetIntegerv(GLenum name, GLint* values)
{
    if (!Usable())
        return;
    if (name == GL_MATRIX_MODE)
        values[0] = static_cast<GLint>(state.matrixMode);
    else if (name == GL_MAX_TEXTURE_SIZE)
        values[0] = maxTextureSize;
    else if (name == GL_TEXTURE_BINDING_2D)
        values[0] = static_cast<GLint>(state.boundTexture);
    else if (name == GL_VIEWPORT)
        std::memcpy(values, state.viewport, sizeof state.viewport);
    else if (name == GL_UNPACK_ALIGNMENT)
        values[0] = state.device.unpackAlignment;
    else if (name == GL_PACK_ALIGNMENT)
        values[0] = state.device.packAlignment;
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
    if (!LocalMatrix(name, &local)) {
        if (Live())
            emscripten_glGetFloatv(name, values);
        else
            values[0] = 0.0f;
        return;
    }
    std::memcpy(values, local, (name == GL_CURRENT_COLOR ? 4 : 16) * sizeof(float));
}

void glGetDoublev(GLenum name, GLdouble* values)
{
    if (!Usable())
        return;
    const float* local = nullptr;
    float forwarded[16];
    if (!LocalMatrix(name, &local)) {
        // Only matrix and colour queries are asked for doubles here.
        RecordError(GL_INVALID_ENUM);
        return;
    }
    const int count = name == GL_CURRENT_COLOR ? 4 : 16;
    std::memcpy(forwarded, local, count * sizeof(float));
    for (int index = 0; index < count; ++index)
        values[index] = forwarded[index];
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
    // Names only count up, past any a program bound without asking for it.
    for (GLsizei index = 0; index < count; ++index) {
        while (state.nextTextureName == 0 || state.textures.count(state.nextTextureName) != 0)
            ++state.nextTextureName;
        textures[index] = state.nextTextureName++;
    }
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
        const auto found = state.textures.find(textures[index]);
        if (found == state.textures.end())
            continue;
        // WebGL binds 0 in place of a deleted bound texture itself.
        if (found->second.webName != 0 && Live())
            emscripten_glDeleteTextures(1, &found->second.webName);
        state.textures.erase(found);
        // Deleting the bound texture binds 0 again.
        if (textures[index] == state.boundTexture)
            state.boundTexture = 0;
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
    state.boundTexture = texture;
    GLuint webName = 0;
    if (texture != 0) {
        // A name's first binding makes its texture.
        TextureRecord& record = state.textures[texture];
        if (record.webName == 0 && Live())
            emscripten_glGenTextures(1, &record.webName);
        webName = record.webName;
    }
    if (Live())
        emscripten_glBindTexture(target, webName);
}

GLboolean glIsTexture(GLuint texture)
{
    if (!Usable())
        return GL_FALSE;
    // A name is a texture from its first binding to its deletion.
    return texture != 0 && state.textures.count(texture) != 0 ? GL_TRUE : GL_FALSE;
}

void glTexParameteri(GLenum target, GLenum name, GLint value)
{
    if (!Usable())
        return;
    if (target != GL_TEXTURE_2D) {
        RecordError(GL_INVALID_ENUM);
        return;
    }
    auto found = state.textures.find(state.boundTexture);
    if (found == state.textures.end()) {
        // The default texture cannot be drawn with in the subset anyway.
        if (Live())
            emscripten_glTexParameteri(target, name, value);
        return;
    }
    TextureRecord& texture = found->second;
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
        state.device.unpackAlignment = value;
    else if (name == GL_PACK_ALIGNMENT && alignment)
        state.device.packAlignment = value;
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
    auto found = state.textures.find(state.boundTexture);
    if (found == state.textures.end())
        return;
    TextureRecord& texture = found->second;
    texture.width = width;
    texture.height = height;
    KeepImage(texture, webFormat, pixels);
    if (Live())
        ApplyWrap(texture);
}
