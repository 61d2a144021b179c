// The baseline for the desktop's CPU figures: a bare SDL window of the
// program's size and pixel format that clears and swaps at every frame, at
// the program's rate (a frame every 23 ms, slept through but for the last
// millisecond, as the program waits), whatever happens to the window. It
// costs what presenting a frame costs, and nothing else.
// Usage (needs a display): bench_bare_window; ESCAPE or closing ends it.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>

namespace {

// Sleeps until one millisecond of the 23 ms frame that began at `start` is
// left, then spins on the tick for it.
void WaitForFrame(Uint32 start)
{
    const Uint32 period = 23;
    for (;;) {
        const Uint32 elapsed = SDL_GetTicks() - start;
        if (elapsed >= period)
            return;
        if (period - elapsed > 1)
            SDL_Delay(period - elapsed - 1);
    }
}

bool QuitAsked()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
            return true;
    }
    return false;
}

}  // namespace

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
        return 1;
    }
    // The program asks for 16 colour bits: 5 a channel at least.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare window", 0, 0, 800, 600, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    while (!QuitAsked()) {
        const Uint32 start = SDL_GetTicks();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glFinish();
        WaitForFrame(start);
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
