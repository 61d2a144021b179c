// The platform steps in the browser, over Emscripten's HTML5 API; the page is
// platform/web/web_shell.html. What differs from the desktop:
// - The window is the page's canvas "#canvas"; the title is the page's title
//   and the window icon the page's icon. There is one window, no class and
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
// - The program runs under ASYNCIFY, so its loop stays as written: Sleep,
//   SwapBuffers and the message box suspend it and give the browser its turn.
//   The browser shows the canvas whenever the program yields, so the GL
//   subset draws into a back buffer of its own (with the depth and stencil
//   of the pixel format) that SwapBuffers copies to the canvas: the page
//   shows swapped frames only, as a double-buffered window does, each from
//   the program's next yield, in the next frame's wait. SwapBuffers yields
//   when a frame has not, so that every frame is shown and keys keep
//   coming, and GetTicks yields when the program has spun on it for 8 ms
//   without yielding, so that a busy wait leaves the browser its turns too.
//   Timers are late and clamped to 4 ms when nested, so Sleep waits on a
//   timer only until shortly before its end and then resumes through
//   zero-delay messages; it never returns early and rarely late.
// - Keys come from the page's window and are translated to the desktop's
//   virtual-key codes; only the keys the program reads (SPACE, ESCAPE)
//   lose their meaning in the browser. A press on the canvas (a finger, a
//   pen or a mouse button) is SPACE pressed, its release SPACE released.
//   There is no close message: closing the tab ends the page.
// - A lost WebGL context is the GL subset's to handle (web_gl.h), as a
//   driver's after a GPU reset: the program's calls go on. The platform
//   asks for the context back (preventing the loss's default), says so to
//   the page (Module.onGraphics: "lost", "restored", "failed") and, while the
//   context is lost, swaps wait without spinning until it is back or a
//   message comes, so that ESCAPE still ends the demo.
// - The message box is a modal dialog in the page that the program waits on.
// - The screen is kept on with a wake lock where the browser grants one,
//   asked for again whenever the page is shown again.
#include "glfixed/web_gl.h"
#include "platform/icon_pixels.h"
#include "platform/keys.h"
#include "platform/platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cstdint>
#include <cstring>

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
// A press on the canvas is SPACE held for at least one swap, however short
// it was: the program reads the key table right after each swap, so a tap
// whose press and release reached it within one frame would throw nothing.
// Its release waits (`releaseHeld`) until a swap has followed the press's
// dispatch (`pressDispatched`, then `pressSwapped`).
int pressDispatched = 0;
int pressSwapped = 0;
int releaseHeld = 0;
// Set whenever the program has given the browser its turn since the last swap.
int yieldedSinceSwap = 0;
// When the program last gave the browser its turn (page clock, ms).
double lastYield = 0.0;
// A program that spins on the clock longer than this gives the browser a
// turn from GetTicks, so that the page keeps showing frames and taking keys.
const double longestSpin = 8.0;
PixelFormatRequest formatRequest = {0, 0, 0, 0};

// What a queued message is in the record: the translated message itself,
// and whether it is a press on the canvas.
struct WebRecord {
    WindowMessage message;
    int press;
};
static_assert(sizeof(WebRecord) <= sizeof(QueuedMessage::record), "a message fits the record");

// The message queue: a ring that drops new messages when full, as a full
// desktop queue refuses them.
const int queueCapacity = 256;
QueuedMessage messageQueue[queueCapacity];
int queueHead = 0;
int queueLength = 0;

void Enqueue(const QueuedMessage& message)
{
    if (queueLength == queueCapacity)
        return;
    messageQueue[(queueHead + queueLength) % queueCapacity] = message;
    ++queueLength;
}

// Resumes a swap that waits for a lost context.
EM_JS(void, WebWake, (), {
    var wake = Module.murvoWake;
    Module.murvoWake = null;
    if (wake)
        wake();
});

// Suspends the program until WebWake.
EM_ASYNC_JS(void, WebWaitForWake, (), {
    await new Promise(function(resume) { Module.murvoWake = resume; });
});

void EnqueueWindowMessage(const WindowMessage& message, int press = 0)
{
    QueuedMessage queued{};
    WebRecord record{message, press};
    std::memcpy(queued.record, &record, sizeof record);
    Enqueue(queued);
    // A swap waiting for a lost context lets the program take the message.
    if (contextLost)
        WebWake();
}

PlatformWindow* AsPlatformWindow() { return reinterpret_cast<PlatformWindow*>(&canvasWindow); }

struct NamedKey {
    const char* code;
    int virtualKey;
};

// DOM key codes outside the letter, digit and function-key ranges.
const NamedKey namedKeys[] = {
    {"Backspace", VIRTUAL_KEY_BACKSPACE},
    {"Tab", VIRTUAL_KEY_TAB},
    {"Enter", VIRTUAL_KEY_RETURN},
    {"NumpadEnter", VIRTUAL_KEY_RETURN},
    {"Pause", VIRTUAL_KEY_PAUSE},
    {"CapsLock", VIRTUAL_KEY_CAPS_LOCK},
    {"Escape", VIRTUAL_KEY_ESCAPE},
    {"Space", VIRTUAL_KEY_SPACE},
    {"PageUp", VIRTUAL_KEY_PAGE_UP},
    {"PageDown", VIRTUAL_KEY_PAGE_DOWN},
    {"End", VIRTUAL_KEY_END},
    {"Home", VIRTUAL_KEY_HOME},
    {"ArrowLeft", VIRTUAL_KEY_LEFT},
    {"ArrowUp", VIRTUAL_KEY_UP},
    {"ArrowRight", VIRTUAL_KEY_RIGHT},
    {"ArrowDown", VIRTUAL_KEY_DOWN},
    {"PrintScreen", VIRTUAL_KEY_PRINT_SCREEN},
    {"Insert", VIRTUAL_KEY_INSERT},
    {"Delete", VIRTUAL_KEY_DELETE},
    {"ShiftLeft", VIRTUAL_KEY_SHIFT},
    {"ShiftRight", VIRTUAL_KEY_SHIFT},
    {"ControlLeft", VIRTUAL_KEY_CONTROL},
    {"ControlRight", VIRTUAL_KEY_CONTROL},
    {"AltLeft", VIRTUAL_KEY_ALT},
    {"AltRight", VIRTUAL_KEY_ALT},
    {"MetaLeft", VIRTUAL_KEY_LEFT_WINDOWS},
    {"MetaRight", VIRTUAL_KEY_RIGHT_WINDOWS},
    {"NumpadMultiply", VIRTUAL_KEY_MULTIPLY},
    {"NumpadAdd", VIRTUAL_KEY_ADD},
    {"NumpadSubtract", VIRTUAL_KEY_SUBTRACT},
    {"NumpadDecimal", VIRTUAL_KEY_DECIMAL},
    {"NumpadDivide", VIRTUAL_KEY_DIVIDE},
    {"NumLock", VIRTUAL_KEY_NUM_LOCK},
    {"ScrollLock", VIRTUAL_KEY_SCROLL_LOCK},
};

bool DigitSuffix(const char* text, const char* prefix, int* digit)
{
    const size_t length = std::strlen(prefix);
    if (std::strncmp(text, prefix, length) != 0 || text[length] < '0' || text[length] > '9' || text[length + 1] != 0)
        return false;
    *digit = text[length] - '0';
    return true;
}

// The virtual-key code of a key event; 0 for keys without one. Letters
// follow the keyboard layout (the character the key types), the rest the
// key's place on the keyboard.
int VirtualKeyFromDom(const EmscriptenKeyboardEvent& event)
{
    const char* key = event.key;
    if (key[0] != 0 && key[1] == 0) {
        if (key[0] >= 'a' && key[0] <= 'z')
            return VIRTUAL_KEY_A + (key[0] - 'a');
        if (key[0] >= 'A' && key[0] <= 'Z')
            return VIRTUAL_KEY_A + (key[0] - 'A');
    }
    const char* code = event.code;
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0)
        return VIRTUAL_KEY_A + (code[3] - 'A');
    int digit = 0;
    if (DigitSuffix(code, "Digit", &digit))
        return VIRTUAL_KEY_0 + digit;
    if (DigitSuffix(code, "Numpad", &digit))
        return VIRTUAL_KEY_NUMPAD_0 + digit;
    if (code[0] == 'F') {
        int number = 0;
        const char* digits = code + 1;
        while (*digits >= '0' && *digits <= '9' && number < 100)
            number = 10 * number + (*digits++ - '0');
        if (*digits == 0 && number >= 1 && number <= 12)
            return VIRTUAL_KEY_F1 + number - 1;
    }
    for (const NamedKey& named : namedKeys)
        if (std::strcmp(code, named.code) == 0)
            return named.virtualKey;
    return 0;
}

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void*)
{
    // Keys pressed in a message box are the box's (OK, Enter, Escape).
    if (boxShown || !canvasWindow.open)
        return EM_FALSE;
    WindowMessage message{WINDOW_MESSAGE_OTHER, VirtualKeyFromDom(*event), 0, 0};
    if (eventType == EMSCRIPTEN_EVENT_KEYUP)
        message.kind = WINDOW_MESSAGE_KEYUP;
    else if (event->altKey || message.key == VIRTUAL_KEY_F10)
        message.kind = WINDOW_MESSAGE_SYSKEYDOWN;
    else
        message.kind = WINDOW_MESSAGE_KEYDOWN;
    EnqueueWindowMessage(message);
    // The page's own use of a key the program reads (SPACE scrolls) is
    // stopped; every other key (Tab, F5, shortcuts) keeps its meaning.
    const bool modified = event->ctrlKey || event->altKey || event->metaKey;
    const bool read = message.key == VIRTUAL_KEY_SPACE || message.key == VIRTUAL_KEY_ESCAPE;
    return read && !modified ? EM_TRUE : EM_FALSE;
}

// Resumes the program at `deadline` (page clock, ms), always after giving the
// browser at least one turn. Timers fire late and nested ones wait at least
// 4 ms, so the timer covers only up to `timerMargin` before the deadline; the
// rest passes in zero-delay message turns, which browsers run at once.
EM_ASYNC_JS(void, WebYieldUntil, (double deadline), {
    var timerMargin = 4;
    if (!Module.murvoTurn) {
        var channel = new MessageChannel();
        var waiting = [];
        channel.port1.onmessage = function() { waiting.shift()(); };
        Module.murvoTurn = function(resume) { waiting.push(resume); channel.port2.postMessage(0); };
    }
    await new Promise(function(resume) {
        function poll() {
            var left = deadline - performance.now();
            if (left <= 0)
                resume();
            else if (left > timerMargin)
                setTimeout(poll, left - timerMargin);
            else
                Module.murvoTurn(poll);
        }
        Module.murvoTurn(poll);
    });
});

// Shows the modal dialog and resumes once it is dismissed; 0 if the page
// cannot show one.
EM_ASYNC_JS(int, WebShowDialog, (const char* caption, const char* text, int icon), {
    if (typeof document === 'undefined' || typeof HTMLDialogElement === 'undefined')
        return 0;
    var dialog = document.createElement('dialog');
    dialog.className = 'message-box';
    dialog.dataset.icon = ['error', 'warning', 'information', 'none'][icon] || 'error';
    var heading = document.createElement('h2');
    heading.textContent = UTF8ToString(caption);
    var body = document.createElement('p');
    body.textContent = UTF8ToString(text);
    var form = document.createElement('form');
    form.method = 'dialog';
    var ok = document.createElement('button');
    ok.textContent = 'OK';
    form.appendChild(ok);
    dialog.append(heading, body, form);
    document.body.appendChild(dialog);
    await new Promise(function(resume) {
        // OK, Enter and Escape all close it.
        dialog.addEventListener('close', resume);
        dialog.showModal();
        ok.focus();
    });
    dialog.remove();
    return 1;
});

// Gives the browser its turn until `deadline` (at least one turn).
void YieldUntil(double deadline)
{
    WebYieldUntil(deadline);
    lastYield = emscripten_get_now();
    yieldedSinceSwap = 1;
}

EM_JS(int, WebHasCanvas, (), { return document.querySelector('#canvas') ? 1 : 0; });

EM_JS(void, WebSetTitle, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(void, WebShowCanvas, (int shown), {
    var canvas = document.querySelector('#canvas');
    canvas.style.visibility = shown ? 'visible' : 'hidden';
    if (shown)
        canvas.focus();
});

EM_JS(int, WebHasWebGl, (), { return typeof WebGLRenderingContext !== 'undefined' ? 1 : 0; });

// The screen stays on while the demo runs, where the browser allows it.
// Browsers release the lock when the page is hidden, so it is asked for
// again each time the page is shown.
EM_JS(void, WebKeepScreenOn, (int on), {
    Module.murvoWakeWanted = !!on;
    if (!Module.murvoAskWakeLock) {
        Module.murvoAskWakeLock = function() {
            if (!Module.murvoWakeWanted || Module.murvoWakeLock || Module.murvoWakeAsked || !navigator.wakeLock ||
                document.visibilityState !== 'visible')
                return;
            Module.murvoWakeAsked = true;
            navigator.wakeLock.request('screen').then(function(lock) {
                Module.murvoWakeAsked = false;
                if (!Module.murvoWakeWanted) {
                    lock.release().catch(function() {});
                    return;
                }
                Module.murvoWakeLock = lock;
                lock.addEventListener('release', function() {
                    if (Module.murvoWakeLock === lock)
                        Module.murvoWakeLock = null;
                });
            }, function() { Module.murvoWakeAsked = false; });
        };
        document.addEventListener('visibilitychange', Module.murvoAskWakeLock);
    }
    if (on) {
        Module.murvoAskWakeLock();
    } else if (Module.murvoWakeLock) {
        Module.murvoWakeLock.release().catch(function() {});
        Module.murvoWakeLock = null;
    }
});

// Sizes the canvas for a window of `width` x `height` and keeps it sized as
// the browser window changes (resizing, rotation; a new density is looked
// for at each swap, by WebWantedBufferSize): sets its CSS size at once, and
// leaves the drawing buffer size it should have in Module.murvoBufferSize
// for the swap to apply.
EM_JS(void, WebFitCanvas, (int width, int height), {
    Module.murvoWindowSize = [width, height];
    if (!Module.murvoFit) {
        Module.murvoFit = function() {
            var canvas = document.querySelector('#canvas');
            var size = Module.murvoWindowSize;
            var page = getComputedStyle(document.body);
            var status = document.getElementById('status');
            var below = status ? status.getBoundingClientRect().height + parseFloat(getComputedStyle(status).marginTop) : 0;
            var across = document.documentElement.clientWidth - parseFloat(page.paddingLeft) - parseFloat(page.paddingRight);
            var down = window.innerHeight - parseFloat(page.paddingTop) - parseFloat(page.paddingBottom) - below;
            // The window's own size where it fits, else the largest of its
            // shape that does, in whole CSS pixels; in full screen
            // (full_screen.js), as large as the screen takes.
            var largest = window.murvoFullScreen ? murvoFullScreen.largestScale() : 1;
            var scale = Math.max(0.1, Math.min(largest, across / size[0], down / size[1]));
            var cssWidth = Math.max(1, Math.floor(size[0] * scale));
            var cssHeight = Math.max(1, Math.round(cssWidth * size[1] / size[0]));
            // A drawing buffer pixel for each device pixel, up to 1600 x 1200
            // pixels in all: an 800 x 600 canvas at twice the density. Past
            // that (an 800 x 600 canvas on a 3x screen or zoomed in on a 2x
            // one) every frame would fill more than twice as many pixels
            // again, where the rendering's cost grows with them, for detail
            // too fine to tell apart at a normal viewing distance. A phone's
            // canvas, some 370 x 280 CSS pixels, stays under it at 3x.
            Module.murvoDensity = window.devicePixelRatio || 1;
            var density = Math.min(Module.murvoDensity, Math.sqrt(1600 * 1200 / (cssWidth * cssHeight)));
            Module.murvoBufferSize = [Math.max(1, Math.round(cssWidth * density)), Math.max(1, Math.round(cssHeight * density))];
            canvas.style.width = cssWidth + 'px';
            canvas.style.height = cssHeight + 'px';
        };
        window.addEventListener('resize', function() { Module.murvoFit(); });
    }
    Module.murvoFit();
});

// The drawing buffer size the canvas should have now. A new density
// (another screen, zoom) is looked for here, at each swap: it does not
// always come with a resize, nor with a media query change in every browser.
EM_JS(void, WebWantedBufferSize, (int* width, int* height), {
    if ((window.devicePixelRatio || 1) !== Module.murvoDensity)
        Module.murvoFit();
    HEAP32[width >> 2] = Module.murvoBufferSize[0];
    HEAP32[height >> 2] = Module.murvoBufferSize[1];
});

// Presses on the canvas, from any number of fingers, pens or mouse buttons:
// the first press is reported as a press, the last release as a release. A
// press neither scrolls, zooms nor selects (see also the canvas's CSS).
EM_JS(void, WebListenForPresses, (int on), {
    var canvas = document.querySelector('#canvas');
    if (!Module.murvoPresses) {
        var held = new Set();
        var press = function(event) {
            event.preventDefault();
            if (held.has(event.pointerId))
                return;
            held.add(event.pointerId);
            // The release comes to the canvas even off it.
            try {
                canvas.setPointerCapture(event.pointerId);
            } catch (error) {
            }
            if (held.size === 1)
                _murvo_press(1);
        };
        var release = function(event) {
            if (held.delete(event.pointerId) && held.size === 0)
                _murvo_press(0);
        };
        Module.murvoPresses = {press: press, release: release, held: held};
    }
    var presses = Module.murvoPresses;
    var method = on ? 'addEventListener' : 'removeEventListener';
    canvas[method]('pointerdown', presses.press);
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function(type) { canvas[method](type, presses.release); });
    if (!on)
        presses.held.clear();
});

// The page's icon from `side` x `side` RGBA pixels, rows from the top.
EM_JS(void, WebSetIcon, (const uint8_t* pixels, int side), {
    var canvas = document.createElement('canvas');
    canvas.width = canvas.height = side;
    var context = canvas.getContext('2d');
    if (!context)
        return;
    var image = context.createImageData(side, side);
    image.data.set(HEAPU8.subarray(pixels, pixels + side * side * 4));
    context.putImageData(image, 0, 0);
    var link = document.querySelector('link[rel=icon]');
    if (!link) {
        link = document.createElement('link');
        link.rel = 'icon';
        document.head.appendChild(link);
    }
    link.type = 'image/png';
    link.href = canvas.toDataURL('image/png');
});

// Tells the page what became of the graphics: 0 lost, 1 restored, 2 not restored.
EM_JS(void, WebTellGraphics, (int what), {
    if (Module.onGraphics)
        Module.onGraphics(['lost', 'restored', 'failed'][what]);
});

// The window icon's die (platform/icon_pixels.h) as the page's icon.
void SetPageIcon()
{
    static uint8_t pixels[iconSide * iconSide * 4];
    for (int y = 0; y < iconSide; ++y) {
        for (int x = 0; x < iconSide; ++x) {
            const uint32_t pixel = IconPixel(x, y);
            uint8_t* out = pixels + 4 * (y * iconSide + x);
            out[0] = static_cast<uint8_t>(pixel >> 16);
            out[1] = static_cast<uint8_t>(pixel >> 8);
            out[2] = static_cast<uint8_t>(pixel);
            out[3] = static_cast<uint8_t>(pixel >> 24);
        }
    }
    WebSetIcon(pixels, iconSide);
}

EM_BOOL OnContextLost(int, const void*, void*)
{
    contextLost = 1;
    LoseFixedFunctionContext();
    WebTellGraphics(0);
    // Preventing the default asks for the context back.
    return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void*)
{
    if (RestoreFixedFunctionContext()) {
        contextLost = 0;
        WebTellGraphics(1);
    } else {
        WebTellGraphics(2);
    }
    WebWake();
    return EM_TRUE;
}

// The swap's copy to the canvas, at the size the canvas should have now: a
// new size is applied here, between frames, so that the canvas is never
// shown cleared. The frame just drawn is stretched over the resized canvas,
// and the program hears of the size before it draws the next.
void PresentAtCanvasSize()
{
    int width = 0, height = 0;
    WebWantedBufferSize(&width, &height);
    if (width == canvasWidth && height == canvasHeight) {
        PresentBackBuffer();
        return;
    }
    if (emscripten_set_canvas_element_size(canvasSelector, width, height) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    canvasWidth = width;
    canvasHeight = height;
    PresentBackBuffer();
    ResizeBackBuffer();
    EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_SIZE, 0, width, height});
}

int WebRegisterWindowClass(const char*, WindowProcedure procedure)
{
    windowProcedure = procedure;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    WebListenForPresses(1);
    return 1;
}

int WebUnregisterWindowClass(const char*)
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    WebListenForPresses(0);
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
    SetPageIcon();
    canvasWindow.open = 1;
    queueHead = queueLength = 0;
    // A window given another size than it asked for is told so at once, as
    // on the desktop; the message comes before the program's first frame.
    if (bufferWidth != width || bufferHeight != height)
        EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_SIZE, 0, bufferWidth, bufferHeight});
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
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (context <= 0)
        return nullptr;
    contextLost = 0;
    emscripten_set_webglcontextlost_callback(canvasSelector, nullptr, EM_TRUE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(canvasSelector, nullptr, EM_TRUE, OnContextRestored);
    return reinterpret_cast<PlatformContext*>(context);
}

int WebMakeCurrent(PlatformDC*, PlatformContext* context)
{
    const auto handle = static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context));
    if (emscripten_webgl_make_context_current(handle) != EMSCRIPTEN_RESULT_SUCCESS)
        return 0;
    return handle == 0 || BindFixedFunctionContext(handle, formatRequest.depthBits, formatRequest.stencilBits);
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

int WebPeekMessage(QueuedMessage* message)
{
    if (queueLength == 0)
        return 0;
    *message = messageQueue[queueHead];
    queueHead = (queueHead + 1) % queueCapacity;
    --queueLength;
    return 1;
}

void WebDispatchMessage(const QueuedMessage* message)
{
    WebRecord record;
    std::memcpy(&record, message->record, sizeof record);
    if (record.press)
        pressDispatched = 1;
    if (windowProcedure != nullptr)
        windowProcedure(AsPlatformWindow(), record.message);
}

void WebPostQuitMessage(int exitCode)
{
    QueuedMessage quit{};
    quit.quit = 1;
    quit.exitCode = exitCode;
    Enqueue(quit);
}

void WebSwapBuffers(PlatformDC*)
{
    // The browser shows the canvas at the program's next yield, which the
    // next frame's wait brings. A frame that gave it no turn since the last
    // swap gives it one here, so that the last frame is shown before this
    // one replaces it.
    if (!yieldedSinceSwap)
        YieldUntil(0.0);
    // While the context is lost there is nothing to show: the swap waits,
    // without spinning, until the context is back or a message comes (a key
    // or a press must still reach the program: ESCAPE ends the demo); the
    // frames drawn meanwhile draw nothing and are dropped.
    if (contextLost) {
        while (contextLost && queueLength == 0)
            WebWaitForWake();
        lastYield = emscripten_get_now();
        yieldedSinceSwap = 1;
    } else {
        PresentAtCanvasSize();
        yieldedSinceSwap = 0;
    }
    // A press the program has now had for a swap may be released.
    if (pressDispatched)
        pressSwapped = 1;
    if (releaseHeld && pressSwapped) {
        releaseHeld = 0;
        EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_KEYUP, VIRTUAL_KEY_SPACE, 0, 0});
    }
}

int WebShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon, PlatformWindow*)
{
    boxShown = 1;
    const int shown = WebShowDialog(caption, text, static_cast<int>(icon));
    boxShown = 0;
    lastYield = emscripten_get_now();
    yieldedSinceSwap = 1;
    return shown;
}

PlatformWindow* WebFocusWindow() { return canvasWindow.open ? AsPlatformWindow() : nullptr; }

uint32_t WebGetTicks()
{
    double now = emscripten_get_now();
    if (now - lastYield > longestSpin) {
        YieldUntil(0.0);
        now = emscripten_get_now();
    }
    // The page's clock in whole milliseconds since the page started, wrapping at 2^32.
    return static_cast<uint32_t>(static_cast<uint64_t>(now));
}

void WebSleep(uint32_t milliseconds) { YieldUntil(emscripten_get_now() + milliseconds); }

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
    .DispatchMessage = WebDispatchMessage,
    .PostQuitMessage = WebPostQuitMessage,
    .SwapBuffers = WebSwapBuffers,
    .ShowMessageBox = WebShowMessageBox,
    .FocusWindow = WebFocusWindow,
    .GetTicks = WebGetTicks,
    .Sleep = WebSleep,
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
        pressDispatched = pressSwapped = releaseHeld = 0;
        EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_KEYDOWN, VIRTUAL_KEY_SPACE, 0, 0}, 1);
    } else if (pressSwapped) {
        EnqueueWindowMessage(WindowMessage{WINDOW_MESSAGE_KEYUP, VIRTUAL_KEY_SPACE, 0, 0});
    } else {
        releaseHeld = 1;
    }
}
