/* Preloaded into the program by the e2e tests: an upload whose width is
 * MURVO_GL_FAULT_WIDTH ends in GL_OUT_OF_MEMORY, as an upload GL has no room
 * for does; no driver runs out of memory on demand. Every other call goes to
 * GL unchanged. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <stdlib.h>

/* Set by a faulted upload, cleared by the glGetError that reports it. */
static int outOfMemory = 0;

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels)
{
    void (*upload)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) =
        (void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))dlsym(RTLD_NEXT,
                                                                                                 "glTexImage2D");
    upload(target, level, internalFormat, width, height, border, format, type, pixels);
    const char* faultWidth = getenv("MURVO_GL_FAULT_WIDTH");
    if (faultWidth != NULL && width == atoi(faultWidth))
        outOfMemory = 1;
}

GLenum glGetError(void)
{
    if (outOfMemory) {
        outOfMemory = 0;
        return GL_OUT_OF_MEMORY;
    }
    GLenum (*getError)(void) = (GLenum(*)(void))dlsym(RTLD_NEXT, "glGetError");
    return getError();
}
