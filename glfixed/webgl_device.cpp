#include "glfixed/webgl_device.h"

#include "glfixed/webgl_calls.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum { ATTRIBUTE_POSITION, ATTRIBUTE_COLOR, ATTRIBUTE_TEXCOORD };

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

// The present's two triangles over the whole canvas, white so that
// modulation keeps the texels. They stay at the start of the vertex
// buffer; a frame's vertices follow them.
const OutputVertex screenTriangles[6] = {
    {{-1, -1, 0, 1}, {1, 1, 1, 1}, {0, 0}}, {{1, -1, 0, 1}, {1, 1, 1, 1}, {1, 0}},
    {{1, 1, 0, 1}, {1, 1, 1, 1}, {1, 1}},   {{-1, -1, 0, 1}, {1, 1, 1, 1}, {0, 0}},
    {{1, 1, 0, 1}, {1, 1, 1, 1}, {1, 1}},   {{-1, 1, 0, 1}, {1, 1, 1, 1}, {0, 1}},
};
const int screenVertexCount = 6;

// The capabilities the present turns off for its copy.
const GLenum copyDisables[] = {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST};

struct BackBuffer {
    GLuint framebuffer;
    GLuint color;
    GLuint depthStencil;
    int width;
    int height;
};

bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

GLuint MakeShader(GLenum type, const char* const* sources, GLsizei count)
{
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, count, sources, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

// A program of the vertex shader and `fragmentBody`, compiled and linked
// without asking how either went: the GPU's process does both while the
// page goes on, and a shader that did not compile fails the link.
GLuint StartProgram(const char* fragmentBody)
{
    const char* vertexSources[1] = {vertexShaderSource};
    const char* fragmentSources[2] = {fragmentPrecision, fragmentBody};
    const GLuint shaders[2] = {MakeShader(WEB_GL_VERTEX_SHADER, vertexSources, 1),
                               MakeShader(WEB_GL_FRAGMENT_SHADER, fragmentSources, 2)};
    const GLuint program = emscripten_glCreateProgram();
    for (GLuint shader : shaders)
        emscripten_glAttachShader(program, shader);
    emscripten_glBindAttribLocation(program, ATTRIBUTE_POSITION, "clipPosition");
    emscripten_glBindAttribLocation(program, ATTRIBUTE_COLOR, "vertexColor");
    emscripten_glBindAttribLocation(program, ATTRIBUTE_TEXCOORD, "vertexTexCoord");
    emscripten_glLinkProgram(program);
    // They go with the program.
    for (GLuint shader : shaders)
        emscripten_glDeleteShader(shader);
    return program;
}

// Waits for the link, if it is still running.
bool Linked(GLuint program)
{
    GLint linked = 0;
    if (program != 0)
        emscripten_glGetProgramiv(program, WEB_GL_LINK_STATUS, &linked);
    return linked != 0;
}

void DeleteBackBuffer(BackBuffer& buffer)
{
    // GL ignores the names still 0.
    emscripten_glDeleteFramebuffers(1, &buffer.framebuffer);
    emscripten_glDeleteRenderbuffers(1, &buffer.depthStencil);
    emscripten_glDeleteTextures(1, &buffer.color);
    buffer = BackBuffer{0, 0, 0, 0, 0};
}

// Whether WebGL can make and draw a back buffer of this size. The limits
// are the browser's own figures, known without waiting on the GPU.
bool BackBufferFits(int width, int height)
{
    GLint textureSide = 0, renderbufferSide = 0, viewport[2] = {0, 0};
    emscripten_glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
    emscripten_glGetIntegerv(WEB_GL_MAX_RENDERBUFFER_SIZE, &renderbufferSide);
    emscripten_glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const int side = std::min(textureSide, renderbufferSide);
    return width > 0 && height > 0 && width <= side && height <= side && width <= viewport[0] &&
           height <= viewport[1];
}

// A back buffer of `width` x `height` in `buffer`; false, with none made,
// when WebGL cannot make it (a size beyond its limits, a lost context).
// WebGL 1 promises that a texture of RGBA bytes with a depth, or depth and
// stencil, renderbuffer of its size is complete, so the framebuffer's
// status is not asked: asking waits for the GPU, and could only tell of
// memory, which browsers answer by losing the context.
bool MakeBackBuffer(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, int width, int height, int depthBits, int stencilBits,
                    BackBuffer& buffer)
{
    buffer = BackBuffer{0, 0, 0, 0, 0};
    if (!BackBufferFits(width, height))
        return false;
    buffer.width = width;
    buffer.height = height;
    emscripten_glGenTextures(1, &buffer.color);
    emscripten_glBindTexture(GL_TEXTURE_2D, buffer.color);
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, buffer.width, buffer.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            nullptr);
    // Copied to the canvas pixel for pixel.
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    const bool made = !emscripten_is_webgl_context_lost(context);
    // Binding the canvas's framebuffer is the present's alone (the page's
    // tests tell presents by it); the context binds the back buffer again
    // before it draws.
    if (!made)
        DeleteBackBuffer(buffer);
    return made;
}

class WebGlDevice : public GlDevice {
public:
    WebGlDevice(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE owner, void (*pause)()) : context(owner), pauseWhileLinking(pause) {}

    bool Lost() override { return emscripten_is_webgl_context_lost(context); }

    bool Start(int depth, int stencil, int width, int height, int* maxTextureSize) override
    {
        depthBits = depth;
        stencilBits = stencil;
        ForgetBindings();
        unpackAlignment = 4;
        if (!MakeDrawingObjects(maxTextureSize) ||
            !MakeBackBuffer(context, width, height, depthBits, stencilBits, backBuffer)) {
            Forget();
            return false;
        }
        return true;
    }

    // WebGL ignores calls on a lost context, so the deletions make no GL
    // work; they free Emscripten's records of the objects, which every loss
    // would otherwise leave behind.
    void Forget() override
    {
        for (GLuint& program : programs) {
            emscripten_glDeleteProgram(program);
            program = 0;
        }
        emscripten_glDeleteBuffers(1, &vertexBuffer);
        vertexBuffer = 0;
        bufferCapacity = 0;
        DeleteBackBuffer(backBuffer);
        ForgetBindings();
    }

    DeviceTexture MakeTexture() override
    {
        GLuint texture = 0;
        emscripten_glGenTextures(1, &texture);
        return texture;
    }

    void ForgetTexture(DeviceTexture texture) override
    {
        emscripten_glDeleteTextures(1, &texture);
        // WebGL binds 0 in place of a deleted bound texture itself.
        if (boundTexture == texture)
            boundTexture = 0;
    }

    GLenum UploadImage(DeviceTexture texture, const TextureRecord& record, const void* pixels) override
    {
        Bind(texture);
        if (unpackAlignment != record.unpackAlignment) {
            emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, record.unpackAlignment);
            unpackAlignment = record.unpackAlignment;
        }
        const GLint format = static_cast<GLint>(record.format);
        emscripten_glTexImage2D(GL_TEXTURE_2D, 0, format, record.width, record.height, 0, record.format,
                                GL_UNSIGNED_BYTE, pixels);
        SetSampling(texture, record);
        // Not asked: getError waits for the GPU to finish every command so
        // far, which during the start held the page's thread for tens of ms
        // per texture. The context has refused every bad value already, so
        // the upload could fail only for memory, and browsers lose a WebGL
        // context that runs out of it (Chromium always does): the loss keeps
        // the image and the restore uploads it again.
        return GL_NO_ERROR;
    }

    // WebGL 1 samples a texture whose sides are not powers of two only with
    // edge clamping, so such a texture is clamped whatever wrap is asked
    // for; the program's coordinates stay in [0, 1], where the two differ
    // only in the outermost half texel. Asked-for wraps apply again once an
    // image allows.
    void SetSampling(DeviceTexture texture, const TextureRecord& record) override
    {
        Bind(texture);
        const bool clampOnly = !IsPowerOfTwo(record.width) || !IsPowerOfTwo(record.height);
        // GL 1.1's GL_CLAMP (with no border texels) is edge clamping.
        auto effective = [clampOnly](GLint wrap) {
            return clampOnly || wrap == GL_CLAMP ? static_cast<GLint>(GL_CLAMP_TO_EDGE) : wrap;
        };
        emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, record.minFilter);
        emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, record.magFilter);
        emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, effective(record.wrapS));
        emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, effective(record.wrapT));
    }

    // One buffer for the context's life: the present's triangles at its
    // start, then the frame's vertices, in one upload while it is large
    // enough; it grows to twice its size when not.
    void UploadVertices(const OutputVertex* vertices, size_t count) override
    {
        const size_t needed = screenVertexCount + count;
        if (needed > bufferCapacity)
            GrowVertexBuffer(needed > 2 * bufferCapacity ? needed : 2 * bufferCapacity);
        emscripten_glBufferSubData(WEB_GL_ARRAY_BUFFER, sizeof screenTriangles,
                                   static_cast<intptr_t>(count * sizeof(OutputVertex)), vertices);
    }

    void Apply(const RasterState& wanted, const RasterState* applied) override
    {
        const bool all = applied == nullptr;
        if (boundFramebuffer != backBuffer.framebuffer) {
            emscripten_glBindFramebuffer(WEB_GL_FRAMEBUFFER, backBuffer.framebuffer);
            boundFramebuffer = backBuffer.framebuffer;
        }
        for (int index = 0; index < rasterCapabilityCount; ++index)
            if (all || wanted.enabled[index] != applied->enabled[index])
                (wanted.enabled[index] ? emscripten_glEnable : emscripten_glDisable)(rasterCapabilities[index]);
        auto differs = [&](const auto& field) {
            return all || std::memcmp(&(wanted.*field), &(applied->*field), sizeof(wanted.*field)) != 0;
        };
        if (differs(&RasterState::clearColor))
            emscripten_glClearColor(wanted.clearColor[0], wanted.clearColor[1], wanted.clearColor[2],
                                    wanted.clearColor[3]);
        if (differs(&RasterState::clearDepth))
            emscripten_glClearDepthf(wanted.clearDepth);
        if (differs(&RasterState::clearStencil))
            emscripten_glClearStencil(wanted.clearStencil);
        if (differs(&RasterState::colorMask))
            emscripten_glColorMask(wanted.colorMask[0], wanted.colorMask[1], wanted.colorMask[2], wanted.colorMask[3]);
        if (differs(&RasterState::depthFunction))
            emscripten_glDepthFunc(wanted.depthFunction);
        if (differs(&RasterState::depthMask))
            emscripten_glDepthMask(wanted.depthMask);
        if (differs(&RasterState::blendSource) || differs(&RasterState::blendDestination))
            emscripten_glBlendFunc(wanted.blendSource, wanted.blendDestination);
        if (differs(&RasterState::stencilFunction) || differs(&RasterState::stencilReference) ||
            differs(&RasterState::stencilMask))
            emscripten_glStencilFunc(wanted.stencilFunction, wanted.stencilReference, wanted.stencilMask);
        if (differs(&RasterState::stencilFail) || differs(&RasterState::stencilDepthFail) ||
            differs(&RasterState::stencilPass))
            emscripten_glStencilOp(wanted.stencilFail, wanted.stencilDepthFail, wanted.stencilPass);
        if (differs(&RasterState::viewport))
            emscripten_glViewport(wanted.viewport[0], wanted.viewport[1], wanted.viewport[2], wanted.viewport[3]);
    }

    void Draw(DeviceTexture texture, int first, int count) override
    {
        Use(programs[texture != 0 ? 1 : 0]);
        if (texture != 0)
            Bind(texture);
        emscripten_glDrawArrays(GL_TRIANGLES, screenVertexCount + first, count);
    }

    void Clear(GLbitfield mask) override { emscripten_glClear(mask); }

    bool ResizeBackBuffer(int width, int height) override
    {
        BackBuffer made;
        ForgetBindings();
        const bool resized = MakeBackBuffer(context, width, height, depthBits, stencilBits, made);
        if (resized) {
            DeleteBackBuffer(backBuffer);
            backBuffer = made;
        }
        return resized;
    }

    // What WebGL holds stays known across the copy, so that the next frame
    // sends only what the copy changed back; when it is not known (nothing
    // applied since the back buffer was made), the copy sets all it needs
    // and the next frame applies everything.
    void Present(int canvasWidth, int canvasHeight, RasterState* applied) override
    {
        RasterState unknown;
        RasterState& held = applied != nullptr ? *applied : unknown;
        const bool known = applied != nullptr;
        for (GLenum capability : copyDisables) {
            bool& enabled = held.enabled[RasterCapabilityIndex(capability)];
            if (!known || enabled)
                emscripten_glDisable(capability);
            enabled = false;
        }
        emscripten_glBindFramebuffer(WEB_GL_FRAMEBUFFER, 0);
        boundFramebuffer = 0;
        // The canvas may have just taken a new size, which the back buffer
        // takes after this copy.
        const GLint viewport[4] = {0, 0, canvasWidth, canvasHeight};
        if (!known || std::memcmp(held.viewport, viewport, sizeof viewport) != 0)
            emscripten_glViewport(0, 0, canvasWidth, canvasHeight);
        std::memcpy(held.viewport, viewport, sizeof viewport);
        const GLboolean* mask = held.colorMask;
        if (!known || !mask[0] || !mask[1] || !mask[2] || !mask[3])
            emscripten_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        std::fill(held.colorMask, held.colorMask + 4, static_cast<GLboolean>(GL_TRUE));
        Bind(backBuffer.color);
        Use(programs[1]);
        emscripten_glDrawArrays(GL_TRIANGLES, 0, screenVertexCount);
    }

    void Flush() override { emscripten_glFlush(); }

private:
    // The subset's own objects; the vertex layout stays bound for the context's life.
    bool MakeDrawingObjects(int* maxTextureSize)
    {
        programs[0] = StartProgram(plainFragmentBody);
        programs[1] = StartProgram(texturedFragmentBody);
        PauseWhileLinking();
        if (!Linked(programs[0]) || !Linked(programs[1]))
            return false;
        // A limit the browser knows without waiting on the GPU.
        emscripten_glGetIntegerv(GL_MAX_TEXTURE_SIZE, maxTextureSize);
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
        // The present's triangles, with room for a frame's vertices after them.
        GrowVertexBuffer(screenVertexCount + 1024);
        return true;
    }

    // The first start gives the page turns while the GPU's process links,
    // until the browser says the links are done where it can tell without
    // waiting (KHR_parallel_shader_compile); elsewhere the page has one
    // turn, and the link's result is then waited for. A restore runs inside
    // the browser's event, which cannot pause.
    void PauseWhileLinking()
    {
        void (*const pause)() = pauseWhileLinking;
        pauseWhileLinking = nullptr;
        if (pause == nullptr)
            return;
        if (!emscripten_webgl_enable_extension(context, "KHR_parallel_shader_compile")) {
            pause();
            return;
        }
        for (GLuint program : programs) {
            GLint done = 0;
            while (program != 0 && !Lost()) {
                emscripten_glGetProgramiv(program, WEB_GL_COMPLETION_STATUS, &done);
                if (done)
                    break;
                pause();
            }
        }
    }

    void GrowVertexBuffer(size_t capacity)
    {
        bufferCapacity = capacity;
        emscripten_glBufferData(WEB_GL_ARRAY_BUFFER, static_cast<intptr_t>(capacity * sizeof(OutputVertex)), nullptr,
                                WEB_GL_DYNAMIC_DRAW);
        emscripten_glBufferSubData(WEB_GL_ARRAY_BUFFER, 0, sizeof screenTriangles, screenTriangles);
    }

    void Bind(GLuint texture)
    {
        if (texture == boundTexture)
            return;
        emscripten_glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture = texture;
    }

    void Use(GLuint program)
    {
        if (program == usedProgram)
            return;
        emscripten_glUseProgram(program);
        usedProgram = program;
    }

    // After objects are made or lost, nothing is known to be bound.
    void ForgetBindings()
    {
        boundTexture = ~0u;
        boundFramebuffer = ~0u;
        usedProgram = 0;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context;
    void (*pauseWhileLinking)();
    int depthBits = 0;
    int stencilBits = 0;
    // Index 1 samples the bound texture, index 0 does not.
    GLuint programs[2] = {0, 0};
    GLuint vertexBuffer = 0;
    // In vertices.
    size_t bufferCapacity = 0;
    BackBuffer backBuffer = {0, 0, 0, 0, 0};
    // What WebGL holds, as far as known.
    GLuint boundTexture = ~0u;
    GLuint boundFramebuffer = ~0u;
    GLuint usedProgram = 0;
    GLint unpackAlignment = 4;
};

}  // namespace

std::unique_ptr<GlDevice> MakeWebGlDevice(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, void (*pauseWhileLinking)())
{
    return std::make_unique<WebGlDevice>(context, pauseWhileLinking);
}
