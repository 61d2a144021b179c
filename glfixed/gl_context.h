// One OpenGL 1.1 context of the fixed-function subset, over a device
// (device.h). The context holds all of GL's meaning: the state the program
// sets, its validation and the errors GL raises at the call, texture names
// and the images given to them. It makes no device call of its own: its
// draws and clears, and the texture work they depend on, go through its
// submission (submission.h), which decides when they reach the device.
//
// The subset and its limits:
// - primitives GL_QUADS and GL_TRIANGLES; vertices, normals, one texture
//   coordinate and colours as the program passes them;
// - the modelview (32 deep) and projection (4 deep) stacks; no texture matrix;
// - eight lights with ambient, diffuse and position; the default material,
//   whose specular and emission are zero, so no specular term; no
//   attenuation or spotlights, which the subset has no calls to set;
// - 2-D textures of level 0, internal format 3/GL_RGB or 4/GL_RGBA with the
//   same format, unsigned bytes. A texture without an image, or with a
//   mipmap filter (the subset makes no mipmaps), is incomplete and leaves
//   texturing off, as on the desktop;
// - a value the subset does not implement is refused with GL_INVALID_ENUM,
//   so glGetError tells rather than the picture going wrong.
#pragma once

#include "glfixed/device.h"
#include "glfixed/fixed_function_state.h"
#include "glfixed/submission.h"

#include <GL/gl.h>

#include <vector>

struct GlContext {
    FixedFunctionState state;
    RasterState raster;
    GLint unpackAlignment = 4;
    GLint packAlignment = 4;
    // The first error not yet read.
    GLenum pendingError = GL_NO_ERROR;
    Submission submission;
    // The triangles of the primitive being ended.
    std::vector<OutputVertex> triangles;
};

namespace recorder {

// A context new to `device`, from GL's initial state, with the device's
// objects made, a back buffer of the canvas's size `width` x `height` and
// the viewport over it. False when the device's objects cannot be made.
bool Start(GlContext& gl, GlDevice& device, int depthBits, int stencilBits, int width, int height);
// The device lost its context: its objects are gone, and the context keeps
// everything to make them again.
void Lose(GlContext& gl);
// The device's context is back: its objects are made again, each texture
// with its kept image. False when that fails; the context stays lost.
bool Restore(GlContext& gl);
// The canvas has a new size: the back buffer takes it.
bool ResizeBackBuffer(GlContext& gl, int width, int height);
// The frame drawn so far is sent and copied to the canvas, which is
// `width` x `height` now.
void PresentBackBuffer(GlContext& gl, int width, int height);

void Begin(GlContext& gl, GLenum mode);
void End(GlContext& gl);
void Vertex3f(GlContext& gl, GLfloat x, GLfloat y, GLfloat z);
void Normal3f(GlContext& gl, GLfloat x, GLfloat y, GLfloat z);
void TexCoord2f(GlContext& gl, GLfloat s, GLfloat t);
void Color4f(GlContext& gl, GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);

void MatrixMode(GlContext& gl, GLenum mode);
void LoadIdentity(GlContext& gl);
void PushMatrix(GlContext& gl);
void PopMatrix(GlContext& gl);
void MultMatrixf(GlContext& gl, const GLfloat* values);
void Translatef(GlContext& gl, GLfloat x, GLfloat y, GLfloat z);
void Rotatef(GlContext& gl, GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void Perspective(GlContext& gl, GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);

void Lightfv(GlContext& gl, GLenum light, GLenum name, const GLfloat* values);
void ShadeModel(GlContext& gl, GLenum mode);
void SetCapability(GlContext& gl, GLenum capability, bool enabled);
GLboolean IsEnabled(GlContext& gl, GLenum capability);
void Hint(GlContext& gl, GLenum target, GLenum mode);

void Clear(GlContext& gl, GLbitfield mask);
void ClearColor(GlContext& gl, GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void ClearDepth(GlContext& gl, GLclampd depth);
void ClearStencil(GlContext& gl, GLint stencil);
void ColorMask(GlContext& gl, GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void DepthFunc(GlContext& gl, GLenum function);
void DepthMask(GlContext& gl, GLboolean write);
void BlendFunc(GlContext& gl, GLenum source, GLenum destination);
void StencilFunc(GlContext& gl, GLenum function, GLint reference, GLuint mask);
void StencilOp(GlContext& gl, GLenum stencilFail, GLenum depthFail, GLenum pass);
void Viewport(GlContext& gl, GLint x, GLint y, GLsizei width, GLsizei height);
// Sends the queued work; neither waits for the device.
void Finish(GlContext& gl);
void Flush(GlContext& gl);

GLenum GetError(GlContext& gl);
void GetIntegerv(GlContext& gl, GLenum name, GLint* values);
void GetFloatv(GlContext& gl, GLenum name, GLfloat* values);
void GetDoublev(GlContext& gl, GLenum name, GLdouble* values);

void GenTextures(GlContext& gl, GLsizei count, GLuint* textures);
void DeleteTextures(GlContext& gl, GLsizei count, const GLuint* textures);
void BindTexture(GlContext& gl, GLenum target, GLuint texture);
GLboolean IsTexture(GlContext& gl, GLuint texture);
void TexParameteri(GlContext& gl, GLenum target, GLenum name, GLint value);
void PixelStorei(GlContext& gl, GLenum name, GLint value);
void TexImage2D(GlContext& gl, GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                GLint border, GLenum format, GLenum type, const GLvoid* pixels);

}  // namespace recorder
