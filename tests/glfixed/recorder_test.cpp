// The GL context over the recording device: the errors GL raises at the
// call, state reaching the device only when a draw or clear needs it, one
// vertex upload a frame, and a lost device (before and after the page hears
// of it, a failed restore, a back buffer that cannot take a new size).
#include "glfixed/gl_context.h"
#include "glfixed/recording_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class Recorder : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(recorder::Start(gl, device, 24, 8, canvasWidth, canvasHeight)); }

    // A unit quad in clip space, textured by `texture` unless 0.
    void Quad(GLuint texture = 0)
    {
        recorder::SetCapability(gl, GL_TEXTURE_2D, texture != 0);
        recorder::BindTexture(gl, GL_TEXTURE_2D, texture);
        recorder::Begin(gl, GL_QUADS);
        recorder::Vertex3f(gl, -1, -1, 0);
        recorder::Vertex3f(gl, 1, -1, 0);
        recorder::Vertex3f(gl, 1, 1, 0);
        recorder::Vertex3f(gl, -1, 1, 0);
        recorder::End(gl);
    }

    // A texture named `name` with a 2 x 2 RGB image of rows padded to `alignment`.
    void Texture(GLuint name, GLint alignment)
    {
        recorder::BindTexture(gl, GL_TEXTURE_2D, name);
        recorder::TexParameteri(gl, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        recorder::PixelStorei(gl, GL_UNPACK_ALIGNMENT, alignment);
        recorder::TexImage2D(gl, GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, image);
    }

    // The frame's calls, from its clear to its present.
    Calls Frame()
    {
        device.calls.clear();
        recorder::Clear(gl, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Quad();
        recorder::Finish(gl);
        recorder::PresentBackBuffer(gl, canvasWidth, canvasHeight);
        return device.calls;
    }

    // The canvas's size, as the platform tells it.
    int canvasWidth = 800;
    int canvasHeight = 600;
    RecordingDevice device;
    GlContext gl;
    const unsigned char image[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13};
};

// ---- Errors GL raises at the call ----

struct ErrorCase {
    const char* name;
    std::function<void(GlContext&)> call;
    GLenum error;
};

void PrintTo(const ErrorCase& errorCase, std::ostream* out) { *out << errorCase.name; }

const unsigned char pixel[4] = {};

const ErrorCase errorCases[] = {
    {"DepthFuncNotAComparison", [](GlContext& gl) { recorder::DepthFunc(gl, GL_ONE); }, GL_INVALID_ENUM},
    {"BlendSourceTakesNoSourceColour",
     [](GlContext& gl) { recorder::BlendFunc(gl, GL_SRC_COLOR, GL_ZERO); }, GL_INVALID_ENUM},
    {"BlendDestinationTakesNoSaturate",
     [](GlContext& gl) { recorder::BlendFunc(gl, GL_ONE, GL_SRC_ALPHA_SATURATE); }, GL_INVALID_ENUM},
    {"StencilFuncNotAComparison", [](GlContext& gl) { recorder::StencilFunc(gl, GL_KEEP, 1, 1); }, GL_INVALID_ENUM},
    {"StencilOpNotGl11", [](GlContext& gl) { recorder::StencilOp(gl, GL_KEEP, 0x8507, GL_KEEP); }, GL_INVALID_ENUM},
    {"ClearUnknownBit", [](GlContext& gl) { recorder::Clear(gl, GL_COLOR_BUFFER_BIT | 0x1); }, GL_INVALID_VALUE},
    {"ViewportNegative", [](GlContext& gl) { recorder::Viewport(gl, 0, 0, -1, 10); }, GL_INVALID_VALUE},
    {"AlignmentOfThree", [](GlContext& gl) { recorder::PixelStorei(gl, GL_UNPACK_ALIGNMENT, 3); }, GL_INVALID_VALUE},
    {"PixelStoreNotInSubset", [](GlContext& gl) { recorder::PixelStorei(gl, GL_UNPACK_ROW_LENGTH, 0); },
     GL_INVALID_ENUM},
    {"MinFilterOfAWrap",
     [](GlContext& gl) { recorder::TexParameteri(gl, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_REPEAT); },
     GL_INVALID_ENUM},
    {"CapabilityNotInSubset", [](GlContext& gl) { recorder::SetCapability(gl, GL_FOG, true); }, GL_INVALID_ENUM},
    {"QueryNotInSubset",
     [](GlContext& gl) {
         GLint bits = -1;
         recorder::GetIntegerv(gl, GL_DEPTH_BITS, &bits);
     },
     GL_INVALID_ENUM},
    {"BindTextureTarget1D", [](GlContext& gl) { recorder::BindTexture(gl, GL_TEXTURE_1D, 1); }, GL_INVALID_ENUM},
    {"ImageLevelOne",
     [](GlContext& gl) {
         recorder::BindTexture(gl, GL_TEXTURE_2D, 1);
         recorder::TexImage2D(gl, GL_TEXTURE_2D, 1, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
     },
     GL_INVALID_VALUE},
    {"ImageBeyondLargestSide",
     [](GlContext& gl) {
         recorder::BindTexture(gl, GL_TEXTURE_2D, 1);
         recorder::TexImage2D(gl, GL_TEXTURE_2D, 0, GL_RGBA, 4097, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
     },
     GL_INVALID_VALUE},
    {"ImageFormatsDiffer",
     [](GlContext& gl) {
         recorder::BindTexture(gl, GL_TEXTURE_2D, 1);
         recorder::TexImage2D(gl, GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
     },
     GL_INVALID_ENUM},
    {"PopEmptyStack", [](GlContext& gl) { recorder::PopMatrix(gl); }, GL_STACK_UNDERFLOW},
    {"EndWithoutBegin", [](GlContext& gl) { recorder::End(gl); }, GL_INVALID_OPERATION},
    {"StateBetweenBeginAndEnd",
     [](GlContext& gl) {
         recorder::Begin(gl, GL_TRIANGLES);
         recorder::DepthFunc(gl, GL_EQUAL);
     },
     GL_INVALID_OPERATION},
};

class RecorderErrors : public Recorder, public testing::WithParamInterface<ErrorCase> {};

// The call's error is read once; what it asked for changed nothing, and the
// device heard nothing of it.
TEST_P(RecorderErrors, RaisedAtTheCallAndNothingChanged)
{
    const RasterState before = gl.raster;
    const size_t calls = device.calls.size();
    GetParam().call(gl);
    EXPECT_EQ(recorder::GetError(gl), GetParam().error);
    EXPECT_EQ(recorder::GetError(gl), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(gl.raster == before);
    EXPECT_EQ(device.calls.size(), calls);
    EXPECT_TRUE(recorder::IsTexture(gl, 1) == GL_FALSE || gl.state.textures.records[1].width == 0);
}

INSTANTIATE_TEST_SUITE_P(Recorder, RecorderErrors, testing::ValuesIn(errorCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST_F(Recorder, FirstErrorStaysUntilRead)
{
    recorder::DepthFunc(gl, GL_ONE);
    recorder::Viewport(gl, 0, 0, -1, -1);
    EXPECT_EQ(recorder::GetError(gl), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(recorder::GetError(gl), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- What reaches the device, and when ----

TEST_F(Recorder, StateReachesTheDeviceOnlyForADrawAndWhereItChanged)
{
    device.calls.clear();
    recorder::SetCapability(gl, GL_DEPTH_TEST, true);
    recorder::DepthFunc(gl, GL_LEQUAL);
    recorder::ClearColor(gl, 0.25f, 0.5f, 0.75f, 1);
    recorder::Viewport(gl, 0, 0, 400, 300);
    EXPECT_EQ(device.calls, Calls{}) << "state went to the device before a draw needed it";

    recorder::Clear(gl, GL_COLOR_BUFFER_BIT);
    Quad();
    Quad();
    recorder::SetCapability(gl, GL_BLEND, true);
    Quad();
    recorder::Flush(gl);
    // The two quads of the same state are one draw; the blended one applies
    // only what changed.
    EXPECT_EQ(device.calls, (Calls{"UploadVertices 18", "Apply all", "Clear 16384", "Draw 0 0 12", "Apply changes",
                                   "Draw 0 12 6", "Flush"}));
    EXPECT_TRUE(device.state == gl.raster);
    EXPECT_EQ(device.state.viewport[2], 400);
}

TEST_F(Recorder, AFrameUploadsItsVerticesOnceAndKeepsItsOrder)
{
    Texture(1, 4);
    Texture(2, 4);
    device.calls.clear();
    recorder::Clear(gl, GL_COLOR_BUFFER_BIT);
    Quad(1);
    Quad(2);
    Quad(1);
    Quad();
    recorder::Clear(gl, GL_DEPTH_BUFFER_BIT);
    Quad();
    recorder::PresentBackBuffer(gl, canvasWidth, canvasHeight);
    EXPECT_EQ(device.Count("UploadVertices"), 1);
    EXPECT_EQ(device.calls, (Calls{"UploadVertices 30", "Apply all", "Clear 16384", "Draw 1 0 6", "Draw 2 6 6",
                                   "Draw 1 12 6", "Draw 0 18 6", "Clear 256", "Draw 0 24 6", "Present 800x600"}));
}

// Black modulates an RGB texture's texels to black and keeps the vertices'
// alpha: such faces (a planar shadow's) draw untextured, as one draw. Any
// other colour, or a texture with alpha of its own, keeps the texture.
TEST_F(Recorder, BlackFacesOfRgbTexturesDrawAsOneUntexturedDraw)
{
    Texture(1, 4);
    Texture(2, 4);
    recorder::BindTexture(gl, GL_TEXTURE_2D, 3);
    recorder::TexParameteri(gl, GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    recorder::TexImage2D(gl, GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, image);
    device.calls.clear();
    recorder::Color4f(gl, 0, 0, 0, 0.3f);
    Quad(1);
    Quad(2);
    Quad(3);
    recorder::Color4f(gl, 0, 0, 0.5f, 0.3f);
    Quad(1);
    recorder::Finish(gl);
    EXPECT_EQ(device.calls, (Calls{"UploadVertices 24", "Apply all", "Draw 0 0 12", "Draw 3 12 6", "Draw 1 18 6", "Flush"}));
}

// The device is told the state it holds, across presents: a frame whose
// state it already has sends none, a change sends only the change, and after
// a resize or a loss, which leave its state unknown, everything is sent again.
TEST_F(Recorder, TheDeviceIsToldOnlyWhatItDoesNotHold)
{
    recorder::StencilFunc(gl, GL_EQUAL, 1, 0xFF);
    EXPECT_EQ(Frame()[1], "Apply all");
    EXPECT_EQ(Frame(), (Calls{"UploadVertices 6", "Clear 16640", "Draw 0 0 6", "Flush", "Present 800x600"}));
    recorder::DepthFunc(gl, GL_LEQUAL);
    EXPECT_EQ(Frame()[1], "Apply changes");
    EXPECT_TRUE(device.state == gl.raster);

    recorder::ResizeBackBuffer(gl, 640, 480);
    EXPECT_EQ(Frame()[1], "Apply all");
    device.lost = true;
    recorder::Lose(gl);
    device.lost = false;
    ASSERT_TRUE(recorder::Restore(gl));
    EXPECT_EQ(Frame()[1], "Apply all");
    EXPECT_TRUE(device.state == gl.raster);
    EXPECT_EQ(device.state.stencilFunction, static_cast<GLenum>(GL_EQUAL));
}

TEST_F(Recorder, AnImageTheDeviceCannotTakeIsAnErrorAndNotKept)
{
    device.failUpload = true;
    Texture(1, 1);
    EXPECT_EQ(recorder::GetError(gl), static_cast<GLenum>(GL_OUT_OF_MEMORY));
    EXPECT_EQ(gl.state.textures.records[1].width, 0);
    EXPECT_TRUE(gl.state.textures.records[1].pixels.empty());
}

// ---- A lost device ----

// Texture names and their images outlive the device's objects; the restore
// uploads each kept image as it was given, with its unpack alignment.
TEST_F(Recorder, NamesAndImagesAreKeptAcrossALoss)
{
    Texture(5, 1);
    Texture(9, 4);
    recorder::BindTexture(gl, GL_TEXTURE_2D, 5);
    device.lost = true;
    recorder::Lose(gl);
    EXPECT_TRUE(device.textures.empty());
    device.lost = false;
    device.calls.clear();
    ASSERT_TRUE(recorder::Restore(gl));

    EXPECT_EQ(recorder::IsTexture(gl, 5), GL_TRUE);
    EXPECT_EQ(recorder::IsTexture(gl, 9), GL_TRUE);
    GLint bound = 0;
    recorder::GetIntegerv(gl, GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 5);
    ASSERT_EQ(device.textures.size(), 2u);
    const RecordedImage& packed = device.textures[gl.state.textures.records[5].deviceName];
    const RecordedImage& padded = device.textures[gl.state.textures.records[9].deviceName];
    EXPECT_EQ(packed.unpackAlignment, 1);
    EXPECT_EQ(packed.pixels, std::vector<unsigned char>(image, image + 12));
    EXPECT_EQ(padded.unpackAlignment, 4);
    EXPECT_EQ(padded.pixels, std::vector<unsigned char>(image, image + 14));
    EXPECT_EQ(packed.minFilter, GL_LINEAR);
    EXPECT_EQ(recorder::GetError(gl), static_cast<GLenum>(GL_NO_ERROR));
    // The next frame draws with the texture made again and the whole state.
    const Calls frame = Frame();
    EXPECT_EQ(frame[1], "Apply all");
}

// Calls made after the device lost its context but before the page heard
// of it: none is an error, and what they asked for is there after the restore.
struct GapCase {
    const char* name;
    // Also sets `device.loseOnUpload` to lose the context during the call.
    bool duringTheCall;
    std::function<void(GlContext&, RecordingDevice&)> call;
    std::function<void(GlContext&, RecordingDevice&)> check;
};

void PrintTo(const GapCase& gapCase, std::ostream* out) { *out << gapCase.name; }

const unsigned char gapImage[4] = {10, 20, 30, 40};

void UploadGapImage(GlContext& gl, RecordingDevice&)
{
    recorder::BindTexture(gl, GL_TEXTURE_2D, 3);
    recorder::TexImage2D(gl, GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, gapImage);
}

void GapImageRestored(GlContext& gl, RecordingDevice& device)
{
    const DeviceTexture name = gl.state.textures.records[3].deviceName;
    ASSERT_NE(name, 0u);
    EXPECT_EQ(device.textures[name].pixels, std::vector<unsigned char>(gapImage, gapImage + 4));
}

const GapCase gapCases[] = {
    {"NewTextureUpload", false, UploadGapImage, GapImageRestored},
    {"NewTextureUploadMeetingTheLoss", true, UploadGapImage, GapImageRestored},
    {"Resize",
     false,
     [](GlContext& gl, RecordingDevice&) { EXPECT_TRUE(recorder::ResizeBackBuffer(gl, 1024, 768)); },
     [](GlContext&, RecordingDevice& device) {
         EXPECT_EQ(device.backWidth, 1024);
         EXPECT_EQ(device.backHeight, 768);
     }},
    {"ClearAndDraw",
     false,
     [](GlContext& gl, RecordingDevice&) {
         recorder::Clear(gl, GL_COLOR_BUFFER_BIT);
         recorder::Begin(gl, GL_TRIANGLES);
         recorder::Vertex3f(gl, 0, 0, 0);
         recorder::Vertex3f(gl, 1, 0, 0);
         recorder::Vertex3f(gl, 0, 1, 0);
         recorder::End(gl);
         recorder::Finish(gl);
         recorder::PresentBackBuffer(gl, 800, 600);
     },
     [](GlContext&, RecordingDevice& device) {
         EXPECT_TRUE(device.drawn.empty());
         EXPECT_EQ(device.Count("Draw") + device.Count("Clear"), 0);
     }},
};

class RecorderGap : public Recorder, public testing::WithParamInterface<GapCase> {};

TEST_P(RecorderGap, LeavesNoErrorAndIsRestored)
{
    if (GetParam().duringTheCall)
        device.loseOnUpload = true;
    else
        device.lost = true;
    GetParam().call(gl, device);
    EXPECT_EQ(recorder::GetError(gl), static_cast<GLenum>(GL_NO_ERROR));
    // The page hears of the loss, then of the context back.
    recorder::Lose(gl);
    device.lost = false;
    ASSERT_TRUE(recorder::Restore(gl));
    EXPECT_EQ(recorder::GetError(gl), static_cast<GLenum>(GL_NO_ERROR));
    GetParam().check(gl, device);
}

INSTANTIATE_TEST_SUITE_P(Recorder, RecorderGap, testing::ValuesIn(gapCases),
                         [](const testing::TestParamInfo<GapCase>& info) { return info.param.name; });

// A restore whose objects cannot be made leaves the context lost, calls
// harmless, and a later restore whole.
TEST_F(Recorder, AFailedRestoreStaysLostAndCanBeTriedAgain)
{
    Texture(1, 4);
    device.lost = true;
    recorder::Lose(gl);
    device.lost = false;
    device.failStart = true;
    EXPECT_FALSE(recorder::Restore(gl));
    EXPECT_TRUE(gl.submission.lost);
    device.calls.clear();
    Frame();
    EXPECT_EQ(device.calls, Calls{});
    EXPECT_EQ(recorder::GetError(gl), static_cast<GLenum>(GL_NO_ERROR));
    device.failStart = false;
    ASSERT_TRUE(recorder::Restore(gl));
    EXPECT_EQ(device.textures.size(), 1u);
    EXPECT_EQ(Frame().back(), "Present 800x600");
}

// A back buffer that cannot take the canvas's new size keeps the old one,
// shown with its frames, and the new size is tried at each present until made.
TEST_F(Recorder, AFailedResizeIsRetriedAtEachPresent)
{
    Frame();
    canvasWidth = 1200;
    canvasHeight = 900;
    device.failResize = true;
    EXPECT_FALSE(recorder::ResizeBackBuffer(gl, canvasWidth, canvasHeight));
    Calls frame = Frame();
    EXPECT_EQ(std::vector<std::string>(frame.end() - 2, frame.end()),
              (Calls{"Present 800x600", "ResizeBackBuffer failed"}));
    device.failResize = false;
    frame = Frame();
    EXPECT_EQ(std::vector<std::string>(frame.end() - 2, frame.end()), (Calls{"Present 800x600", "ResizeBackBuffer"}));
    EXPECT_EQ(Frame().back(), "Present 1200x900");
    EXPECT_EQ(device.presentWidth, 1200);
}

}  // namespace
