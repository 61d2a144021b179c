// OpenGL 1.1 and gluPerspective in the browser: GL's entry points, which
// the scene calls through <GL/gl.h> as on the desktop, over the one GL
// context (gl_context.h) the platform binds to its WebGL context, drawing
// through WebGL's device (webgl_device.h). The context keeps all of GL's
// state on its side, so that a lost WebGL context is handled here as a
// driver would after a GPU reset and the program's code stays as it is.
#include "glfixed/web_gl.h"

#include "glfixed/gl_context.h"
#include "glfixed/webgl_device.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>

namespace {

// The WebGL context the subset is bound to; 0 for none.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ownerContext = 0;
// The WebGL device that the bound context draws through, made anew each time a new handle is
// bound.
std::unique_ptr<GlDevice> device;
// Null while no context is bound: GL calls then do nothing.
std::unique_ptr<GlContext> bound;

}  // namespace

int BindFixedFunctionContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context, int width, int height, int depthBits,
                             int stencilBits, void (*pause)())
{
    // Binding the handle already owned again, while its context lives, keeps all its state and
    // objects and succeeds without making anything.
    if (context == ownerContext && bound)
        return 1;
    ownerContext = context;
    // Assigning replaces and destroys whatever device and context an earlier handle left behind.
    device = MakeWebGlDevice(context, pause);
    bound = std::make_unique<GlContext>();
    // The drop runs with the handle just recorded, so it passes its check, resets both pointers
    // and leaves no handle owned before 0 is returned.
    if (!recorder::Start(*bound, *device, depthBits, stencilBits, width, height)) {
        DropFixedFunctionContext(context);
        return 0;
    }
    return 1;
}

void DropFixedFunctionContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context)
{
    // A drop for a handle the subset does not own leaves the bound context and its device alone.
    if (context != ownerContext)
        return;
    // The objects go with the context itself.
    bound.reset();
    device.reset();
    ownerContext = 0;
}

void PresentBackBuffer(int width, int height)
{
    // Without a bound context a present does nothing, as does every GL entry point below.
    if (bound)
        recorder::PresentBackBuffer(*bound, width, height);
}

// The recorder is asked only while a context is bound; 0 both when none is bound and when the
// resize fails.
int ResizeBackBuffer(int width, int height) { return bound && recorder::ResizeBackBuffer(*bound, width, height) ? 1 : 0; }

void LoseFixedFunctionContext()
{
    // With no context bound there is nothing to mark lost.
    if (bound)
        recorder::Lose(*bound);
}

// Reports 1 with no context bound: nothing is lost then, so nothing needs restoring, and the
// caller sees no failure.
int RestoreFixedFunctionContext() { return !bound || recorder::Restore(*bound) ? 1 : 0; }

// ---- Immediate mode ----

void glBegin(GLenum mode)
{
    if (bound)
        recorder::Begin(*bound, mode);
}

void glEnd()
{
    if (bound)
        recorder::End(*bound);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (bound)
        recorder::Vertex3f(*bound, x, y, z);
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (bound)
        recorder::Normal3f(*bound, x, y, z);
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    if (bound)
        recorder::TexCoord2f(*bound, s, t);
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    if (bound)
        recorder::Color4f(*bound, red, green, blue, alpha);
}

void glColor4d(GLdouble red, GLdouble green, GLdouble blue, GLdouble alpha)
{
    // The double variant narrows each component to float and shares Color4f, so the recorder never
    // sees the doubles.
    if (bound)
        recorder::Color4f(*bound, static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                          static_cast<float>(alpha));
}

// ---- Matrices ----

void glMatrixMode(GLenum mode)
{
    if (bound)
        recorder::MatrixMode(*bound, mode);
}

void glLoadIdentity()
{
    if (bound)
        recorder::LoadIdentity(*bound);
}

void glPushMatrix()
{
    if (bound)
        recorder::PushMatrix(*bound);
}

void glPopMatrix()
{
    if (bound)
        recorder::PopMatrix(*bound);
}

void glMultMatrixf(const GLfloat* values)
{
    if (bound)
        recorder::MultMatrixf(*bound, values);
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z)
{
    // Doubles are narrowed to float; glTranslatef below reaches the same recorder call.
    if (bound)
        recorder::Translatef(*bound, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    if (bound)
        recorder::Translatef(*bound, x, y, z);
}

void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z)
{
    // As with glTranslated, the angle and axis are narrowed to float before Rotatef.
    if (bound)
        recorder::Rotatef(*bound, static_cast<float>(angle), static_cast<float>(x), static_cast<float>(y),
                          static_cast<float>(z));
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (bound)
        recorder::Rotatef(*bound, angle, x, y, z);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    // Unlike the other double entry points here, no cast to float is made before the call.
    if (bound)
        recorder::Perspective(*bound, fovy, aspect, zNear, zFar);
}

// ---- Lighting, shading and capabilities ----

void glLightfv(GLenum light, GLenum name, const GLfloat* values)
{
    if (bound)
        recorder::Lightfv(*bound, light, name, values);
}

void glShadeModel(GLenum mode)
{
    if (bound)
        recorder::ShadeModel(*bound, mode);
}

void glEnable(GLenum capability)
{
    // glEnable and glDisable share one recorder call, told apart by the flag.
    if (bound)
        recorder::SetCapability(*bound, capability, true);
}

void glDisable(GLenum capability)
{
    if (bound)
        recorder::SetCapability(*bound, capability, false);
}

// Reports every capability off while no context is bound.
GLboolean glIsEnabled(GLenum capability) { return bound ? recorder::IsEnabled(*bound, capability) : GL_FALSE; }

void glHint(GLenum target, GLenum mode)
{
    if (bound)
        recorder::Hint(*bound, target, mode);
}

// ---- Per-fragment state and buffers ----

void glClear(GLbitfield mask)
{
    if (bound)
        recorder::Clear(*bound, mask);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    // The values are passed as given; no clamping to [0, 1] happens here.
    if (bound)
        recorder::ClearColor(*bound, red, green, blue, alpha);
}

void glClearDepth(GLclampd depth)
{
    if (bound)
        recorder::ClearDepth(*bound, depth);
}

void glClearStencil(GLint stencil)
{
    if (bound)
        recorder::ClearStencil(*bound, stencil);
}

void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    if (bound)
        recorder::ColorMask(*bound, red, green, blue, alpha);
}

void glDepthFunc(GLenum function)
{
    if (bound)
        recorder::DepthFunc(*bound, function);
}

void glDepthMask(GLboolean write)
{
    if (bound)
        recorder::DepthMask(*bound, write);
}

void glBlendFunc(GLenum source, GLenum destination)
{
    if (bound)
        recorder::BlendFunc(*bound, source, destination);
}

void glStencilFunc(GLenum function, GLint reference, GLuint mask)
{
    if (bound)
        recorder::StencilFunc(*bound, function, reference, mask);
}

void glStencilOp(GLenum stencilFail, GLenum depthFail, GLenum pass)
{
    if (bound)
        recorder::StencilOp(*bound, stencilFail, depthFail, pass);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    // The rectangle is passed as given; no check of its size happens here.
    if (bound)
        recorder::Viewport(*bound, x, y, width, height);
}

void glFinish()
{
    // glFinish and glFlush reach separate recorder calls; with no context bound neither waits nor
    // sends anything.
    if (bound)
        recorder::Finish(*bound);
}

void glFlush()
{
    if (bound)
        recorder::Flush(*bound);
}

// ---- Queries ----

GLenum glGetError() { return bound ? recorder::GetError(*bound) : GL_NO_ERROR; }

void glGetIntegerv(GLenum name, GLint* values)
{
    // Leaves `values` unwritten while no context is bound, as do glGetFloatv and glGetDoublev
    // below, so a caller reads whatever it held before.
    if (bound)
        recorder::GetIntegerv(*bound, name, values);
}

void glGetFloatv(GLenum name, GLfloat* values)
{
    if (bound)
        recorder::GetFloatv(*bound, name, values);
}

void glGetDoublev(GLenum name, GLdouble* values)
{
    if (bound)
        recorder::GetDoublev(*bound, name, values);
}

// ---- Textures ----

void glGenTextures(GLsizei count, GLuint* textures)
{
    // Writes no names while no context is bound, so `textures` keeps whatever it held.
    if (bound)
        recorder::GenTextures(*bound, count, textures);
}

void glDeleteTextures(GLsizei count, const GLuint* textures)
{
    if (bound)
        recorder::DeleteTextures(*bound, count, textures);
}

void glBindTexture(GLenum target, GLuint texture)
{
    if (bound)
        recorder::BindTexture(*bound, target, texture);
}

// GL_FALSE for every name while no context is bound, even a name an earlier context handed out.
GLboolean glIsTexture(GLuint texture) { return bound ? recorder::IsTexture(*bound, texture) : GL_FALSE; }

void glTexParameteri(GLenum target, GLenum name, GLint value)
{
    if (bound)
        recorder::TexParameteri(*bound, target, name, value);
}

void glPixelStorei(GLenum name, GLint value)
{
    if (bound)
        recorder::PixelStorei(*bound, name, value);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid* pixels)
{
    // Every parameter reaches the recorder unchanged; which targets, levels, formats and borders
    // are taken is for the recorder to decide.
    if (bound)
        recorder::TexImage2D(*bound, target, level, internalFormat, width, height, border, format, type, pixels);
}
