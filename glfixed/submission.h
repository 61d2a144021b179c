// How the GL context's work reaches the device: draws and clears wait in a
// queue with the state they take, a draw right after one it can join joins
// it, and the queue goes to the device together (one upload of the frame's
// vertices, the state applied only where it differs from what the device
// holds) when the frame is presented, finished or flushed, or before
// anything a queued draw depends on changes. The submission also keeps the
// device's lifecycle: its start, a loss, noticed here wherever a call meets
// the device, the restore, the back buffer's size. After a loss a restore
// is only "make the objects, upload the kept images"; the state follows as
// on every frame.
#pragma once

#include "glfixed/device.h"
#include "glfixed/textures.h"

#include <vector>

// A draw or clear waiting for the device, with the state it takes.
struct QueuedCommand {
    RasterState state;
    // 0 for a draw.
    GLbitfield clearMask;
    DeviceTexture texture;
    int first;
    int count;
};

struct Submission {
    GlDevice* device = nullptr;
    // The texture objects whose device textures this submission makes,
    // forgets and uploads again after a loss.
    TextureState* textures = nullptr;
    int depthBits = 0;
    int stencilBits = 0;
    int maxTextureSize = 0;
    // The canvas's size, as last told.
    int width = 0;
    int height = 0;
    // Set from a loss until the device's objects are made again; nothing
    // reaches the device meanwhile.
    bool lost = false;
    // Set once a frame has been drawn into the back buffer since it was
    // made: a back buffer just made (after a loss, at a new size) is not shown.
    bool backBufferDrawn = false;
    // Set when the back buffer could not take the canvas's new size.
    bool resizeWanted = false;
    // The state the device holds; not known after a start, loss or resize.
    RasterState applied;
    bool appliedKnown = false;
    // The frame's draws and clears not yet sent, with their vertices.
    std::vector<OutputVertex> frameVertices;
    std::vector<QueuedCommand> commands;
};

// A submission new to `device`, with its objects made and a back buffer of
// `width` x `height`. False when they cannot be made.
bool StartDevice(Submission& submission, GlDevice& device, TextureState& textures, int depthBits, int stencilBits,
                 int width, int height);
// The device lost its context: its objects are gone, and the queue with them.
void LoseDevice(Submission& submission);
// The device's context is back: its objects are made again, each texture
// with its kept image. False when that fails; the submission stays lost.
bool RestoreDevice(Submission& submission);
// The canvas is `width` x `height` now: the back buffer takes that size.
// False when it cannot; the old one then stays and each present tries again.
bool ResizeDeviceBackBuffer(Submission& submission, int width, int height);
// The frame drawn so far is sent and copied to the canvas.
void PresentFrame(Submission& submission);

// Queues triangles with the state they take, textured by `texture` unless 0.
void QueueDraw(Submission& submission, const RasterState& state, DeviceTexture texture,
               const std::vector<OutputVertex>& triangles);
void QueueClear(Submission& submission, const RasterState& state, GLbitfield mask);
// Sends the queue, and the device sends its work on, without waiting.
void FlushDevice(Submission& submission);

// Texture work that queued draws may depend on: the queue is sent first.
// Forgets `texture`'s device texture.
void ForgetDeviceTexture(Submission& submission, TextureRecord& texture);
// Gives the device `texture`'s filters and wraps.
void UpdateSampling(Submission& submission, TextureRecord& texture);
// Gives the device `texture`'s new image (its size and format already set),
// making its device texture first if it has none. The device's error, or
// GL_NO_ERROR; also GL_NO_ERROR while lost, or when the upload met a loss:
// the kept image is uploaded at the restore.
GLenum UploadTextureImage(Submission& submission, TextureRecord& texture, const void* pixels);
