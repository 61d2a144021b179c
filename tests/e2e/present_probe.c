/* Preloaded into a program that draws with Mesa's software GL on an X server
 * (the Windows build under Wine included): notes the monotonic time in
 * nanoseconds, width and height of every image put to the server, one put a
 * line, in the file named by MURVO_PRESENT_LOG. A frame presented by the
 * software renderer is one such put, so the lines time the frames from
 * outside the program. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void NotePut(unsigned width, unsigned height)
{
    static FILE* log;
    if (log == NULL) {
        const char* path = getenv("MURVO_PRESENT_LOG");
        if (path == NULL || (log = fopen(path, "a")) == NULL)
            return;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(log, "%lld %u %u\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec, width, height);
    fflush(log);
}

Bool XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX, int srcY, int dstX,
                  int dstY, unsigned width, unsigned height, Bool sendEvent)
{
    static Bool (*put)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
    if (put == NULL)
        put = (Bool(*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool))dlsym(
            RTLD_NEXT, "XShmPutImage");
    NotePut(width, height);
    return put(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height, sendEvent);
}

int XPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX, int srcY, int dstX, int dstY,
              unsigned width, unsigned height)
{
    static int (*put)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
    if (put == NULL)
        put = (int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned))dlsym(
            RTLD_NEXT, "XPutImage");
    NotePut(width, height);
    return put(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height);
}
