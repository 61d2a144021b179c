// A device that draws nothing and records what it is given, for tests of
// the GL context on any machine: its calls in order, the state it holds,
// its textures' images and the vertices of its draws. Its context can be
// lost, and its objects made to fail, as a browser's can.
#pragma once

#include "glfixed/device.h"

#include <map>
#include <string>
#include <vector>

struct RecordedImage {
    int width;
    int height;
    GLenum format;
    GLint unpackAlignment;
    GLint minFilter;
    GLint magFilter;
    GLint wrapS;
    GLint wrapT;
    std::vector<unsigned char> pixels;
};

class RecordingDevice : public GlDevice {
public:
    // What the device can do.
    int maxTextureSize = 4096;
    // Set: the context is lost; calls on it do nothing, and an upload gets
    // the lost context's GL_INVALID_OPERATION.
    bool lost = false;
    // Set: the next upload meets the loss (it is lost during the call).
    bool loseOnUpload = false;
    // Set: Start cannot make its objects; ResizeBackBuffer cannot make the
    // back buffer; an upload runs out of memory.
    bool failStart = false;
    bool failResize = false;
    bool failUpload = false;

    // Each call that reached a living context, as "Name argument ...".
    std::vector<std::string> calls;
    RasterState state;
    bool started = false;
    // The back buffer's size, and the canvas's at the last present.
    int backWidth = 0;
    int backHeight = 0;
    int presentWidth = 0;
    int presentHeight = 0;
    std::map<DeviceTexture, RecordedImage> textures;
    // The last vertices uploaded, and every corner drawn, in order.
    std::vector<OutputVertex> vertices;
    std::vector<OutputVertex> drawn;

    // How many calls in `calls` begin with `name`.
    int Count(const std::string& name) const;
    // The calls since the last one that begins with `name` (all when none).
    std::vector<std::string> CallsSince(const std::string& name) const;

    bool Lost() override;
    bool Start(int depthBits, int stencilBits, int width, int height, int* maxSide) override;
    void Forget() override;
    DeviceTexture MakeTexture() override;
    void ForgetTexture(DeviceTexture texture) override;
    GLenum UploadImage(DeviceTexture texture, const TextureRecord& record, const void* pixels) override;
    void SetSampling(DeviceTexture texture, const TextureRecord& record) override;
    void UploadVertices(const OutputVertex* data, size_t count) override;
    void Apply(const RasterState& wanted, const RasterState* applied) override;
    void Draw(DeviceTexture texture, int first, int count) override;
    void Clear(GLbitfield mask) override;
    bool ResizeBackBuffer(int width, int height) override;
    void Present(int width, int height, RasterState* applied) override;
    void Flush() override;

private:
    DeviceTexture nextTexture = 1;
    void Record(const std::string& call);
};
