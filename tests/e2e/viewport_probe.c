/* Preloaded into the program: notes every viewport it sets, and the first
 * glClear (the first frame's first pass), one call a line, in the file named
 * by MURVO_VIEWPORT_LOG: "viewport X Y WIDTH HEIGHT" or "clear". */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

static FILE* Log(void)
{
    static FILE* log;
    if (log == NULL) {
        const char* path = getenv("MURVO_VIEWPORT_LOG");
        if (path != NULL)
            log = fopen(path, "a");
    }
    return log;
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    static void (*set)(GLint, GLint, GLsizei, GLsizei);
    if (set == NULL)
        set = (void (*)(GLint, GLint, GLsizei, GLsizei))dlsym(RTLD_NEXT, "glViewport");
    FILE* log = Log();
    if (log != NULL) {
        fprintf(log, "viewport %d %d %d %d\n", x, y, width, height);
        fflush(log);
    }
    set(x, y, width, height);
}

void glClear(GLbitfield mask)
{
    static void (*clear)(GLbitfield);
    static int noted;
    if (clear == NULL)
        clear = (void (*)(GLbitfield))dlsym(RTLD_NEXT, "glClear");
    FILE* log = Log();
    if (log != NULL && !noted) {
        fprintf(log, "clear\n");
        fflush(log);
        noted = 1;
    }
    clear(mask);
}
