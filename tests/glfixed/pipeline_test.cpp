// The fixed-function pipeline against Mesa's own. Each case makes the same
// GL calls three times: on Mesa, in feedback mode on a hidden window's
// context, which hands back every triangle corner after transform and
// lighting; on the pipeline's parts; and through the GL context the browser
// draws with, over the recording device. The pipeline's clip-space corners
// get the perspective divide and viewport that WebGL would apply. Corner by
// corner, each must agree with Mesa within tolerances far below what a
// picture can show.
#include "glfixed/fixed_function_state.h"
#include "glfixed/gl_context.h"
#include "glfixed/recording_device.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The calls a case makes, once bound to Mesa and once to the pipeline.
struct GlCalls {
    void (*MatrixMode)(GLenum mode);
    void (*PushMatrix)();
    void (*PopMatrix)();
    void (*Translatef)(GLfloat x, GLfloat y, GLfloat z);
    void (*Rotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
    void (*MultMatrixf)(const GLfloat* values);
    void (*Perspective)(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
    void (*Lightfv)(GLenum light, GLenum name, const GLfloat* values);
    void (*Enable)(GLenum capability);
    void (*Normal3f)(GLfloat x, GLfloat y, GLfloat z);
    void (*TexCoord2f)(GLfloat s, GLfloat t);
    void (*Color4f)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void (*Begin)(GLenum mode);
    void (*Vertex3f)(GLfloat x, GLfloat y, GLfloat z);
    void (*End)();
};

const GlCalls mesaCalls = {glMatrixMode, glPushMatrix, glPopMatrix,  glTranslatef, glRotatef,
                           glMultMatrixf, gluPerspective, glLightfv, glEnable,     glNormal3f,
                           glTexCoord2f,  glColor4f,      glBegin,   glVertex3f,   glEnd};

// The pipeline's state for the case being run, and the triangles it made.
FixedFunctionState pipeline;
std::vector<OutputVertex> pipelineTriangles;

const GlCalls pipelineCalls = {
    [](GLenum mode) { SelectMatrixStack(pipeline.matrices, mode); },
    [] { PushMatrix(pipeline.matrices); },
    [] { PopMatrix(pipeline.matrices); },
    [](GLfloat x, GLfloat y, GLfloat z) { TranslateCurrentMatrix(pipeline.matrices, x, y, z); },
    [](GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { RotateCurrentMatrix(pipeline.matrices, angle, x, y, z); },
    [](const GLfloat* values) {
        Matrix4 factor;
        std::copy(values, values + 16, factor.m);
        MultiplyCurrentMatrix(pipeline.matrices, factor);
    },
    [](GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
        MultiplyPerspective(pipeline.matrices, fovy, aspect, zNear, zFar);
    },
    [](GLenum light, GLenum name, const GLfloat* values) {
        SetLight(pipeline.lighting, pipeline.matrices.modelview.back(), light, name, values);
    },
    [](GLenum capability) { *PipelineCapability(pipeline, capability) = true; },
    [](GLfloat x, GLfloat y, GLfloat z) {
        const float normal[3] = {x, y, z};
        std::copy(normal, normal + 3, pipeline.primitive.normal);
    },
    [](GLfloat s, GLfloat t) {
        pipeline.primitive.texCoord[0] = s;
        pipeline.primitive.texCoord[1] = t;
    },
    [](GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
        const float color[4] = {red, green, blue, alpha};
        std::copy(color, color + 4, pipeline.primitive.color);
    },
    [](GLenum mode) { BeginPrimitive(pipeline.primitive, mode); },
    [](GLfloat x, GLfloat y, GLfloat z) { AddVertex(pipeline.primitive, x, y, z); },
    [] {
        std::vector<OutputVertex> triangles;
        AssembleTriangles(pipeline.matrices, pipeline.lighting, pipeline.primitive, triangles);
        pipeline.primitive.inBeginEnd = false;
        pipeline.primitive.vertices.clear();
        pipelineTriangles.insert(pipelineTriangles.end(), triangles.begin(), triangles.end());
    },
};

// The GL context for the case being run, over a device that keeps what it draws.
GlContext context;
RecordingDevice contextDevice;

const GlCalls contextCalls = {
    [](GLenum mode) { recorder::MatrixMode(context, mode); },
    [] { recorder::PushMatrix(context); },
    [] { recorder::PopMatrix(context); },
    [](GLfloat x, GLfloat y, GLfloat z) { recorder::Translatef(context, x, y, z); },
    [](GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { recorder::Rotatef(context, angle, x, y, z); },
    [](const GLfloat* values) { recorder::MultMatrixf(context, values); },
    [](GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
        recorder::Perspective(context, fovy, aspect, zNear, zFar);
    },
    [](GLenum light, GLenum name, const GLfloat* values) { recorder::Lightfv(context, light, name, values); },
    [](GLenum capability) { recorder::SetCapability(context, capability, true); },
    [](GLfloat x, GLfloat y, GLfloat z) { recorder::Normal3f(context, x, y, z); },
    [](GLfloat s, GLfloat t) { recorder::TexCoord2f(context, s, t); },
    [](GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) { recorder::Color4f(context, red, green, blue, alpha); },
    [](GLenum mode) { recorder::Begin(context, mode); },
    [](GLfloat x, GLfloat y, GLfloat z) { recorder::Vertex3f(context, x, y, z); },
    [] { recorder::End(context); },
};

// ---- The cases: each draws with `gl` alone, from GL's initial state ----

// The program's own view: 45 degrees, 4:3, near 1 and far 100.
void Camera(const GlCalls& gl)
{
    gl.MatrixMode(GL_PROJECTION);
    gl.Perspective(45.0, 800.0 / 600.0, 1.0, 100.0);
    gl.MatrixMode(GL_MODELVIEW);
}

// A unit quad in the z = 0 plane, facing +z, with texture coordinates.
void Quad(const GlCalls& gl)
{
    gl.Normal3f(0, 0, 1);
    gl.Begin(GL_QUADS);
    gl.TexCoord2f(0, 0);
    gl.Vertex3f(-1, -1, 0);
    gl.TexCoord2f(1, 0);
    gl.Vertex3f(1, -1, 0);
    gl.TexCoord2f(1, 1);
    gl.Vertex3f(1, 1, 0);
    gl.TexCoord2f(0, 1);
    gl.Vertex3f(-1, 1, 0);
    gl.End();
}

// A white point light at eye (2, 3, 1), dim ambient, as light 1.
void PointLightInEye(const GlCalls& gl)
{
    const float ambient[4] = {0.3f, 0.2f, 0.1f, 1};
    const float diffuse[4] = {0.9f, 0.7f, 0.5f, 1};
    const float position[4] = {2, 3, 1, 1};
    gl.Lightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    gl.Lightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    gl.Lightfv(GL_LIGHT1, GL_POSITION, position);
    gl.Enable(GL_LIGHT1);
    gl.Enable(GL_LIGHTING);
}

// Modelview and projection: a rotated, translated quad with its own colour
// and texture coordinate at each corner; unlit.
void ModelviewAndProjection(const GlCalls& gl)
{
    Camera(gl);
    gl.Translatef(0.5f, -0.3f, -6);
    gl.Rotatef(30, 1, 1, 0);
    gl.Rotatef(-20, 0, 0, 1);
    gl.Begin(GL_QUADS);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        gl.Color4f(0.25f * i, 1 - 0.2f * i, 0.5f, 0.3f + 0.1f * i);
        gl.TexCoord2f(0.1f + 0.3f * i, 0.9f - 0.25f * i);
        gl.Vertex3f(corners[i][0], corners[i][1], 0.5f * i);
    }
    gl.End();
}

// Unlit colours beyond [0, 1] are clamped.
void UnlitColourClamped(const GlCalls& gl)
{
    Camera(gl);
    gl.Translatef(0, 0, -5);
    gl.Color4f(1.5f, -0.25f, 0.5f, 2);
    Quad(gl);
}

// Light 0 as GL starts it (white, from +z at infinity) on a tilted quad; the
// current colour is not the material's, so it changes nothing.
void MaterialIgnoresCurrentColour(const GlCalls& gl)
{
    Camera(gl);
    gl.Translatef(0, 0, -5);
    gl.Rotatef(50, 0, 1, 0);
    gl.Color4f(1, 0, 0, 0.5f);
    gl.Enable(GL_LIGHT0);
    gl.Enable(GL_LIGHTING);
    Quad(gl);
}

// A point light placed under a rotated and translated modelview stays where
// it was put, in eye coordinates, whatever the modelview does afterwards.
void LightPlacedUnderModelview(const GlCalls& gl)
{
    Camera(gl);
    gl.Translatef(0.5f, -1, -7);
    gl.Rotatef(35, 1, 0.5f, 0);
    gl.PushMatrix();
    gl.Translatef(-1, 2, 0.5f);
    gl.Rotatef(-60, 0, 1, 1);
    PointLightInEye(gl);
    gl.PopMatrix();
    gl.Rotatef(25, 0, 0, 1);
    Quad(gl);
}

// The quad's normal points away from the light: its diffuse term is clamped
// at zero and only the ambient terms are left.
void FaceTurnedAwayFromLight(const GlCalls& gl)
{
    Camera(gl);
    PointLightInEye(gl);
    gl.Translatef(0, 0, -5);
    gl.Rotatef(180, 0, 1, 0);
    Quad(gl);
}

// Normals under a non-uniform scale go through the inverse transpose, and
// GL_NORMALIZE brings them back to unit length.
void ScaledNormalsNormalized(const GlCalls& gl)
{
    const float scale[16] = {3, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 1};
    Camera(gl);
    PointLightInEye(gl);
    gl.Enable(GL_NORMALIZE);
    gl.Translatef(0, 0, -8);
    gl.Rotatef(40, 1, 1, 1);
    gl.MultMatrixf(scale);
    gl.Begin(GL_TRIANGLES);
    gl.Normal3f(0.6f, 0.8f, 0);
    gl.Vertex3f(-0.5f, -1, 0);
    gl.Normal3f(0, 0.6f, 0.8f);
    gl.Vertex3f(0.5f, -1, 0.5f);
    gl.Normal3f(0.48f, 0.6f, 0.64f);
    gl.Vertex3f(0, 1, -0.5f);
    gl.End();
}

// The same without GL_NORMALIZE: the scaled normal's length (a half here)
// shows in the diffuse term.
void ScaledNormalsAsTheyCome(const GlCalls& gl)
{
    const float scale[16] = {0.5f, 0, 0, 0, 0, 0.8f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    Camera(gl);
    PointLightInEye(gl);
    gl.Translatef(0, 0, -6);
    gl.Rotatef(-30, 0, 1, 0);
    gl.MultMatrixf(scale);
    Quad(gl);
}

// A mirror (a modelview of determinant -1, as the floor's reflection) turns
// the normals with the geometry.
void MirroredModelview(const GlCalls& gl)
{
    const float mirror[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1};
    Camera(gl);
    PointLightInEye(gl);
    gl.Translatef(0, 1.5f, -6);
    gl.MultMatrixf(mirror);
    gl.Rotatef(20, 1, 0, 0);
    Quad(gl);
}

// Two lights whose sum passes 1 in every channel: the lit colour clamps.
// Trailing vertices that make no whole triangle are dropped.
void TwoLightsSaturate(const GlCalls& gl)
{
    Camera(gl);
    gl.Enable(GL_LIGHT0);
    PointLightInEye(gl);
    gl.Translatef(0, 0, -4);
    gl.Normal3f(0, 0, 1);
    gl.Begin(GL_TRIANGLES);
    gl.Vertex3f(-1, -1, 0);
    gl.Vertex3f(1, -1, 0);
    gl.Vertex3f(0, 1, 0);
    gl.Vertex3f(0, -0.5f, 0.5f);
    gl.End();
}

struct PipelineCase {
    const char* name;
    void (*draw)(const GlCalls& gl);
};

void PrintTo(const PipelineCase& testCase, std::ostream* out) { *out << testCase.name; }

const PipelineCase pipelineCases[] = {
    {"ModelviewAndProjection", ModelviewAndProjection},
    {"UnlitColourClamped", UnlitColourClamped},
    {"MaterialIgnoresCurrentColour", MaterialIgnoresCurrentColour},
    {"LightPlacedUnderModelview", LightPlacedUnderModelview},
    {"FaceTurnedAwayFromLight", FaceTurnedAwayFromLight},
    {"ScaledNormalsNormalized", ScaledNormalsNormalized},
    {"ScaledNormalsAsTheyCome", ScaledNormalsAsTheyCome},
    {"MirroredModelview", MirroredModelview},
    {"TwoLightsSaturate", TwoLightsSaturate},
};

// ---- Both sides' corners, in window coordinates ----

// A triangle corner as feedback gives it (GL_4D_COLOR_TEXTURE).
struct Corner {
    float window[4];
    float color[4];
    float texCoord[4];
};

const int viewportWidth = 800;
const int viewportHeight = 600;

// Tolerances: a thousandth of a pixel, a millionth of the depth range and
// of w, a fortieth of an 8-bit colour step; texture coordinates pass
// through. The two differ by a few float roundings (under 1e-4 pixels and
// 1e-6 in colour here), so a wrong term or matrix shows far beyond these.
const float windowTolerance = 1.0f / 1024;
const float depthTolerance = 1e-6f;
const float colorTolerance = 1e-4f;
const float texCoordTolerance = 1e-6f;

// What WebGL does with the pipeline's clip coordinates: the perspective
// divide, then the viewport and the depth range [0, 1].
Corner WindowCorner(const OutputVertex& vertex)
{
    const float* clip = vertex.clip;
    Corner corner = {{(clip[0] / clip[3] + 1) * viewportWidth / 2, (clip[1] / clip[3] + 1) * viewportHeight / 2,
                      (clip[2] / clip[3] + 1) / 2, clip[3]},
                     {vertex.color[0], vertex.color[1], vertex.color[2], vertex.color[3]},
                     {vertex.texCoord[0], vertex.texCoord[1], 0, 1}};
    return corner;
}

// Mesa's triangles for the case, read back in feedback mode; empty if the
// buffer held anything but triangles.
std::vector<Corner> MesaCorners(const PipelineCase& testCase)
{
    std::vector<GLfloat> buffer(1 << 14);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    testCase.draw(mesaCalls);
    glPopAttrib();
    for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glLoadIdentity();
    }
    const GLint count = glRenderMode(GL_RENDER);
    std::vector<Corner> corners;
    for (GLint at = 0; at < count;) {
        if (buffer[at] != GL_POLYGON_TOKEN || buffer[at + 1] != 3 || at + 2 + 3 * 12 > count)
            return {};
        for (int vertex = 0; vertex < 3; ++vertex) {
            Corner corner;
            const GLfloat* values = &buffer[at + 2 + 12 * vertex];
            std::copy(values, values + 4, corner.window);
            std::copy(values + 4, values + 8, corner.color);
            std::copy(values + 8, values + 12, corner.texCoord);
            corners.push_back(corner);
        }
        at += 2 + 3 * 12;
    }
    return corners;
}

std::vector<Corner> PipelineCorners(const PipelineCase& testCase)
{
    pipeline = FixedFunctionState();
    pipelineTriangles.clear();
    testCase.draw(pipelineCalls);
    std::vector<Corner> corners;
    for (const OutputVertex& vertex : pipelineTriangles)
        corners.push_back(WindowCorner(vertex));
    return corners;
}

std::vector<Corner> ContextCorners(const PipelineCase& testCase)
{
    contextDevice = RecordingDevice();
    std::vector<Corner> corners;
    if (!recorder::Start(context, contextDevice, 24, 8, viewportWidth, viewportHeight))
        return corners;
    testCase.draw(contextCalls);
    recorder::Flush(context);
    for (const OutputVertex& vertex : contextDevice.drawn)
        corners.push_back(WindowCorner(vertex));
    if (recorder::GetError(context) != GL_NO_ERROR)
        corners.clear();
    return corners;
}

std::string Describe(const Corner& corner)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "window (%.4f %.4f %.7f) w %.4f, colour (%.4f %.4f %.4f %.4f), texture (%.4f %.4f)",
                  corner.window[0], corner.window[1], corner.window[2], corner.window[3], corner.color[0],
                  corner.color[1], corner.color[2], corner.color[3], corner.texCoord[0], corner.texCoord[1]);
    return text;
}

bool Near(const float* a, const float* b, int count, float tolerance)
{
    for (int i = 0; i < count; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return false;
    return true;
}

bool SameCorner(const Corner& mesa, const Corner& ours)
{
    return Near(mesa.window, ours.window, 2, windowTolerance) &&
           Near(mesa.window + 2, ours.window + 2, 1, depthTolerance) &&
           Near(mesa.window + 3, ours.window + 3, 1, depthTolerance * std::fabs(mesa.window[3])) &&
           Near(mesa.color, ours.color, 4, colorTolerance) && Near(mesa.texCoord, ours.texCoord, 4, texCoordTolerance);
}

// One hidden window with a desktop GL context for the whole run: feedback
// needs a context, not a visible picture.
class AgainstMesa : public testing::TestWithParam<PipelineCase> {
protected:
    static void SetUpTestSuite()
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return;
        window = SDL_CreateWindow("pipeline", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window != nullptr)
            context = SDL_GL_CreateContext(window);
        if (context != nullptr)
            glViewport(0, 0, viewportWidth, viewportHeight);
    }

    static void TearDownTestSuite()
    {
        if (context != nullptr)
            SDL_GL_DeleteContext(context);
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_Quit();
        context = nullptr;
        window = nullptr;
    }

    static SDL_Window* window;
    static SDL_GLContext context;
};

SDL_Window* AgainstMesa::window = nullptr;
SDL_GLContext AgainstMesa::context = nullptr;

TEST_P(AgainstMesa, SameTriangles)
{
    ASSERT_NE(context, nullptr) << "no GL context (" << SDL_GetError() << "); run under tests/with_display.sh";
    const std::vector<Corner> mesa = MesaCorners(GetParam());
    ASSERT_FALSE(mesa.empty()) << "Mesa's feedback held no whole triangles";
    const std::vector<Corner> pipelineCorners = PipelineCorners(GetParam());
    const std::vector<Corner> contextCorners = ContextCorners(GetParam());
    for (const auto& [name, ours] : {std::pair{"pipeline", pipelineCorners}, std::pair{"context", contextCorners}}) {
        ASSERT_EQ(ours.size(), mesa.size()) << name << "'s triangle corners";
        for (size_t i = 0; i < mesa.size(); ++i) {
            EXPECT_TRUE(SameCorner(mesa[i], ours[i])) << name << ": corner " << i % 3 << " of triangle " << i / 3
                                                      << "\n  Mesa: " << Describe(mesa[i])
                                                      << "\n  ours: " << Describe(ours[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pipeline, AgainstMesa, testing::ValuesIn(pipelineCases),
                         [](const testing::TestParamInfo<PipelineCase>& info) { return info.param.name; });

}  // namespace
