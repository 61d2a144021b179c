// WebGL 1 as the device calls it: Emscripten's emscripten_gl* entry points,
// under names that leave the GL 1.1 names to the subset's own entry points
// (web_gl.cpp), and the WebGL constants GL 1.1's header does not name.
#pragma once

#include <GL/gl.h>

#include <cstdint>

// Target the device binds its one vertex buffer to, both for the attribute pointers and for each
// frame's upload.
#define WEB_GL_ARRAY_BUFFER 0x8892
// Usage hint for that buffer, whose contents after the present's triangles are rewritten each
// frame.
#define WEB_GL_DYNAMIC_DRAW 0x88E8
#define WEB_GL_FRAGMENT_SHADER 0x8B30
#define WEB_GL_VERTEX_SHADER 0x8B31
// Read by Linked, which makes the caller wait until the link has run.
#define WEB_GL_LINK_STATUS 0x8B82
// KHR_parallel_shader_compile's question: has the link finished?
#define WEB_GL_COMPLETION_STATUS 0x91B1
// Target for binding the back buffer's framebuffer, and for binding 0, the canvas, at a present.
#define WEB_GL_FRAMEBUFFER 0x8D40
// Target for the back buffer's depth, or depth and stencil, renderbuffer.
#define WEB_GL_RENDERBUFFER 0x8D41
// Where the back buffer's colour texture is attached.
#define WEB_GL_COLOR_ATTACHMENT0 0x8CE0
#define WEB_GL_DEPTH_ATTACHMENT 0x8D00
// Attachment used when stencil bits are asked for; depth alone uses the one above.
#define WEB_GL_DEPTH_STENCIL_ATTACHMENT 0x821A
// Renderbuffer format giving depth with stencil; WebGL 1 has no stencil without depth.
#define WEB_GL_DEPTH_STENCIL 0x84F9
// Format for depth alone, whatever number of depth bits is asked for.
#define WEB_GL_DEPTH_COMPONENT16 0x81A5
// Read together with GL_MAX_TEXTURE_SIZE and the viewport limits: the back buffer's sides must fit
// within the smallest of them.
#define WEB_GL_MAX_RENDERBUFFER_SIZE 0x84E8

extern "C" {
// Declared with C linkage so that they resolve to Emscripten's own functions of these names.
void emscripten_glBindTexture(GLenum target, GLuint texture);
void emscripten_glBlendFunc(GLenum source, GLenum destination);
void emscripten_glClear(GLbitfield mask);
void emscripten_glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
// WebGL's clear depth takes a float, so the device passes the kept clear depth through this float
// form.
void emscripten_glClearDepthf(GLclampf depth);
void emscripten_glClearStencil(GLint stencil);
void emscripten_glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void emscripten_glDeleteTextures(GLsizei count, const GLuint* textures);
void emscripten_glDepthFunc(GLenum function);
void emscripten_glDepthMask(GLboolean write);
void emscripten_glDisable(GLenum capability);
void emscripten_glEnable(GLenum capability);
void emscripten_glFlush();
void emscripten_glGenTextures(GLsizei count, GLuint* textures);
// The device uses it only for limits the browser answers without waiting on the GPU.
void emscripten_glGetIntegerv(GLenum name, GLint* values);
void emscripten_glPixelStorei(GLenum name, GLint value);
void emscripten_glStencilFunc(GLenum function, GLint reference, GLuint mask);
void emscripten_glStencilOp(GLenum stencilFail, GLenum depthFail, GLenum pass);
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels);
void emscripten_glTexParameteri(GLenum target, GLenum name, GLint value);
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);

void emscripten_glAttachShader(GLuint program, GLuint shader);
void emscripten_glBindAttribLocation(GLuint program, GLuint index, const char* name);
void emscripten_glBindBuffer(GLenum target, GLuint buffer);
// Sizes and offsets are intptr_t, in bytes: the device multiplies vertex counts by
// sizeof(OutputVertex).
void emscripten_glBufferData(GLenum target, intptr_t size, const void* data, GLenum usage);
void emscripten_glBufferSubData(GLenum target, intptr_t offset, intptr_t size, const void* data);
void emscripten_glCompileShader(GLuint shader);
GLuint emscripten_glCreateProgram();
GLuint emscripten_glCreateShader(GLenum type);
void emscripten_glDeleteBuffers(GLsizei count, const GLuint* buffers);
void emscripten_glDeleteProgram(GLuint program);
void emscripten_glDeleteShader(GLuint shader);
// The device offsets every draw's first vertex by the six screen vertices at the buffer's start.
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void emscripten_glEnableVertexAttribArray(GLuint index);
void emscripten_glGenBuffers(GLsizei count, GLuint* buffers);
// Asked both for the link status and, under KHR_parallel_shader_compile, for whether the link has
// finished.
void emscripten_glGetProgramiv(GLuint program, GLenum name, GLint* value);
void emscripten_glLinkProgram(GLuint program);
void emscripten_glShaderSource(GLuint shader, GLsizei count, const char* const* sources, const GLint* lengths);
void emscripten_glUseProgram(GLuint program);
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                      GLsizei stride, const void* offset);

void emscripten_glBindFramebuffer(GLenum target, GLuint framebuffer);
void emscripten_glBindRenderbuffer(GLenum target, GLuint renderbuffer);
void emscripten_glDeleteFramebuffers(GLsizei count, const GLuint* framebuffers);
void emscripten_glDeleteRenderbuffers(GLsizei count, const GLuint* renderbuffers);
void emscripten_glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                          GLuint renderbuffer);
void emscripten_glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                                       GLint level);
void emscripten_glGenFramebuffers(GLsizei count, GLuint* framebuffers);
void emscripten_glGenRenderbuffers(GLsizei count, GLuint* renderbuffers);
void emscripten_glRenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height);
}
