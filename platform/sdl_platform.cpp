// The SDL2 implementation of the platform operations.
#include "platform/platform.h"
#include "platform/window_icon.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

// Drivers that put a window on a screen. SDL falls back to drivers without
// one (offscreen, dummy) when there is no display; those count as failure.
bool IsVisibleVideoDriver(const char* name)
{
    // Matching is exact and case-sensitive, and a null name counts as no driver.
    static const char* const visible[] = {"x11", "wayland", "windows", "cocoa", "kmsdrm"};
    if (name == nullptr)
        return false;
    for (const char* driver : visible)
        if (std::strcmp(name, driver) == 0)
            return true;
    return false;
}

SDL_Window* AsSdl(PlatformWindow* window) { return reinterpret_cast<SDL_Window*>(window); }

// Starts SDL video and keeps it only when a driver that shows windows came up. When it fails, SDL
// is shut down again, so a later call starts afresh; the result is 1 or 0.
int SdlStartVideo()
{
    // A close request must reach the window procedure as a message of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Keeps the screen saver off from the start; SdlShowWindow disables it again once the window
    // is up.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 0;
    if (!IsVisibleVideoDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return 0;
    }
    return 1;
}

// Undoes SdlStartVideo and always reports success.
int SdlStopVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    return 1;
}

// colorBits is split over red, green and blue by integer division: 24 gives 8 per channel, and 32
// gives 10.
int SdlRequestPixelFormat(const PixelFormatRequest* request)
{
    // Sizes are minimums: the driver picks the deepest format that meets them.
    const int channelBits = request->colorBits / 3;
    // The && chain stops at the first attribute SDL refuses and returns 0, leaving the later
    // attributes as they were.
    return SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, request->depthBits) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, request->stencilBits) == 0 &&
           SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, request->doubleBuffer) == 0;
}

// The window asks for GL and reads the attributes at creation, so SdlRequestPixelFormat has to run
// first. The window starts hidden at 0,0 until SdlShowWindow.
PlatformWindow* SdlCreateWindow(const char* title, int width, int height)
{
    SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    // Only a window that was made gets the icon; a null window is returned as it is.
    if (window != nullptr)
        SetWindowIcon(window);
    return reinterpret_cast<PlatformWindow*>(window);
}

int SdlDestroyWindow(PlatformWindow* window)
{
    SDL_DestroyWindow(AsSdl(window));
    return 1;
}

// SDL makes the new context current on this window.
PlatformContext* SdlCreateContext(PlatformWindow* window)
{
    return static_cast<PlatformContext*>(SDL_GL_CreateContext(AsSdl(window)));
}

// A null context unbinds, and the swap interval is then left alone.
int SdlMakeCurrent(PlatformWindow* window, PlatformContext* context)
{
    if (SDL_GL_MakeCurrent(AsSdl(window), context) != 0)
        return 0;
    // Frame pacing is the renderer's own; a driver without swap control
    // refuses this, which is no error here.
    if (context != nullptr)
        SDL_GL_SetSwapInterval(0);
    return 1;
}

int SdlDeleteContext(PlatformContext* context)
{
    SDL_GL_DeleteContext(context);
    return 1;
}

void SdlShowWindow(PlatformWindow* window)
{
    SDL_ShowWindow(AsSdl(window));
    SDL_RaiseWindow(AsSdl(window));
    SDL_DisableScreenSaver();
}

// A press with Alt held, or F10, becomes a system key, which is not recorded. Releases stay plain
// KEYUP even with Alt held.
void TranslateKey(const SDL_KeyboardEvent& key, WindowMessage* message)
{
    message->key = VirtualKeyFromSdl(key.keysym.sym);
    if (key.type == SDL_KEYUP)
        message->kind = WINDOW_MESSAGE_KEYUP;
    else if ((key.keysym.mod & KMOD_ALT) != 0 || key.keysym.sym == SDLK_F10)
        message->kind = WINDOW_MESSAGE_SYSKEYDOWN;
    else
        message->kind = WINDOW_MESSAGE_KEYDOWN;
}

// Only close and size change are told apart; any other window event keeps the OTHER kind the
// caller set.
void TranslateWindowEvent(const SDL_WindowEvent& event, WindowMessage* message)
{
    if (event.event == SDL_WINDOWEVENT_CLOSE) {
        message->kind = WINDOW_MESSAGE_CLOSE;
    } else if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        message->kind = WINDOW_MESSAGE_SIZE;
        // These window-unit sizes stand only when the window can no longer be found by its ID.
        message->width = event.data1;
        message->height = event.data2;
        // The view is set in pixels, which differ from window units on high-DPI screens.
        if (SDL_Window* window = SDL_GetWindowFromID(event.windowID))
            SDL_GL_GetDrawableSize(window, &message->width, &message->height);
    }
}

// Takes one event off SDL's queue and translates it. Returns 0 when the queue was empty, and
// `message` is then left untouched.
int SdlPeekMessage(WindowMessage* message)
{
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0)
        return 0;
    *message = WindowMessage{WINDOW_MESSAGE_OTHER, 0, 0, 0};
    // A quit event, including one pushed by SdlPostQuitMessage, comes back as a kind of its own.
    if (event.type == SDL_QUIT)
        message->kind = WINDOW_MESSAGE_QUIT;
    else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
        TranslateKey(event.key, message);
    else if (event.type == SDL_WINDOWEVENT)
        TranslateWindowEvent(event.window, message);
    return 1;
}

// The exit code is dropped because the quit event carries none.
void SdlPostQuitMessage(int)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Presents the back buffer; with swap interval 0 this does not wait for the display.
void SdlSwapBuffers(PlatformWindow* window) { SDL_GL_SwapWindow(AsSdl(window)); }

int SdlShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon, PlatformWindow* owner)
{
    Uint32 flags = SDL_MESSAGEBOX_ERROR;
    if (icon == MESSAGE_ICON_WARNING)
        flags = SDL_MESSAGEBOX_WARNING;
    else if (icon == MESSAGE_ICON_INFORMATION)
        flags = SDL_MESSAGEBOX_INFORMATION;
    // 0 when SDL could not show the box, which ShowReport takes as its cue to write to standard
    // error. A null owner leaves the box without a parent.
    return SDL_ShowSimpleMessageBox(flags, caption, text, AsSdl(owner)) == 0;
}

PlatformWindow* SdlFocusWindow()
{
    // Before video starts or after it stops, null is returned instead of asking SDL.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    return reinterpret_cast<PlatformWindow*>(SDL_GetKeyboardFocus());
}

uint32_t SdlGetTicks() { return SDL_GetTicks(); }

}  // namespace

// The entries are positional, so their order must match the fields of PlatformOps one for one.
const PlatformOps sdlPlatformOps = {
    SdlStartVideo,  SdlStopVideo,       SdlRequestPixelFormat, SdlCreateWindow,
    SdlDestroyWindow, SdlCreateContext, SdlMakeCurrent,        SdlDeleteContext,
    SdlShowWindow,  SdlPeekMessage,     SdlPostQuitMessage,    SdlSwapBuffers,
    SdlShowMessageBox, SdlFocusWindow,  SdlGetTicks,
};

// Tests overwrite single entries of this copy, and sdlPlatformOps keeps the originals to restore
// them from.
PlatformOps platformOps = sdlPlatformOps;

void ShowReport(const char* caption, const char* text, MessageBoxIcon icon, PlatformWindow* owner)
{
    if (platformOps.ShowMessageBox(caption, text, icon, owner))
        return;
    // A newline is added only when the text lacks one: "x" and "x\n" both print "caption: x" and
    // one line break.
    const size_t length = std::strlen(text);
    const bool endsInBreak = length > 0 && text[length - 1] == '\n';
    std::fprintf(stderr, "%s: %s%s", caption, text, endsInBreak ? "" : "\n");
    std::fflush(stderr);
}
