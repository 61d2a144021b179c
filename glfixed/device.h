// What the GL subset asks of the graphics it draws with: a small device
// that makes and forgets objects, takes images and vertices, applies
// per-fragment state, draws, clears, and keeps a back buffer of the size it
// is told, which it presents. The context (gl_context.h) holds GL's
// meaning; the submission (submission.h) decides what reaches the device
// and when, and keeps the one record of the state the device holds, so the
// device is told only what changed. Two devices: WebGL's in the browser
// (webgl_device.cpp) and the tests' recording one (recording_device.h).
#pragma once

#include "glfixed/assembly.h"
#include "glfixed/textures.h"

#include <GL/gl.h>

#include <cstddef>

// GL 1.2's edge clamping, which WebGL has and the subset accepts as a wrap;
// GL 1.1's headers may not name it.
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

// The capabilities the device has itself, in the order of `RasterState::enabled`.
const GLenum rasterCapabilities[] = {GL_BLEND,           GL_CULL_FACE,    GL_DEPTH_TEST,  GL_DITHER,
                                     GL_POLYGON_OFFSET_FILL, GL_SCISSOR_TEST, GL_STENCIL_TEST};
const int rasterCapabilityCount = sizeof rasterCapabilities / sizeof rasterCapabilities[0];

// The index in `rasterCapabilities`; -1 for a capability the device has not.
inline int RasterCapabilityIndex(GLenum capability)
{
    for (int index = 0; index < rasterCapabilityCount; ++index)
        if (rasterCapabilities[index] == capability)
            return index;
    return -1;
}

// GL's per-fragment state and clear values as the program set them: what a
// draw or clear takes from the device. GL's initial values, but for the
// viewport, which the context sets to its back buffer's size.
struct RasterState {
    bool enabled[rasterCapabilityCount] = {false, false, false, true, false, false, false};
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
    GLint viewport[4] = {0, 0, 0, 0};
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};

    bool operator==(const RasterState&) const = default;
};

// A texture of the device; 0 is none.
using DeviceTexture = unsigned;

class GlDevice {
public:
    virtual ~GlDevice() = default;
    // Whether the device's context is lost: every object of the device is
    // gone and calls on it do nothing.
    virtual bool Lost() = 0;
    // Makes the device's own objects and a back buffer of `width` x
    // `height` (the canvas's size) with the depth and stencil asked for,
    // which drawing goes to. False when they cannot be made; the device then
    // holds none. `maxTextureSize` gets the largest texture side.
    virtual bool Start(int depthBits, int stencilBits, int width, int height, int* maxTextureSize) = 0;
    // Forgets every object of a lost context (textures included) without
    // waiting on it; Start makes them again.
    virtual void Forget() = 0;
    virtual DeviceTexture MakeTexture() = 0;
    virtual void ForgetTexture(DeviceTexture texture) = 0;
    // Gives `texture` the record's image (rows padded to its unpack
    // alignment; none when `pixels` is null), filters and wraps. The
    // device's error (GL_OUT_OF_MEMORY) or GL_NO_ERROR.
    virtual GLenum UploadImage(DeviceTexture texture, const TextureRecord& record, const void* pixels) = 0;
    // Gives `texture` the record's filters and wraps.
    virtual void SetSampling(DeviceTexture texture, const TextureRecord& record) = 0;
    // The vertices that the draws until the next present take, by index.
    virtual void UploadVertices(const OutputVertex* vertices, size_t count) = 0;
    // Makes the device's state `wanted`; `applied` is what it holds, or
    // null when that is not known (after a start, a loss or a resize), and
    // only what differs from it is sent.
    virtual void Apply(const RasterState& wanted, const RasterState* applied) = 0;
    // Triangles of the uploaded vertices, textured by `texture` unless 0.
    virtual void Draw(DeviceTexture texture, int first, int count) = 0;
    virtual void Clear(GLbitfield mask) = 0;
    // Makes the back buffer again at `width` x `height`; when that fails the
    // old one stays. Leaves the device's state unknown.
    virtual bool ResizeBackBuffer(int width, int height) = 0;
    // Copies the back buffer over the whole canvas, of `width` x `height`
    // now. `applied` is what the device holds, or null when not known; when
    // known, the copy sends only what it must change and leaves in it what
    // the device holds after.
    virtual void Present(int width, int height, RasterState* applied) = 0;
    // Sends the work so far to the device without waiting for it.
    virtual void Flush() = 0;
};
