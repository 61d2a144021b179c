#include "glfixed/submission.h"

namespace {

// Forgets the device's objects of a lost context, the textures' too.
void ForgetDeviceObjects(Submission& submission)
{
    for (auto& entry : submission.textures->records) {
        if (entry.second.deviceName != 0)
            submission.device->ForgetTexture(entry.second.deviceName);
        entry.second.deviceName = 0;
    }
    submission.device->Forget();
}

// Makes the device's texture for each kept image and uploads it. False
// when the device refuses one.
bool UploadKeptImages(Submission& submission)
{
    GlDevice& device = *submission.device;
    for (auto& entry : submission.textures->records) {
        TextureRecord& texture = entry.second;
        if (texture.width == 0 || texture.height == 0)
            continue;
        texture.deviceName = device.MakeTexture();
        const void* pixels = texture.pixels.empty() ? nullptr : texture.pixels.data();
        if (texture.deviceName == 0 || device.UploadImage(texture.deviceName, texture, pixels) != GL_NO_ERROR)
            return false;
    }
    return true;
}

// The loss gate: whether nothing may reach the device. A call that meets a
// device lost before the page hears of it starts the loss here, and then
// goes on as while lost, with no error.
bool Gone(Submission& submission)
{
    if (submission.lost)
        return true;
    if (!submission.device->Lost())
        return false;
    LoseDevice(submission);
    return true;
}

// Sends the queued draws and clears: the vertices in one upload, then each
// command with the state it took, applied where it differs from the
// state the device holds.
void Submit(Submission& submission)
{
    if (submission.commands.empty() || Gone(submission))
        return;
    GlDevice& device = *submission.device;
    if (!submission.frameVertices.empty())
        device.UploadVertices(submission.frameVertices.data(), submission.frameVertices.size());
    for (const QueuedCommand& command : submission.commands) {
        if (!submission.appliedKnown || !(command.state == submission.applied)) {
            device.Apply(command.state, submission.appliedKnown ? &submission.applied : nullptr);
            submission.applied = command.state;
            submission.appliedKnown = true;
        }
        if (command.clearMask != 0)
            device.Clear(command.clearMask);
        else
            device.Draw(command.texture, command.first, command.count);
    }
    submission.commands.clear();
    submission.frameVertices.clear();
}

// Sends the queue before a change that queued draws depend on. False when
// the device is gone and the change must not reach it.
bool SubmitBeforeChange(Submission& submission)
{
    if (submission.lost)
        return false;
    Submit(submission);
    return !Gone(submission);
}

}  // namespace

bool StartDevice(Submission& submission, GlDevice& device, TextureState& textures, int depthBits, int stencilBits,
                 int width, int height)
{
    submission = Submission();
    submission.device = &device;
    submission.textures = &textures;
    submission.depthBits = depthBits;
    submission.stencilBits = stencilBits;
    submission.width = width;
    submission.height = height;
    return device.Start(depthBits, stencilBits, width, height, &submission.maxTextureSize);
}

void LoseDevice(Submission& submission)
{
    if (submission.lost)
        return;
    submission.lost = true;
    submission.backBufferDrawn = false;
    submission.resizeWanted = false;
    submission.appliedKnown = false;
    submission.commands.clear();
    submission.frameVertices.clear();
    ForgetDeviceObjects(submission);
}

bool RestoreDevice(Submission& submission)
{
    if (!submission.lost)
        return true;
    GlDevice& device = *submission.device;
    if (device.Lost())
        return false;
    int maxTextureSize = 0;
    if (device.Start(submission.depthBits, submission.stencilBits, submission.width, submission.height,
                     &maxTextureSize) &&
        UploadKeptImages(submission)) {
        submission.lost = false;
        return true;
    }
    ForgetDeviceObjects(submission);
    return false;
}

bool ResizeDeviceBackBuffer(Submission& submission, int width, int height)
{
    submission.width = width;
    submission.height = height;
    // A lost context's back buffer is made at the canvas's size when it comes back.
    if (submission.lost)
        return true;
    // The queued drawing belongs to the old back buffer.
    Submit(submission);
    if (Gone(submission))
        return true;
    submission.appliedKnown = false;
    if (submission.device->ResizeBackBuffer(width, height)) {
        submission.resizeWanted = false;
        submission.backBufferDrawn = false;
        return true;
    }
    if (Gone(submission))
        return true;
    // The old back buffer stays, with its frame, and frames go on being
    // drawn into it and shown stretched over the canvas; the new size is
    // tried again at each present until it is made.
    submission.resizeWanted = true;
    return false;
}

void PresentFrame(Submission& submission)
{
    if (submission.lost)
        return;
    // A submission asks the device whether it is lost; without one, the present does.
    const bool asked = !submission.commands.empty();
    Submit(submission);
    if (submission.lost || (!asked && Gone(submission)))
        return;
    // A back buffer just made has no frame yet.
    if (submission.backBufferDrawn)
        submission.device->Present(submission.width, submission.height,
                                   submission.appliedKnown ? &submission.applied : nullptr);
    if (submission.resizeWanted)
        ResizeDeviceBackBuffer(submission, submission.width, submission.height);
}

void QueueDraw(Submission& submission, const RasterState& state, DeviceTexture texture,
               const std::vector<OutputVertex>& triangles)
{
    // Nothing is drawn while the context is lost.
    if (submission.lost || triangles.empty())
        return;
    const int first = static_cast<int>(submission.frameVertices.size());
    const int count = static_cast<int>(triangles.size());
    submission.frameVertices.insert(submission.frameVertices.end(), triangles.begin(), triangles.end());
    // A draw right after one with the same state and texture joins it: its
    // triangles follow the other's in the same order, so the picture is the same.
    if (!submission.commands.empty()) {
        QueuedCommand& last = submission.commands.back();
        if (last.clearMask == 0 && last.texture == texture && last.first + last.count == first &&
            last.state == state) {
            last.count += count;
            return;
        }
    }
    submission.commands.push_back(QueuedCommand{state, 0, texture, first, count});
}

void QueueClear(Submission& submission, const RasterState& state, GLbitfield mask)
{
    if (submission.lost || mask == 0)
        return;
    submission.commands.push_back(QueuedCommand{state, mask, 0, 0, 0});
    // A frame starts with this clear.
    if (mask & GL_COLOR_BUFFER_BIT)
        submission.backBufferDrawn = true;
}

void FlushDevice(Submission& submission)
{
    if (submission.lost)
        return;
    Submit(submission);
    if (!submission.lost)
        submission.device->Flush();
}

void ForgetDeviceTexture(Submission& submission, TextureRecord& texture)
{
    // Queued draws may sample it.
    if (texture.deviceName != 0 && SubmitBeforeChange(submission))
        submission.device->ForgetTexture(texture.deviceName);
    texture.deviceName = 0;
}

void UpdateSampling(Submission& submission, TextureRecord& texture)
{
    // Queued draws sample the texture as it was.
    if (texture.deviceName != 0 && SubmitBeforeChange(submission))
        submission.device->SetSampling(texture.deviceName, texture);
}

GLenum UploadTextureImage(Submission& submission, TextureRecord& texture, const void* pixels)
{
    // Queued draws sample the old image.
    if (!SubmitBeforeChange(submission))
        return GL_NO_ERROR;
    if (texture.deviceName == 0)
        texture.deviceName = submission.device->MakeTexture();
    const GLenum error = submission.device->UploadImage(texture.deviceName, texture, pixels);
    // An upload that met a lost context is kept for the restore, without an error.
    return error != GL_NO_ERROR && Gone(submission) ? GL_NO_ERROR : error;
}
