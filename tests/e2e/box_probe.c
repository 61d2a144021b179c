/* Preloaded into the program by the e2e tests: logs the caption and text of
 * every message box (to the file named by MURVO_BOX_LOG, one box a line, line
 * breaks in the text written as \n), then shows the box as usual. The text
 * drawn inside a box cannot be read back from the X server. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

typedef struct SDL_Window SDL_Window;

int SDL_ShowSimpleMessageBox(uint32_t flags, const char* title, const char* message, SDL_Window* window)
{
    const char* path = getenv("MURVO_BOX_LOG");
    FILE* log = path != NULL ? fopen(path, "a") : NULL;
    if (log != NULL) {
        fprintf(log, "%s: ", title);
        for (const char* c = message; *c != '\0'; ++c) {
            if (*c == '\n')
                fputs("\\n", log);
            else
                fputc(*c, log);
        }
        fputc('\n', log);
        fclose(log);
    }
    int (*show)(uint32_t, const char*, const char*, SDL_Window*) =
        (int (*)(uint32_t, const char*, const char*, SDL_Window*))dlsym(RTLD_NEXT, "SDL_ShowSimpleMessageBox");
    return show(flags, title, message, window);
}
