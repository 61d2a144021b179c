/*
 * Implements the recording test device. Calls append a text line to `calls` while the context is
 * not lost and update the fields tests inspect. Textures live in a map keyed by names MakeTexture
 * hands out in increasing order. UploadImage copies the image bytes as they would be read, and
 * SetSampling updates the stored filters and wraps. Forget drops objects without recording
 * anything. The fail and loss flags let tests drive the error and loss paths through these same
 * calls.
 */
#include "glfixed/recording_device.h"

#include <algorithm>

// A match is a prefix test, so Count("Draw") counts every call whose text starts with Draw.
int RecordingDevice::Count(const std::string& name) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&name](const std::string& call) { return call.rfind(name, 0) == 0; }));
}

std::vector<std::string> RecordingDevice::CallsSince(const std::string& name) const
{
    // `last` moves past each match, so it ends just after the final match. When nothing matches,
    // it stays at end and the result is empty; it is also empty when the match is the final call.
    auto last = calls.end();
    for (auto call = calls.begin(); call != calls.end(); ++call)
        if (call->rfind(name, 0) == 0)
            last = call + 1;
    return last == calls.end() ? std::vector<std::string>() : std::vector<std::string>(last, calls.end());
}

void RecordingDevice::Record(const std::string& call)
{
    // Recording stops at loss, so `calls` lists only what a living context received. The state
    // updates in the other methods check `lost` separately.
    if (!lost)
        calls.push_back(call);
}

bool RecordingDevice::Lost() { return lost; }

bool RecordingDevice::Start(int depthBits, int stencilBits, int width, int height, int* maxSide)
{
    // A refused start records nothing and leaves `started` and the sizes as they were.
    if (lost || failStart)
        return false;
    Record("Start " + std::to_string(depthBits) + " " + std::to_string(stencilBits));
    started = true;
    backWidth = width;
    backHeight = height;
    *maxSide = maxTextureSize;
    // Every start resets the held state to RasterState(), as a new context would have it.
    state = RasterState();
    return true;
}

void RecordingDevice::Forget()
{
    // A lost context's objects go without a call reaching it.
    started = false;
    textures.clear();
    vertices.clear();
}

DeviceTexture RecordingDevice::MakeTexture()
{
    if (lost)
        return 0;
    // Names start at 1 and never repeat, even across Forget, so 0 stays free to mean no texture,
    // which is also what a lost MakeTexture returns.
    const DeviceTexture texture = nextTexture++;
    Record("MakeTexture " + std::to_string(texture));
    textures[texture] = RecordedImage{};
    return texture;
}

void RecordingDevice::ForgetTexture(DeviceTexture texture)
{
    Record("ForgetTexture " + std::to_string(texture));
    textures.erase(texture);
}

GLenum RecordingDevice::UploadImage(DeviceTexture texture, const TextureRecord& record, const void* pixels)
{
    // The loss happens inside this call. Clearing the flag makes only one upload meet it, and that
    // upload already gets GL_INVALID_OPERATION, unrecorded.
    if (loseOnUpload) {
        loseOnUpload = false;
        lost = true;
    }
    if (lost || textures.count(texture) == 0)
        return GL_INVALID_OPERATION;
    if (failUpload)
        return GL_OUT_OF_MEMORY;
    Record("UploadImage " + std::to_string(texture) + " " + std::to_string(record.width) + "x" +
           std::to_string(record.height) + " alignment " + std::to_string(record.unpackAlignment));
    RecordedImage image = {record.width, record.height, record.format,    record.unpackAlignment,
                           record.minFilter, record.magFilter, record.wrapS, record.wrapT, {}};
    if (pixels != nullptr && record.width > 0 && record.height > 0) {
        // Only the bytes a reader needs are copied: every row but the last is padded to the
        // alignment. With width 3 RGB and alignment 4, the row is 9 bytes and the stride 12, so 2
        // rows copy 12 + 9 = 21 bytes.
        const size_t row = static_cast<size_t>(record.width) * (record.format == GL_RGB ? 3 : 4);
        const size_t alignment = static_cast<size_t>(record.unpackAlignment);
        const size_t stride = (row + alignment - 1) / alignment * alignment;
        const auto* bytes = static_cast<const unsigned char*>(pixels);
        image.pixels.assign(bytes, bytes + stride * static_cast<size_t>(record.height - 1) + row);
    }
    // The whole image, including its sampling, is replaced from the record. A null `pixels` leaves
    // the byte vector empty.
    textures[texture] = image;
    return GL_NO_ERROR;
}

void RecordingDevice::SetSampling(DeviceTexture texture, const TextureRecord& record)
{
    Record("SetSampling " + std::to_string(texture));
    // The call is recorded before the check, so a SetSampling on a name the device lacks still
    // appears in `calls`.
    if (lost || textures.count(texture) == 0)
        return;
    RecordedImage& image = textures[texture];
    image.minFilter = record.minFilter;
    image.magFilter = record.magFilter;
    image.wrapS = record.wrapS;
    image.wrapT = record.wrapT;
}

void RecordingDevice::UploadVertices(const OutputVertex* data, size_t count)
{
    Record("UploadVertices " + std::to_string(count));
    if (!lost)
        vertices.assign(data, data + count);
}

void RecordingDevice::Apply(const RasterState& wanted, const RasterState* applied)
{
    // Tests can tell a full apply from a partial one only by this text; the device stores the
    // whole wanted state either way.
    Record(applied == nullptr ? "Apply all" : "Apply changes");
    if (!lost)
        state = wanted;
}

void RecordingDevice::Draw(DeviceTexture texture, int first, int count)
{
    Record("Draw " + std::to_string(texture) + " " + std::to_string(first) + " " + std::to_string(count));
    // A range beyond the last uploaded vertices is recorded but draws nothing. For example, first
    // 3 and count 4 with 6 vertices fails, since 7 > 6.
    if (lost || first < 0 || count < 0 || static_cast<size_t>(first) + count > vertices.size())
        return;
    // `drawn` grows across frames; nothing in this device clears it.
    drawn.insert(drawn.end(), vertices.begin() + first, vertices.begin() + first + count);
}

void RecordingDevice::Clear(GLbitfield mask) { Record("Clear " + std::to_string(mask)); }

bool RecordingDevice::ResizeBackBuffer(int width, int height)
{
    if (lost)
        return false;
    // failResize stays set, so later resizes keep failing until a test clears it, and
    // backWidth/backHeight keep the old size meanwhile.
    const bool made = !failResize;
    Record(made ? "ResizeBackBuffer" : "ResizeBackBuffer failed");
    if (made) {
        backWidth = width;
        backHeight = height;
    }
    return made;
}

// The copy leaves the state as it was: `applied` stays right.
void RecordingDevice::Present(int width, int height, RasterState*)
{
    // The back buffer's size is recorded while the canvas size is stored separately, so a present
    // after a failed resize shows the old size in `calls` and the new one in
    // presentWidth/presentHeight.
    Record("Present " + std::to_string(backWidth) + "x" + std::to_string(backHeight));
    presentWidth = width;
    presentHeight = height;
}

void RecordingDevice::Flush() { Record("Flush"); }
