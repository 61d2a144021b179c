// The window system as the app shell and the scene see it. Its steps are the
// desktop's own: a window class, a window, its device context, a pixel format
// chosen and set, a GL context made current, one message at a time through
// the window procedure, message boxes and a millisecond tick. Each target
// fills every step in a file of its own (SDL2 on Linux, Win32 and WGL on
// Windows, the HTML5 API in the browser); a step a target has no counterpart
// for succeeds without doing anything. Every call goes through `platformOps`,
// so tests can swap single entries to make a step fail. Full screen is the
// window system's own, in each target's file: the keys that toggle it never
// reach the window procedure, which sees only the new size.
#pragma once

#include <cstdint>

struct PlatformWindow;   // the window
struct PlatformDC;       // the window's device context (the drawable GL binds to)
struct PlatformContext;  // a GL rendering context

// What the window procedure receives, already translated: keys carry
// virtual-key codes, sizes are drawable pixels.
enum WindowMessageKind {
    WINDOW_MESSAGE_CLOSE,         // the user asked to close the window
    WINDOW_MESSAGE_KEYDOWN,       // `key` pressed (auto-repeat sends it again)
    WINDOW_MESSAGE_KEYUP,         // `key` released
    WINDOW_MESSAGE_SYSKEYDOWN,    // a key pressed with Alt held: not recorded
    WINDOW_MESSAGE_SIZE,          // drawable area is now `width` x `height`
    WINDOW_MESSAGE_SCREENSAVE,    // the system is about to start the screen saver or power the monitor down
    WINDOW_MESSAGE_FOCUS_LOST,    // the window lost the keyboard: key releases now go elsewhere
    WINDOW_MESSAGE_HIDE,          // the window cannot be seen (minimised, unmapped, a page in a background tab)
    WINDOW_MESSAGE_PAINT,         // the window shows again what it showed, or must: exposed, shown again, its graphics restored
    WINDOW_MESSAGE_OTHER          // anything else
};

struct WindowMessage {
    WindowMessageKind kind;
    int key;     // virtual-key code 0..255 for key messages, else 0
    int width;   // for WINDOW_MESSAGE_SIZE
    int height;  // for WINDOW_MESSAGE_SIZE
};

// The window procedure: 1 when it handled the message, 0 when the system's
// default handling is to run.
typedef int (*WindowProcedure)(PlatformWindow* window, const WindowMessage& message);

// One message taken off the queue. `quit` is set for the quit message, with
// the code it was posted with; any other message is the platform's own
// record, handed back unread to DispatchMessage.
struct QueuedMessage {
    int quit;
    int exitCode;
    alignas(16) unsigned char record[64];
};

// What the GL context must offer; filled once by the app shell.
struct PixelFormatRequest {
    int colorBits;
    int depthBits;
    int stencilBits;
    int doubleBuffer;
};

// The icon a box carries, and with it the system's alert sound; a box of
// kind NONE is plain and silent.
enum MessageBoxIcon { MESSAGE_ICON_ERROR, MESSAGE_ICON_WARNING, MESSAGE_ICON_INFORMATION, MESSAGE_ICON_NONE };

struct PlatformOps {
    // The window class whose windows `procedure` serves. Fails when there is
    // nothing to show a window on (no display), so nothing ever runs unseen.
    int (*RegisterWindowClass)(const char* className, WindowProcedure procedure);
    int (*UnregisterWindowClass)(const char* className);
    // A hidden, resizable window with that client area at the top-left.
    // `format` is what the pixel format will ask for: some systems fix a
    // window's visual when the window is made.
    PlatformWindow* (*CreateWindow)(const char* className, const char* title, int width, int height,
                                    const PixelFormatRequest* format);
    int (*DestroyWindow)(PlatformWindow* window);
    PlatformDC* (*GetDC)(PlatformWindow* window);
    int (*ReleaseDC)(PlatformWindow* window, PlatformDC* dc);
    // The best pixel format that meets the request: an index, 0 when none does.
    int (*ChoosePixelFormat)(PlatformDC* dc, const PixelFormatRequest* format);
    int (*SetPixelFormat)(PlatformDC* dc, int formatIndex, const PixelFormatRequest* format);
    PlatformContext* (*CreateContext)(PlatformDC* dc);
    // Binds `context` to `dc`; null for both unbinds.
    int (*MakeCurrent)(PlatformDC* dc, PlatformContext* context);
    int (*DeleteContext)(PlatformContext* context);
    // Shows, raises and focuses the window.
    void (*ShowWindow)(PlatformWindow* window);
    // Takes at most one message off the queue; 0 when the queue is empty.
    int (*PeekMessage)(QueuedMessage* message);
    // Gives the processor away until a message is queued, however long that
    // takes, and takes none; returns at once when one is already there.
    void (*WaitMessage)();
    // Translates a message taken by PeekMessage and hands it to the window procedure.
    void (*DispatchMessage)(const QueuedMessage* message);
    void (*PostQuitMessage)(int exitCode);
    void (*SwapBuffers)(PlatformDC* dc);
    // Modal box; 0 if none could be shown.
    int (*ShowMessageBox)(const char* caption, const char* text, MessageBoxIcon icon,
                          PlatformWindow* owner);
    // The window that has keyboard focus, or null.
    PlatformWindow* (*FocusWindow)();
    // Returns when the frame that began at `start` (a GetTicks reading) may
    // be presented. The desktop's is WaitForFramePeriod (frame_period.h):
    // a whole frame period after `start`. The page's is the display's next
    // animation frame on which a frame is due.
    void (*WaitForFrame)(uint32_t start);
    // Milliseconds since start-up in 1 ms steps, wrapping at 2^32.
    uint32_t (*GetTicks)();
    // Gives the processor away for about `milliseconds`; may return late.
    // The desktop's frame wait spins its last millisecond, so returning up
    // to a millisecond late costs nothing; a target whose sleeps run later
    // shortens them here.
    void (*Sleep)(uint32_t milliseconds);
    // Hears what the picture just presented shows, each time that changes:
    // the dice moving (`atRest` 0, faces 0), or at rest with the pips each
    // die shows up (1..6; 0 for a die that leans, see scene/face_up.h). The
    // page puts it in words for those who cannot see the canvas; a desktop
    // window has only its picture and does nothing.
    void (*DescribeDice)(int atRest, int firstFace, int secondFace);
};

extern PlatformOps platformOps;

// This target's implementation of every entry, for tests that restore one.
extern const PlatformOps nativePlatformOps;

// Shows a modal message box; when none can be shown (no display) the caption
// and text go to standard error so that no report is lost.
void ShowReport(const char* caption, const char* text, MessageBoxIcon icon, PlatformWindow* owner);
