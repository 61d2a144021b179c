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
#include "platform/web_gl.h"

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

// What a texture name holds, for completeness and wrap clamping.
struct TextureRecord {
    int width = 0;
    int height = 0;
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
    GLint wrapS = GL_REPEAT;
    GLint wrapT = GL_REPEAT;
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

bool WebGlCapability(GLenum capability)
{
    switch (capability) {
    case GL_BLEND:
    case GL_CULL_FACE:
    case GL_DEPTH_TEST:
    case GL_DITHER:
    case GL_POLYGON_OFFSET_FILL:
    case GL_SCISSOR_TEST:
    case GL_STENCIL_TEST:
        return true;
    default:
        return false;
    }
}

void SetCapability(GLenum capability, bool enabled)
{
    if (!Usable())
        return;
    bool* flag = nullptr;
    if (LocalCapability(capability, &flag))
        *flag = enabled;
    else if (!WebGlCapability(capability))
        RecordError(GL_INVALID_ENUM);
    else if (enabled)
        emscripten_glEnable(capability);
    else
        emscripten_glDisable(capability);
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

}  // namespace

int BindFixedFunctionContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, int depthBits, int stencilBits)
{
    if (context == ownerContext)
        return 1;
    ResetState();
    ownerContext = context;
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
    if (ownerContext == 0)
        return;
    // What the copy changes, to be put back after it.
    static const GLenum tests[] = {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST};
    GLboolean enabled[5];
    for (int index = 0; index < 5; ++index) {
        enabled[index] = emscripten_glIsEnabled(tests[index]);
        emscripten_glDisable(tests[index]);
    }

    emscripten_glBindFramebuffer(WEB_GL_FRAMEBUFFER, 0);
    emscripten_glViewport(0, 0, backBuffer.width, backBuffer.height);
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
    emscripten_glBindTexture(GL_TEXTURE_2D, state.boundTexture);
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
    if (!WebGlCapability(capability)) {
        RecordError(GL_INVALID_ENUM);
        return GL_FALSE;
    }
    return emscripten_glIsEnabled(capability);
}

void glHint(GLenum, GLenum)
{
    // Hints may be ignored; WebGL always interpolates in perspective.
    Usable();
}

// ---- Per-fragment state and buffers: WebGL's own ----

void glClear(GLbitfield mask)
{
    if (Usable())
        emscripten_glClear(mask);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    if (Usable())
        emscripten_glClearColor(red, green, blue, alpha);
}

void glClearDepth(GLclampd depth)
{
    if (Usable())
        emscripten_glClearDepthf(static_cast<GLclampf>(depth));
}

void glClearStencil(GLint stencil)
{
    if (Usable())
        emscripten_glClearStencil(stencil);
}

void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    if (!Usable())
        return;
    const GLboolean mask[4] = {red, green, blue, alpha};
    std::memcpy(state.colorMask, mask, sizeof mask);
    emscripten_glColorMask(red, green, blue, alpha);
}

void glDepthFunc(GLenum function)
{
    if (Usable())
        emscripten_glDepthFunc(function);
}

void glDepthMask(GLboolean write)
{
    if (Usable())
        emscripten_glDepthMask(write);
}

void glBlendFunc(GLenum source, GLenum destination)
{
    if (Usable())
        emscripten_glBlendFunc(source, destination);
}

void glStencilFunc(GLenum function, GLint reference, GLuint mask)
{
    if (Usable())
        emscripten_glStencilFunc(function, reference, mask);
}

void glStencilOp(GLenum stencilFail, GLenum depthFail, GLenum pass)
{
    if (Usable())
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
    }
    emscripten_glViewport(x, y, width, height);
}

void glFinish()
{
    if (Usable())
        emscripten_glFinish();
}

void glFlush()
{
    if (Usable())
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
    return emscripten_glGetError();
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
    else
        emscripten_glGetIntegerv(name, values);
}

void glGetFloatv(GLenum name, GLfloat* values)
{
    if (!Usable())
        return;
    const float* local = nullptr;
    if (!LocalMatrix(name, &local)) {
        emscripten_glGetFloatv(name, values);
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

void glGenTextures(GLsizei count, GLuint* textures)
{
    if (Usable())
        emscripten_glGenTextures(count, textures);
}

void glDeleteTextures(GLsizei count, const GLuint* textures)
{
    if (!Usable())
        return;
    for (GLsizei index = 0; index < count; ++index) {
        state.textures.erase(textures[index]);
        // Deleting the bound texture binds 0 again.
        if (textures[index] == state.boundTexture)
            state.boundTexture = 0;
    }
    emscripten_glDeleteTextures(count, textures);
}

void glBindTexture(GLenum target, GLuint texture)
{
    if (!Usable())
        return;
    if (target != GL_TEXTURE_2D) {
        RecordError(GL_INVALID_ENUM);
        return;
    }
    emscripten_glBindTexture(target, texture);
    state.boundTexture = texture;
    if (texture != 0)
        state.textures.emplace(texture, TextureRecord());
}

GLboolean glIsTexture(GLuint texture)
{
    if (!Usable())
        return GL_FALSE;
    return emscripten_glIsTexture(texture);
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
        emscripten_glTexParameteri(target, name, value);
        return;
    }
    TextureRecord& texture = found->second;
    if (name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T) {
        (name == GL_TEXTURE_WRAP_S ? texture.wrapS : texture.wrapT) = value;
        ApplyWrap(texture);
        return;
    }
    if (name == GL_TEXTURE_MIN_FILTER)
        texture.minFilter = value;
    emscripten_glTexParameteri(target, name, value);
}

void glPixelStorei(GLenum name, GLint value)
{
    if (Usable())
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
    emscripten_glTexImage2D(target, 0, static_cast<GLint>(webFormat), width, height, 0, webFormat, type, pixels);
    const GLenum error = emscripten_glGetError();
    if (error != GL_NO_ERROR) {
        RecordError(error);
        return;
    }
    auto found = state.textures.find(state.boundTexture);
    if (found == state.textures.end())
        return;
    found->second.width = width;
    found->second.height = height;
    ApplyWrap(found->second);
}
