// The platform steps in the browser, over Emscripten's HTML5 API; the page is
// platform/web_shell.html. What differs from the desktop:
// - The window is the page's canvas "#canvas", 800 x 600 and not resizable;
//   the title is the page's title. There is one window, no class and no
//   device context of its own: the class records the window procedure and
//   the device context is the canvas. The pixel format is recorded and
//   made with the context: an opaque WebGL 1 canvas without antialiasing,
//   whose back buffer (below) has the depth and stencil asked for; a browser
//   that cannot make them fails the step that makes the context current.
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
//   virtual-key codes; browser shortcuts (Ctrl, Alt, Meta, function keys)
//   keep working. There is no close message: closing the tab ends the page.
// - The message box is a modal dialog in the page that the program waits on.
// - The screen is kept on with a wake lock where the browser grants one.
#include "platform/platform.h"
#include "platform/web_gl.h"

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

WindowProcedure windowProcedure = nullptr;
// Set while a message box is up: keys then belong to the box.
int boxShown = 0;
// Set whenever the program has given the browser its turn since the last swap.
int yieldedSinceSwap = 0;
// When the program last gave the browser its turn (page clock, ms).
double lastYield = 0.0;
// A program that spins on the clock longer than this gives the browser a
// turn from GetTicks, so that the page keeps showing frames and taking keys.
const double longestSpin = 8.0;
PixelFormatRequest formatRequest = {0, 0, 0, 0};

// What a queued message is in the record: the translated message itself.
struct WebRecord {
    WindowMessage message;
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

void EnqueueWindowMessage(const WindowMessage& message)
{
    QueuedMessage queued{};
    WebRecord record{message};
    std::memcpy(queued.record, &record, sizeof record);
    Enqueue(queued);
}

PlatformWindow* AsPlatformWindow() { return reinterpret_cast<PlatformWindow*>(&canvasWindow); }

struct NamedKey {
    const char* code;
    int virtualKey;
};

// DOM key codes outside the letter, digit and function-key ranges.
const NamedKey namedKeys[] = {
    {"Backspace", 0x08}, {"Tab", 0x09},         {"Enter", 0x0D},        {"NumpadEnter", 0x0D},
    {"Pause", 0x13},     {"CapsLock", 0x14},    {"Escape", 0x1B},       {"Space", 0x20},
    {"PageUp", 0x21},    {"PageDown", 0x22},    {"End", 0x23},          {"Home", 0x24},
    {"ArrowLeft", 0x25}, {"ArrowUp", 0x26},     {"ArrowRight", 0x27},   {"ArrowDown", 0x28},
    {"PrintScreen", 0x2C}, {"Insert", 0x2D},    {"Delete", 0x2E},
    {"ShiftLeft", 0x10}, {"ShiftRight", 0x10},  {"ControlLeft", 0x11},  {"ControlRight", 0x11},
    {"AltLeft", 0x12},   {"AltRight", 0x12},    {"MetaLeft", 0x5B},     {"MetaRight", 0x5C},
    {"NumpadMultiply", 0x6A}, {"NumpadAdd", 0x6B}, {"NumpadSubtract", 0x6D}, {"NumpadDecimal", 0x6E},
    {"NumpadDivide", 0x6F}, {"NumLock", 0x90},  {"ScrollLock", 0x91},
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
            return 'A' + (key[0] - 'a');
        if (key[0] >= 'A' && key[0] <= 'Z')
            return key[0];
    }
    const char* code = event.code;
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0)
        return code[3];
    int digit = 0;
    if (DigitSuffix(code, "Digit", &digit))
        return '0' + digit;
    if (DigitSuffix(code, "Numpad", &digit))
        return 0x60 + digit;
    if (code[0] == 'F') {
        int number = 0;
        const char* digits = code + 1;
        while (*digits >= '0' && *digits <= '9' && number < 100)
            number = 10 * number + (*digits++ - '0');
        if (*digits == 0 && number >= 1 && number <= 12)
            return 0x70 + number - 1;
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
    else if (event->altKey || message.key == 0x79)
        message.kind = WINDOW_MESSAGE_SYSKEYDOWN;
    else
        message.kind = WINDOW_MESSAGE_KEYDOWN;
    EnqueueWindowMessage(message);
    // The page's own use of a key (SPACE scrolls) is stopped; browser
    // shortcuts are left alone.
    const bool shortcut = event->ctrlKey || event->altKey || event->metaKey || (message.key >= 0x70 && message.key <= 0x7B);
    return shortcut || message.key == 0 ? EM_FALSE : EM_TRUE;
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
EM_JS(void, WebKeepScreenOn, (int on), {
    if (!on) {
        if (Module.murvoWakeLock)
            Module.murvoWakeLock.release().catch(function() {});
        Module.murvoWakeLock = null;
        return;
    }
    if (navigator.wakeLock)
        navigator.wakeLock.request('screen').then(function(lock) { Module.murvoWakeLock = lock; }, function() {});
});

int WebRegisterWindowClass(const char*, WindowProcedure procedure)
{
    windowProcedure = procedure;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    return 1;
}

int WebUnregisterWindowClass(const char*)
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    windowProcedure = nullptr;
    return 1;
}

PlatformWindow* WebCreateWindow(const char*, const char* title, int width, int height, const PixelFormatRequest*)
{
    if (canvasWindow.open || !WebHasCanvas())
        return nullptr;
    if (emscripten_set_canvas_element_size(canvasSelector, width, height) != EMSCRIPTEN_RESULT_SUCCESS)
        return nullptr;
    WebShowCanvas(0);
    WebSetTitle(title);
    canvasWindow.open = 1;
    queueHead = queueLength = 0;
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
    PresentBackBuffer();
    yieldedSinceSwap = 0;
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
    WebRegisterWindowClass, WebUnregisterWindowClass, WebCreateWindow,   WebDestroyWindow,
    WebGetDC,               WebReleaseDC,             WebChoosePixelFormat, WebSetPixelFormat,
    WebCreateContext,       WebMakeCurrent,           WebDeleteContext,  WebShowWindow,
    WebPeekMessage,         WebDispatchMessage,       WebPostQuitMessage, WebSwapBuffers,
    WebShowMessageBox,      WebFocusWindow,           WebGetTicks,       WebSleep,
};

PlatformOps platformOps = nativePlatformOps;
