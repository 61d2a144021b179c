// The platform steps on Linux, over SDL2. SDL has no window class, device
// context or pixel-format index of its own: the class is SDL's video start,
// the device context is the window itself, and the pixel format is fixed
// when the window is made (X11 binds a window's visual at creation), so the
// window asks for it and ChoosePixelFormat reports whether it was met.
// F11 toggles full screen here, as a window-system feature: the window
// covers the desktop without a border, and the window procedure sees the
// size change alone, never the key.
#include "platform/frame_period.h"
#include "platform/platform.h"
#include "platform/sdl/virtual_keys.h"
#include "platform/sdl/window_icon.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <malloc.h>

#include <cstring>

namespace {

WindowProcedure windowProcedure = nullptr;
int postedExitCode = 0;
// The window while it covers the desktop by our own moves (on an X server
// without a window manager), and where it was before; null otherwise.
SDL_Window* coveringWindow = nullptr;
SDL_Rect windowedBounds = {0, 0, 0, 0};

// Drivers that put a window on a screen. SDL falls back to drivers without
// one (offscreen, dummy) when there is no display; those count as failure.
bool IsVisibleVideoDriver(const char* name)
{
    static const char* const visible[] = {"x11", "wayland", "windows", "cocoa", "kmsdrm"};
    if (name == nullptr)
        return false;
    for (const char* driver : visible)
        if (std::strcmp(name, driver) == 0)
            return true;
    return false;
}

SDL_Window* AsSdl(PlatformWindow* window) { return reinterpret_cast<SDL_Window*>(window); }
SDL_Window* AsSdl(PlatformDC* dc) { return reinterpret_cast<SDL_Window*>(dc); }

// The GL driver takes about 2 MB from the C heap while a frame is drawn and
// gives it back at the frame's end. By default glibc then returns the top
// of its heap to the system, and the next frame grows it again and faults
// every page in afresh: about ten brk calls and 3 ms more work a frame.
// Keeping up to 64 MB of free heap, and growing it 16 MB at a time, lets
// frames reuse the same pages.
void KeepHeapBetweenFrames()
{
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
}

int SdlRegisterWindowClass(const char*, WindowProcedure procedure)
{
    KeepHeapBetweenFrames();
    // A close request must reach the window procedure as a message of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 0;
    if (!IsVisibleVideoDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return 0;
    }
    windowProcedure = procedure;
    return 1;
}

int SdlUnregisterWindowClass(const char*)
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    windowProcedure = nullptr;
    return 1;
}

void RequestGlAttributes(const PixelFormatRequest* format)
{
    // Sizes are minimums: the driver picks the deepest format that meets them.
    const int channelBits = format->colorBits / 3;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format->depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format->stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format->doubleBuffer);
}

PlatformWindow* SdlCreateWindow(const char*, const char* title, int width, int height,
                                const PixelFormatRequest* format)
{
    RequestGlAttributes(format);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height, flags | SDL_WINDOW_OPENGL);
    // A display without a GL visual that meets the request (an X server
    // without GLX, say) still gets its window; ChoosePixelFormat then says
    // what is missing, rather than blaming the window.
    if (window == nullptr)
        window = SDL_CreateWindow(title, 0, 0, width, height, flags);
    if (window != nullptr)
        SetWindowIcon(window);
    return reinterpret_cast<PlatformWindow*>(window);
}

int SdlDestroyWindow(PlatformWindow* window)
{
    if (coveringWindow == AsSdl(window))
        coveringWindow = nullptr;
    SDL_DestroyWindow(AsSdl(window));
    return 1;
}

PlatformDC* SdlGetDC(PlatformWindow* window) { return reinterpret_cast<PlatformDC*>(window); }

int SdlReleaseDC(PlatformWindow*, PlatformDC*) { return 1; }

int SdlChoosePixelFormat(PlatformDC* dc, const PixelFormatRequest*)
{
    return (SDL_GetWindowFlags(AsSdl(dc)) & SDL_WINDOW_OPENGL) != 0 ? 1 : 0;
}

int SdlSetPixelFormat(PlatformDC*, int, const PixelFormatRequest*) { return 1; }

PlatformContext* SdlCreateContext(PlatformDC* dc)
{
    return static_cast<PlatformContext*>(SDL_GL_CreateContext(AsSdl(dc)));
}

int SdlMakeCurrent(PlatformDC* dc, PlatformContext* context)
{
    if (SDL_GL_MakeCurrent(AsSdl(dc), context) != 0)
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
    // The screen saver stays off while the demo runs; SDL has no per-request
    // message for it.
    SDL_DisableScreenSaver();
}

// The window that `window`'s _NET_SUPPORTING_WM_CHECK names; None for none.
Window SupportingWindow(Display* display, Window window, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* value = nullptr;
    const int status =
        XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &value);
    Window named = None;
    if (status == Success && type == XA_WINDOW && format == 32 && count == 1 && value != nullptr)
        named = *reinterpret_cast<Window*>(value);
    if (value != nullptr)
        XFree(value);
    return named;
}

// Asking a window that is gone is an answer here, not an error that ends the program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Whether a window manager places the windows: on X11 one names a window of
// its own on the root window, which names itself again; Wayland's
// compositor always does. A manager that exited leaves the root's property
// behind, naming a window that is gone.
bool HasWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    const Window named = SupportingWindow(display, DefaultRootWindow(display), check);
    if (named == None)
        return false;
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    const Window itself = SupportingWindow(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return itself == named;
}

// SDL's own full screen asks the window manager for it; where there is
// none, nothing moves, yet SDL reports the window at the desktop's size
// (and keeps reporting it after full screen ends). There the window is
// moved over the desktop and back by hand.
void ToggleFullScreen(SDL_Window* window)
{
    if (window == nullptr)
        return;
    if (window == coveringWindow) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowedBounds.w, windowedBounds.h);
        SDL_SetWindowPosition(window, windowedBounds.x, windowedBounds.y);
        coveringWindow = nullptr;
    } else if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window, 0);
    } else if (HasWindowManager(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_Rect desktop;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &desktop) != 0)
            return;
        SDL_GetWindowPosition(window, &windowedBounds.x, &windowedBounds.y);
        SDL_GetWindowSize(window, &windowedBounds.w, &windowedBounds.h);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, desktop.x, desktop.y);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
        coveringWindow = window;
    }
}

// F11, the full-screen key, pressed or released: handled here alone. A key
// held down toggles once.
bool TakeFullScreenKey(const SDL_Event& event)
{
    if ((event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) || event.key.keysym.sym != SDLK_F11)
        return false;
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0)
        ToggleFullScreen(SDL_GetWindowFromID(event.key.windowID));
    return true;
}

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

void TranslateWindowEvent(const SDL_WindowEvent& event, WindowMessage* message)
{
    if (event.event == SDL_WINDOWEVENT_CLOSE) {
        message->kind = WINDOW_MESSAGE_CLOSE;
    } else if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        message->kind = WINDOW_MESSAGE_FOCUS_LOST;
    } else if (event.event == SDL_WINDOWEVENT_HIDDEN || event.event == SDL_WINDOWEVENT_MINIMIZED) {
        message->kind = WINDOW_MESSAGE_HIDE;
    } else if (event.event == SDL_WINDOWEVENT_SHOWN || event.event == SDL_WINDOWEVENT_EXPOSED ||
               event.event == SDL_WINDOWEVENT_RESTORED || event.event == SDL_WINDOWEVENT_MAXIMIZED) {
        message->kind = WINDOW_MESSAGE_PAINT;
    } else if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        message->kind = WINDOW_MESSAGE_SIZE;
        message->width = event.data1;
        message->height = event.data2;
        // The view is set in pixels, which differ from window units on high-DPI screens.
        if (SDL_Window* window = SDL_GetWindowFromID(event.windowID))
            SDL_GL_GetDrawableSize(window, &message->width, &message->height);
    }
}

// What a queued SDL event becomes once taken off the queue.
struct SdlRecord {
    SDL_Event event;
};
static_assert(sizeof(SdlRecord) <= sizeof(QueuedMessage::record), "an SDL event fits the record");

int SdlPeekMessage(QueuedMessage* message)
{
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0)
        return 0;
    message->quit = event.type == SDL_QUIT;
    message->exitCode = message->quit ? postedExitCode : 0;
    std::memcpy(message->record, &event, sizeof event);
    return 1;
}

// Blocks in the window system until an event comes; the event stays queued.
void SdlWaitMessage() { SDL_WaitEvent(nullptr); }

void SdlDispatchMessage(const QueuedMessage* message)
{
    SDL_Event event;
    std::memcpy(&event, message->record, sizeof event);
    if (TakeFullScreenKey(event))
        return;
    WindowMessage translated{WINDOW_MESSAGE_OTHER, 0, 0, 0};
    Uint32 windowId = 0;
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        TranslateKey(event.key, &translated);
        windowId = event.key.windowID;
    } else if (event.type == SDL_WINDOWEVENT) {
        TranslateWindowEvent(event.window, &translated);
        windowId = event.window.windowID;
    }
    if (windowProcedure != nullptr)
        windowProcedure(reinterpret_cast<PlatformWindow*>(SDL_GetWindowFromID(windowId)), translated);
}

void SdlPostQuitMessage(int exitCode)
{
    postedExitCode = exitCode;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void SdlSwapBuffers(PlatformDC* dc) { SDL_GL_SwapWindow(AsSdl(dc)); }

int SdlShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon, PlatformWindow* owner)
{
    Uint32 flags = SDL_MESSAGEBOX_ERROR;
    if (icon == MESSAGE_ICON_WARNING)
        flags = SDL_MESSAGEBOX_WARNING;
    else if (icon == MESSAGE_ICON_INFORMATION)
        flags = SDL_MESSAGEBOX_INFORMATION;
    else if (icon == MESSAGE_ICON_NONE)
        flags = 0;
    return SDL_ShowSimpleMessageBox(flags, caption, text, AsSdl(owner)) == 0;
}

PlatformWindow* SdlFocusWindow()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    return reinterpret_cast<PlatformWindow*>(SDL_GetKeyboardFocus());
}

uint32_t SdlGetTicks() { return SDL_GetTicks(); }

void SdlSleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }

// The window shows the dice; there is nothing else to tell.
void SdlDescribeDice(int, int, int) {}

}  // namespace

const PlatformOps nativePlatformOps = {
    .RegisterWindowClass = SdlRegisterWindowClass,
    .UnregisterWindowClass = SdlUnregisterWindowClass,
    .CreateWindow = SdlCreateWindow,
    .DestroyWindow = SdlDestroyWindow,
    .GetDC = SdlGetDC,
    .ReleaseDC = SdlReleaseDC,
    .ChoosePixelFormat = SdlChoosePixelFormat,
    .SetPixelFormat = SdlSetPixelFormat,
    .CreateContext = SdlCreateContext,
    .MakeCurrent = SdlMakeCurrent,
    .DeleteContext = SdlDeleteContext,
    .ShowWindow = SdlShowWindow,
    .PeekMessage = SdlPeekMessage,
    .WaitMessage = SdlWaitMessage,
    .DispatchMessage = SdlDispatchMessage,
    .PostQuitMessage = SdlPostQuitMessage,
    .SwapBuffers = SdlSwapBuffers,
    .ShowMessageBox = SdlShowMessageBox,
    .FocusWindow = SdlFocusWindow,
    .WaitForFrame = WaitForFramePeriod,
    .GetTicks = SdlGetTicks,
    .Sleep = SdlSleep,
    .DescribeDice = SdlDescribeDice,
};

PlatformOps platformOps = nativePlatformOps;
