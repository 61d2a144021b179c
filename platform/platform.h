// The window system as the app shell and the scene see it: video start-up,
// one window with a GL context, window messages, message boxes and ticks.
// Every call goes through `platformOps`, which starts out as the SDL2
// implementation; tests swap single entries to make a step fail.
#pragma once

#include <cstdint>

struct PlatformWindow;   // an SDL_Window behind the scenes
struct PlatformContext;  // an SDL_GLContext behind the scenes

// What the window procedure receives: one event of the queue, already
// translated (keys carry virtual-key codes, sizes are drawable pixels).
enum WindowMessageKind {
    WINDOW_MESSAGE_QUIT,          // the quit event: ends the main loop
    WINDOW_MESSAGE_CLOSE,         // the user asked to close the window
    WINDOW_MESSAGE_KEYDOWN,       // `key` pressed (auto-repeat sends it again)
    WINDOW_MESSAGE_KEYUP,         // `key` released
    WINDOW_MESSAGE_SYSKEYDOWN,    // a key pressed with Alt held: not recorded
    WINDOW_MESSAGE_SIZE,          // drawable area is now `width` x `height`
    WINDOW_MESSAGE_OTHER          // anything else
};

struct WindowMessage {
    WindowMessageKind kind;
    int key;     // virtual-key code 0..255 for key messages, else 0
    int width;   // for WINDOW_MESSAGE_SIZE
    int height;  // for WINDOW_MESSAGE_SIZE
};

// What the GL context must offer; filled once by the app shell.
struct PixelFormatRequest {
    int colorBits;
    int depthBits;
    int stencilBits;
    int doubleBuffer;
};

enum MessageBoxIcon { MESSAGE_ICON_ERROR, MESSAGE_ICON_WARNING, MESSAGE_ICON_INFORMATION };

struct PlatformOps {
    // Starts video on a driver that shows windows; 0 when there is none
    // (no display), so nothing ever runs unseen.
    int (*StartVideo)();
    int (*StopVideo)();
    // Asks for the pixel format of the next window; 0 if it cannot be asked.
    int (*RequestPixelFormat)(const PixelFormatRequest* request);
    // A hidden, resizable GL window with that client area at the top-left.
    PlatformWindow* (*CreateWindow)(const char* title, int width, int height);
    int (*DestroyWindow)(PlatformWindow* window);
    PlatformContext* (*CreateContext)(PlatformWindow* window);
    // Binds `context` to `window`; a null context unbinds.
    int (*MakeCurrent)(PlatformWindow* window, PlatformContext* context);
    int (*DeleteContext)(PlatformContext* context);
    // Shows, raises and focuses the window; keeps the screen saver off.
    void (*ShowWindow)(PlatformWindow* window);
    // Takes at most one message off the queue; 0 when the queue is empty.
    int (*PeekMessage)(WindowMessage* message);
    void (*PostQuitMessage)(int exitCode);
    void (*SwapBuffers)(PlatformWindow* window);
    // Modal box; 0 if none could be shown.
    int (*ShowMessageBox)(const char* caption, const char* text, MessageBoxIcon icon,
                          PlatformWindow* owner);
    // The window that has keyboard focus, or null.
    PlatformWindow* (*FocusWindow)();
    // Milliseconds since start-up, wrapping at 2^32.
    uint32_t (*GetTicks)();
};

extern PlatformOps platformOps;

// The SDL2 implementation of every entry, for tests that restore one.
extern const PlatformOps sdlPlatformOps;

// Shows a modal message box; when none can be shown (no display) the caption
// and text go to standard error so that no report is lost.
void ShowReport(const char* caption, const char* text, MessageBoxIcon icon, PlatformWindow* owner);

// Windows virtual-key code for an SDL keycode; 0 for keys without one.
int VirtualKeyFromSdl(int32_t sdlKeycode);
