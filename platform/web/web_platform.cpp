// The platform steps in the browser, over Emscripten's HTML5 API; the page is
// platform/web/web_shell.html. What differs from the desktop:
// - The window is the page's canvas "#canvas"; the title is the page's title
//   and the window icon the page's icon, the same die drawn at build time
//   (icons/icon-32.png: drawing it here took a canvas read back on the
//   page's thread during the start). There is one window, no class and
//   no device context of its own: the class records the window procedure
//   and the device context is the canvas. The pixel format is recorded and
//   made with the context: an opaque WebGL 1 canvas without antialiasing,
//   whose back buffer (below) has the depth and stencil asked for; a browser
//   that cannot make them fails the step that makes the context current.
// - The window's size is what the program asks for (800 x 600) in CSS
//   pixels where the page has room for it, else the largest of the same
//   shape that fits; it follows the browser window (resizing, rotation).
//   Its drawable size, the canvas's drawing buffer, has a pixel for each
//   device pixel (devicePixelRatio, up to a cap: see WebFitCanvas), and
//   follows a change of screen or zoom. A new size reaches the program as
//   the window's size message, as a desktop window's does, from the swap:
//   the frame being shown is stretched over the resized canvas, and the
//   next one is drawn at the new size.
// - The program runs under ASYNCIFY, so its loop stays as written: the
//   frame wait, the wait for a message and the message box suspend it and
//   give the browser its turn. The display paces the page: the frame wait
//   resumes the program in the first animation frame at or after the
//   frame's due time (platform/page/frame_clock.h: 45 steps a second of the
//   page's clock on any display), and the swap that follows presents the
//   frame within that animation frame; the program then steps and draws
//   the next frame and waits again. The browser shows the canvas whenever
//   the program yields, so the GL subset draws into a back buffer of its
//   own (with the depth and stencil of the pixel format) that SwapBuffers
//   copies to the canvas: the page shows swapped frames only, as a
//   double-buffered window does. GetTicks gives the browser a turn (one
//   timer task) when the program has run 8 ms outside an animation frame
//   without one, as the start does between its steps.
// - At rest the program waits for a message with nothing scheduled: no
//   animation frame, no timer. A hidden page is a hidden window
//   (WINDOW_MESSAGE_HIDE), shown again one to paint (WINDOW_MESSAGE_PAINT);
//   browsers run no animation frames in a hidden page, so a frame waiting
//   for one waits until the page is shown again, and the steps go on from
//   there without catching up.
// - Keys come from the page's window and are translated to the desktop's
//   virtual-key codes; only the keys the program reads (SPACE, ESCAPE)
//   lose their meaning in the browser. A press on the canvas (a finger, a
//   pen or a mouse button) is SPACE pressed, its release SPACE released.
//   There is no close message: closing the tab ends the page.
// - A lost WebGL context is the GL subset's to handle (web_gl.h), as a
//   driver's after a GPU reset: the program's calls go on. The platform
//   asks for the context back (preventing the loss's default), says so to
//   the page (Module.murvo.graphics: "lost", "restored", "failed") and, while the
//   context is lost, swaps wait without spinning until it is back or a
//   message comes, so that ESCAPE still ends the demo. A restored context
//   is a window to paint: the resting picture is drawn again.
// - The message box is a modal dialog in the page that the program waits on.
// - What the picture shows is said in words too (Module.murvo.dice): the
//   canvas's label, and what the dice rolled once they lie still.
// - The screen is kept on with a wake lock where the browser grants one,
//   asked for again whenever the page is shown again, and let go however
//   the program ends.
// - The window loses the keyboard when the browser window is blurred, the
//   page hidden or a press on the canvas cancelled by the system: the
//   program hears WINDOW_MESSAGE_FOCUS_LOST and forgets the keys it holds.
// - The start gives the browser its turns between its steps: after the
//   context, and wherever it has run longer than 8 ms (GetTicks, which the
//   scene reads after the world and each texture), so the page never stops
//   taking input for long while it loads.
// What is not tied to the browser (key translation, the message ring, the
// press latch, the frame clock) is in platform/page/; the page's JavaScript
// is in js/, joined into Module.murvo, which the bridges below call.
#include "glfixed/web_gl.h"
#include "platform/keys.h"
#include "platform/page/dom_keys.h"
#include "platform/page/frame_clock.h"
#include "platform/page/message_ring.h"
#include "platform/page/press_latch.h"
#include "platform/platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cstdint>

namespace {

// The one window and its device context; `open` while the window exists.
struct WebWindow {
    int open;
};
WebWindow canvasWindow = {0};
const char canvasSelector[] = "#canvas";
// The canvas's drawing buffer size as last set.
int canvasWidth = 0;
int canvasHeight = 0;
// Set while the window's GL context is lost.
int contextLost = 0;
WindowProcedure windowProcedure = nullptr;
// Set while a message box is up: keys then belong to the box.
int boxShown = 0;
// The release of a press on the canvas, held until the program has had it for a swap.
PressLatch pressLatch = {0, 0, 0};
// When the next frame is presented and when the browser last had its turn;
// written by the waits.
FrameClock frameClock = {0.0, 0, 0.0, 0, 0.0};
PixelFormatRequest formatRequest = {0, 0, 0, 0};
MessageRing messages = {};

// What became of the graphics, by the names the page's status line knows.
const char graphicsLost[] = "lost";
const char graphicsRestored[] = "restored";
const char graphicsFailed[] = "failed";

// The bridges to the page's modules (js/, as Module.murvo).
EM_JS(void, WebWake, (), { Module.murvo.wake(); });
EM_ASYNC_JS(void, WebWaitForWake, (), { await Module.murvo.waitForWake(); });
EM_ASYNC_JS(void, WebNextAnimationFrame, (double notBefore), { await Module.murvo.frames.next(notBefore); });
EM_JS(double, WebAnimationFrameTime, (), { return Module.murvo.frames.time(); });
EM_ASYNC_JS(void, WebTurn, (), { await Module.murvo.frames.turn(); });
EM_ASYNC_JS(void, WebAfter, (int milliseconds), { await Module.murvo.frames.after(milliseconds); });
EM_ASYNC_JS(int, WebShowDialog, (const char* caption, const char* text, int icon), {
    return await Module.murvo.dialog(UTF8ToString(caption), UTF8ToString(text), icon);
});
EM_JS(int, WebHasCanvas, (), { return Module.murvo.hasCanvas() ? 1 : 0; });
EM_JS(void, WebSetTitle, (const char* title), { Module.murvo.setTitle(UTF8ToString(title)); });
EM_JS(void, WebShowCanvas, (int shown), { Module.murvo.showCanvas(shown); });
EM_JS(int, WebHasWebGl, (), { return Module.murvo.hasWebGl() ? 1 : 0; });
EM_JS(void, WebKeepScreenOn, (int on), { Module.murvo.wakeLock.keepOn(on); });
EM_JS(void, WebFitCanvas, (int width, int height), { Module.murvo.fit.fit(width, height); });
EM_JS(void, WebWantedBufferSize, (int* width, int* height), {
    var size = Module.murvo.fit.wantedBufferSize();
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
});
EM_JS(void, WebListen, (int on), { Module.murvo.listen(on); });
EM_JS(void, WebTellGraphics, (const char* event), { Module.murvo.graphics(UTF8ToString(event)); });
EM_JS(void, WebDescribeDice, (int atRest, int firstFace, int secondFace), {
    Module.murvo.dice(atRest, firstFace, secondFace);
});

void EnqueueWindowMessage(const WindowMessage& message, int press = 0)
{
    PushWindowMessage(&messages, message, press);
    // A program waiting for a message (at rest, or in a swap waiting for a
    // lost context) takes it now.
    WebWake();
}

void EnqueueSpaceReleased() { EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_KEYUP, VIRTUAL_KEY_SPACE, 0, 0}); }

PlatformWindow* AsPlatformWindow() { return reinterpret_cast<PlatformWindow*>(&canvasWindow); }

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void*)
{
    // Keys pressed in a message box are the box's (OK, Enter, Escape).
    if (boxShown || !canvasWindow.open)
        return EM_FALSE;
    const int key = VirtualKeyFromDom(event->key, event->code);
    const WindowMessageKind kind = DomKeyMessageKind(eventType == EMSCRIPTEN_EVENT_KEYUP, event->altKey, key);
    EnqueueWindowMessage(WindowMessage{kind, key, 0, 0});
    return ProgramTakesDomKey(key, event->ctrlKey, event->altKey, event->metaKey) ? EM_TRUE : EM_FALSE;
}

// Gives the browser one turn.
void TakeTurn()
{
    WebTurn();
    TurnTaken(&frameClock, emscripten_get_now());
}

// Whether the page is hidden (another tab in front, a phone's home screen).
bool PageHidden()
{
    EmscriptenVisibilityChangeEvent visibility;
    return emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden;
}

// A hidden page is a hidden window; shown again, one to paint.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    if (canvasWindow.open)
        EnqueueWindowMessage(WindowMessage{event->hidden ? WINDOW_MESSAGE_HIDE : WINDOW_MESSAGE_PAINT, 0, 0, 0});
    return EM_FALSE;
}

// The browser window resized: the canvas is stretched to its new CSS size
// at once (js/fit.mjs), and a program at rest draws a frame, whose swap
// gives the canvas its new drawing buffer and the program the new size.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*)
{
    if (canvasWindow.open && !PageHidden())
        EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_PAINT, 0, 0, 0});
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void*)
{
    contextLost = 1;
    LoseFixedFunctionContext();
    WebTellGraphics(graphicsLost);
    // Preventing the default asks for the context back.
    return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void*)
{
    if (RestoreFixedFunctionContext()) {
        contextLost = 0;
        WebTellGraphics(graphicsRestored);
        // The picture is drawn again, at rest too; a hidden page draws it
        // when it is shown.
        if (canvasWindow.open && !PageHidden())
            EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_PAINT, 0, 0, 0});
    } else {
        WebTellGraphics(graphicsFailed);
    }
    WebWake();
    return EM_TRUE;
}

// The canvas's drawing buffer as WebGL made it, which the subset's back
// buffer and copy take: a browser may make it smaller than the canvas asks.
void DrawingBufferSize(int* width, int* height)
{
    *width = canvasWidth;
    *height = canvasHeight;
    emscripten_webgl_get_drawing_buffer_size(emscripten_webgl_get_current_context(), width, height);
}

// The swap's copy to the canvas, at the size the canvas should have now: a
// new size is applied here, between frames, so that the canvas is never
// shown cleared. The frame just drawn is stretched over the resized canvas,
// and the program hears of the size before it draws the next.
void PresentAtCanvasSize()
{
    int width = 0, height = 0;
    WebWantedBufferSize(&width, &height);
    int drawingWidth = 0, drawingHeight = 0;
    if (width == canvasWidth && height == canvasHeight) {
        DrawingBufferSize(&drawingWidth, &drawingHeight);
        PresentBackBuffer(drawingWidth, drawingHeight);
        return;
    }
    if (emscripten_set_canvas_element_size(canvasSelector, width, height) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    canvasWidth = width;
    canvasHeight = height;
    DrawingBufferSize(&drawingWidth, &drawingHeight);
    PresentBackBuffer(drawingWidth, drawingHeight);
    ResizeBackBuffer(drawingWidth, drawingHeight);
    EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_SIZE, 0, width, height});
}

int WebRegisterWindowClass(const char*, WindowProcedure procedure)
{
    windowProcedure = procedure;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    WebListen(1);
    return 1;
}

int WebUnregisterWindowClass(const char*)
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    WebListen(0);
    windowProcedure = nullptr;
    return 1;
}

PlatformWindow* WebCreateWindow(const char*, const char* title, int width, int height, const PixelFormatRequest*)
{
    if (canvasWindow.open || !WebHasCanvas())
        return nullptr;
    WebFitCanvas(width, height);
    int bufferWidth = 0, bufferHeight = 0;
    WebWantedBufferSize(&bufferWidth, &bufferHeight);
    if (emscripten_set_canvas_element_size(canvasSelector, bufferWidth, bufferHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return nullptr;
    canvasWidth = bufferWidth;
    canvasHeight = bufferHeight;
    WebShowCanvas(0);
    WebSetTitle(title);
    canvasWindow.open = 1;
    ClearMessages(&messages);
    // A window given another size than it asked for is told so at once, as
    // on the desktop; the message comes before the program's first frame.
    if (bufferWidth != width || bufferHeight != height)
        EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_SIZE, 0, bufferWidth, bufferHeight});
    // A page opened in a background tab starts hidden.
    if (PageHidden())
        EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_HIDE, 0, 0, 0});
    StopFrameClock(&frameClock);
    return AsPlatformWindow();
}

int WebDestroyWindow(PlatformWindow* window)
{
    if (window != AsPlatformWindow() || !canvasWindow.open)
        return 0;
    WebKeepScreenOn(0);
    WebShowCanvas(0);
    canvasWindow.open = 0;
    return 1;
}

PlatformDC* WebGetDC(PlatformWindow* window)
{
    return window == AsPlatformWindow() ? reinterpret_cast<PlatformDC*>(&canvasWindow) : nullptr;
}

int WebReleaseDC(PlatformWindow*, PlatformDC*) { return 1; }

int WebChoosePixelFormat(PlatformDC*, const PixelFormatRequest*)
{
    // One format: WebGL's. Whether it has the depth and stencil asked for
    // is known only once a context exists.
    return WebHasWebGl();
}

int WebSetPixelFormat(PlatformDC*, int, const PixelFormatRequest* format)
{
    formatRequest = *format;
    return 1;
}

PlatformContext* WebCreateContext(PlatformDC*)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // An opaque canvas: the clear colour's alpha of 0.5 must not let the page show through.
    attributes.alpha = EM_FALSE;
    // Depth and stencil belong to the back buffer the frames are drawn in.
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    // The device uses WebGL 1 alone; turning on every extension asked the
    // browser for each of some forty, one wait on the GPU each.
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (context <= 0)
        return nullptr;
    contextLost = 0;
    emscripten_set_webglcontextlost_callback(canvasSelector, nullptr, EM_TRUE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(canvasSelector, nullptr, EM_TRUE, OnContextRestored);
    // The browser makes the context in one call, the start's longest: it
    // has its turn before the programs are made.
    TakeTurn();
    return reinterpret_cast<PlatformContext*>(context);
}

int WebMakeCurrent(PlatformDC*, PlatformContext* context)
{
    const auto handle = static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context));
    if (emscripten_webgl_make_context_current(handle) != EMSCRIPTEN_RESULT_SUCCESS)
        return 0;
    if (handle == 0)
        return 1;
    int width = 0, height = 0;
    DrawingBufferSize(&width, &height);
    const int bound =
        BindFixedFunctionContext(handle, width, height, formatRequest.depthBits, formatRequest.stencilBits, TakeTurn);
    TakeTurn();
    return bound;
}

int WebDeleteContext(PlatformContext* context)
{
    const auto handle = static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context));
    emscripten_set_webglcontextlost_callback(canvasSelector, nullptr, EM_TRUE, nullptr);
    emscripten_set_webglcontextrestored_callback(canvasSelector, nullptr, EM_TRUE, nullptr);
    contextLost = 0;
    DropFixedFunctionContext(handle);
    return emscripten_webgl_destroy_context(handle) == EMSCRIPTEN_RESULT_SUCCESS;
}

void WebShowWindow(PlatformWindow*)
{
    WebShowCanvas(1);
    WebKeepScreenOn(1);
}

int WebPeekMessage(QueuedMessage* message) { return PopMessage(&messages, message); }

void WebWaitMessage()
{
    while (messages.length == 0)
        WebWaitForWake();
    StopFrameClock(&frameClock);
    TurnTaken(&frameClock, emscripten_get_now());
}

void WebDispatchMessage(const QueuedMessage* message)
{
    const PageRecord record = ReadPageRecord(*message);
    if (record.press)
        LatchDispatched(&pressLatch);
    if (windowProcedure != nullptr)
        windowProcedure(AsPlatformWindow(), record.message);
}

void WebPostQuitMessage(int exitCode) { PushQuitMessage(&messages, exitCode); }

// The frame wait: the program resumes in the animation frame that presents
// the frame just drawn. The frame's due time is the frame clock's, a period
// after the last frame's due time rather than after `start`, so that the
// steps keep the page's clock whatever the display's rate.
void WebWaitForFrame(uint32_t)
{
    if (PresentInThisAnimationFrame(&frameClock))
        return;
    WebNextAnimationFrame(PresentNotBefore(frameClock));
    AnimationFrameBegan(&frameClock, WebAnimationFrameTime(), emscripten_get_now());
}

void WebSwapBuffers(PlatformDC*)
{
    // The swap follows the frame wait, so the frame is presented in the
    // animation frame the program resumed in, and shown with it.
    // While the context is lost there is nothing to show: the swap waits,
    // without spinning, until the context is back or a message comes (a key
    // or a press must still reach the program: ESCAPE ends the demo); the
    // frames drawn meanwhile draw nothing and are dropped.
    if (contextLost) {
        while (contextLost && messages.length == 0)
            WebWaitForWake();
        StopFrameClock(&frameClock);
        TurnTaken(&frameClock, emscripten_get_now());
    } else {
        PresentAtCanvasSize();
        // The browser takes the frame when the animation frame ends, and
        // the GPU draws the next only after it: the next frame is drawn in a
        // task of its own, one timer's turn later, so the frame is shown and
        // input taken before it. A frame due in this animation frame already
        // is drawn and presented in it.
        if (!NextFrameDueHere(frameClock))
            TakeTurn();
    }
    // A press the program has now had for a swap may be released.
    if (LatchSwap(&pressLatch))
        EnqueueSpaceReleased();
}

int WebShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon, PlatformWindow*)
{
    boxShown = 1;
    const int shown = WebShowDialog(caption, text, static_cast<int>(icon));
    boxShown = 0;
    StopFrameClock(&frameClock);
    TurnTaken(&frameClock, emscripten_get_now());
    return shown;
}

PlatformWindow* WebFocusWindow() { return canvasWindow.open ? AsPlatformWindow() : nullptr; }

uint32_t WebGetTicks()
{
    double now = emscripten_get_now();
    if (TurnDueAtTicks(frameClock, now)) {
        TakeTurn();
        now = emscripten_get_now();
    }
    // The page's clock in whole milliseconds since the page started, wrapping at 2^32.
    return static_cast<uint32_t>(static_cast<uint64_t>(now));
}

// Nothing of the page's sleeps (its frames wait for animation frames): a
// timer, which may be late.
void WebSleep(uint32_t milliseconds)
{
    WebAfter(static_cast<int>(milliseconds));
    TurnTaken(&frameClock, emscripten_get_now());
}

}  // namespace

const PlatformOps nativePlatformOps = {
    .RegisterWindowClass = WebRegisterWindowClass,
    .UnregisterWindowClass = WebUnregisterWindowClass,
    .CreateWindow = WebCreateWindow,
    .DestroyWindow = WebDestroyWindow,
    .GetDC = WebGetDC,
    .ReleaseDC = WebReleaseDC,
    .ChoosePixelFormat = WebChoosePixelFormat,
    .SetPixelFormat = WebSetPixelFormat,
    .CreateContext = WebCreateContext,
    .MakeCurrent = WebMakeCurrent,
    .DeleteContext = WebDeleteContext,
    .ShowWindow = WebShowWindow,
    .PeekMessage = WebPeekMessage,
    .WaitMessage = WebWaitMessage,
    .DispatchMessage = WebDispatchMessage,
    .PostQuitMessage = WebPostQuitMessage,
    .SwapBuffers = WebSwapBuffers,
    .ShowMessageBox = WebShowMessageBox,
    .FocusWindow = WebFocusWindow,
    .WaitForFrame = WebWaitForFrame,
    .GetTicks = WebGetTicks,
    .Sleep = WebSleep,
    .DescribeDice = WebDescribeDice,
};

PlatformOps platformOps = nativePlatformOps;

// A press on the canvas (1) or its release (0), from the page: SPACE's key
// messages, so that the window procedure's key table takes them as it takes
// the key.
extern "C" EMSCRIPTEN_KEEPALIVE void murvo_press(int down)
{
    if (!canvasWindow.open || (down && boxShown))
        return;
    if (down) {
        LatchPress(&pressLatch);
        EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_KEYDOWN, VIRTUAL_KEY_SPACE, 0, 0}, 1);
    } else if (LatchRelease(&pressLatch)) {
        EnqueueSpaceReleased();
    }
}

// The window lost the keyboard (blurred, the page hidden, a press
// cancelled): key releases now go elsewhere, so the program forgets what it
// holds, and a press's held release has nothing left to release.
extern "C" EMSCRIPTEN_KEEPALIVE void murvo_focus_lost()
{
    if (!canvasWindow.open)
        return;
    ForgetPress(&pressLatch);
    EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_FOCUS_LOST, 0, 0, 0});
}
