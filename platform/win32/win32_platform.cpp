// The platform steps on Windows, over Win32, GDI and WGL: every step is the
// desktop's own call, so every failure text of the window shell can appear,
// each at its own step. What this target does its own way:
// - The tick is timeGetTime with the timer period set to 1 ms from class
//   registration to unregistration. GetTickCount advances in 10-16 ms steps,
//   which would stretch every 23 ms frame to about 31 ms; the 1 ms period
//   also lets Sleep return on time.
// - ChoosePixelFormat answers with the closest format even when it lacks
//   what was asked for (a stencil buffer, say); a format that falls short is
//   refused here, as the other targets refuse it.
// - Swap interval 0 where the driver lists WGL_EXT_swap_control: frames are
//   paced by the renderer's own wait, not by the display's refresh.
// - Message boxes carry the icon of their kind: error, exclamation,
//   information, or none.
// - F11 and Alt+Enter toggle full screen, the window system's feature here:
//   the window becomes a borderless popup over its monitor, and comes back
//   with the style and placement it had. The window procedure sees neither
//   key, only the size messages.
#include "platform/frame_period.h"
#include "platform/platform.h"

#include "platform/win32/windows_api.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstring>

namespace {

HINSTANCE appInstance = nullptr;             // this module, from class registration on
WindowProcedure windowProcedure = nullptr;   // the window procedure of the registered class
bool timerPeriodTaken = false;               // timeBeginPeriod(1) is in force
HICON classIcon = nullptr;                   // the registered class's icon, destroyed with the class
HWND fullScreenWindow = nullptr;             // the window while it covers its monitor, else null
LONG_PTR windowedStyle = 0;                  // its style before, restored when full screen ends
WINDOWPLACEMENT windowedPlacement;           // its place before, restored with the style

const int iconResource = 401;

HWND AsHwnd(PlatformWindow* window) { return reinterpret_cast<HWND>(window); }
HDC AsHdc(PlatformDC* dc) { return reinterpret_cast<HDC>(dc); }
HGLRC AsHglrc(PlatformContext* context) { return reinterpret_cast<HGLRC>(context); }

// A key message's virtual-key code; 0 for anything outside the key table.
int VirtualKey(WPARAM wParam) { return wParam < 256 ? static_cast<int>(wParam) : 0; }

// The message as the window procedure sees it; unlisted messages are OTHER.
WindowMessage ShellMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowMessage translated{WINDOW_MESSAGE_OTHER, 0, 0, 0};
    switch (message) {
    case WM_SYSCOMMAND:
        // These two exactly: a command with other bits set is another command.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)
            translated.kind = WINDOW_MESSAGE_SCREENSAVE;
        break;
    case WM_CLOSE:
        translated.kind = WINDOW_MESSAGE_CLOSE;
        break;
    case WM_KEYDOWN:
        translated.kind = WINDOW_MESSAGE_KEYDOWN;
        translated.key = VirtualKey(wParam);
        break;
    case WM_KEYUP:
        translated.kind = WINDOW_MESSAGE_KEYUP;
        translated.key = VirtualKey(wParam);
        break;
    case WM_SYSKEYDOWN:
        translated.kind = WINDOW_MESSAGE_SYSKEYDOWN;
        translated.key = VirtualKey(wParam);
        break;
    case WM_KILLFOCUS:
        translated.kind = WINDOW_MESSAGE_FOCUS_LOST;
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            translated.kind = WINDOW_MESSAGE_FOCUS_LOST;
        break;
    case WM_SIZE:
        translated.kind = WINDOW_MESSAGE_SIZE;
        translated.width = LOWORD(lParam);
        translated.height = HIWORD(lParam);
        break;
    default:
        break;
    }
    return translated;
}

void ToggleFullScreen(HWND window)
{
    if (window == fullScreenWindow) {
        SetWindowLongPtrA(window, GWL_STYLE, windowedStyle);
        SetWindowPlacement(window, &windowedPlacement);
        // The frame comes back with the style only once the window is told.
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        fullScreenWindow = nullptr;
        return;
    }
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    windowedPlacement.length = sizeof windowedPlacement;
    if (!GetWindowPlacement(window, &windowedPlacement) ||
        !GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    windowedStyle = GetWindowLongPtrA(window, GWL_STYLE);
    SetWindowLongPtrA(window, GWL_STYLE, (windowedStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    fullScreenWindow = window;
}

// F11 and Alt+Enter, pressed or released, and the character the system
// makes of Alt+Enter (its default handling beeps): handled here alone. A
// key held down toggles once.
bool TakeFullScreenKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool altHeld = (lParam & (1 << 29)) != 0;
    const bool f11 = (message == WM_KEYDOWN || message == WM_KEYUP) && wParam == VK_F11;
    const bool altEnter = (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && wParam == VK_RETURN && altHeld;
    if (message == WM_SYSCHAR && wParam == '\r' && altHeld)
        return true;
    if (!f11 && !altEnter)
        return false;
    const bool firstPress = (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && (lParam & (1 << 30)) == 0;
    if (firstPress)
        ToggleFullScreen(window);
    return true;
}

LRESULT CALLBACK Win32WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (TakeFullScreenKey(window, message, wParam, lParam))
        return 0;
    const WindowMessage translated = ShellMessage(message, wParam, lParam);
    if (windowProcedure != nullptr && windowProcedure(reinterpret_cast<PlatformWindow*>(window), translated))
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

int Win32RegisterWindowClass(const char* className, WindowProcedure procedure)
{
    appInstance = GetModuleHandleA(nullptr);
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof wc);
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = Win32WindowProc;
    wc.hInstance = appInstance;
    wc.hIcon = static_cast<HICON>(
        LoadImageA(appInstance, MAKEINTRESOURCEA(iconResource), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    // Set first: the window procedure runs from CreateWindowExA on.
    windowProcedure = procedure;
    if (RegisterClassA(&wc) == 0) {
        windowProcedure = nullptr;
        if (wc.hIcon != nullptr)
            DestroyIcon(wc.hIcon);
        return 0;
    }
    classIcon = wc.hIcon;
    timerPeriodTaken = timeBeginPeriod(1) == TIMERR_NOERROR;
    return 1;
}

int Win32UnregisterWindowClass(const char* className)
{
    const int unregistered = UnregisterClassA(className, appInstance) != 0;
    // A class that is still registered goes on using its icon.
    if (unregistered && classIcon != nullptr) {
        DestroyIcon(classIcon);
        classIcon = nullptr;
    }
    if (timerPeriodTaken)
        timeEndPeriod(1);
    timerPeriodTaken = false;
    return unregistered;
}

PlatformWindow* Win32CreateWindow(const char* className, const char* title, int width, int height,
                                  const PixelFormatRequest*)
{
    // The outer size whose client area is width x height.
    RECT windowRect = {0, 0, width, height};
    const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    const DWORD style = WS_OVERLAPPEDWINDOW;
    AdjustWindowRectEx(&windowRect, style, FALSE, exStyle);
    HWND window = CreateWindowExA(exStyle, className, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                  windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                                  nullptr, nullptr, appInstance, nullptr);
    return reinterpret_cast<PlatformWindow*>(window);
}

int Win32DestroyWindow(PlatformWindow* window)
{
    if (fullScreenWindow == AsHwnd(window))
        fullScreenWindow = nullptr;
    return DestroyWindow(AsHwnd(window)) != 0;
}

PlatformDC* Win32GetDC(PlatformWindow* window) { return reinterpret_cast<PlatformDC*>(GetDC(AsHwnd(window))); }

int Win32ReleaseDC(PlatformWindow* window, PlatformDC* dc) { return ReleaseDC(AsHwnd(window), AsHdc(dc)) != 0; }

PIXELFORMATDESCRIPTOR DescriptorFor(const PixelFormatRequest* format)
{
    PIXELFORMATDESCRIPTOR descriptor;
    std::memset(&descriptor, 0, sizeof descriptor);
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (format->doubleBuffer ? PFD_DOUBLEBUFFER : 0);
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = static_cast<BYTE>(format->colorBits);
    descriptor.cDepthBits = static_cast<BYTE>(format->depthBits);
    descriptor.cStencilBits = static_cast<BYTE>(format->stencilBits);
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

// Whether format `index` offers at least what was asked for.
bool MeetsRequest(HDC dc, int index, const PixelFormatRequest* format)
{
    PIXELFORMATDESCRIPTOR offered;
    if (DescribePixelFormat(dc, index, sizeof offered, &offered) == 0)
        return false;
    DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (format->doubleBuffer ? PFD_DOUBLEBUFFER : 0);
    return (offered.dwFlags & needed) == needed && offered.iPixelType == PFD_TYPE_RGBA &&
           offered.cColorBits >= format->colorBits && offered.cDepthBits >= format->depthBits &&
           offered.cStencilBits >= format->stencilBits;
}

int Win32ChoosePixelFormat(PlatformDC* dc, const PixelFormatRequest* format)
{
    const PIXELFORMATDESCRIPTOR descriptor = DescriptorFor(format);
    const int index = ChoosePixelFormat(AsHdc(dc), &descriptor);
    if (index == 0 || !MeetsRequest(AsHdc(dc), index, format))
        return 0;
    return index;
}

int Win32SetPixelFormat(PlatformDC* dc, int formatIndex, const PixelFormatRequest* format)
{
    const PIXELFORMATDESCRIPTOR descriptor = DescriptorFor(format);
    return SetPixelFormat(AsHdc(dc), formatIndex, &descriptor) != 0;
}

PlatformContext* Win32CreateContext(PlatformDC* dc)
{
    return reinterpret_cast<PlatformContext*>(wglCreateContext(AsHdc(dc)));
}

typedef void (*DriverFunction)();
typedef BOOL(WINAPI* SwapIntervalFunction)(int interval);
typedef const char*(WINAPI* ExtensionsStringArb)(HDC dc);
typedef const char*(WINAPI* ExtensionsStringExt)();

// The current context's function of that name, or null. Some drivers answer
// 1, 2, 3 or -1 rather than null for a name they do not have.
DriverFunction DriverProc(const char* name)
{
    const intptr_t address = reinterpret_cast<intptr_t>(wglGetProcAddress(name));
    if (address == -1 || (address >= 0 && address <= 3))
        return nullptr;
    return reinterpret_cast<DriverFunction>(address);
}

// Whether `name` is one of the space-separated names in `list`, whole.
bool ListsName(const char* list, const char* name)
{
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    }
    return false;
}

// A driver lists its WGL extensions in the WGL string; older ones list them
// in the GL string only. A function found without its extension listed may
// not be the one the name promises.
bool HasSwapControl(HDC dc)
{
    const char extension[] = "WGL_EXT_swap_control";
    const auto arb = reinterpret_cast<ExtensionsStringArb>(DriverProc("wglGetExtensionsStringARB"));
    if (arb != nullptr && ListsName(arb(dc), extension))
        return true;
    const auto ext = reinterpret_cast<ExtensionsStringExt>(DriverProc("wglGetExtensionsStringEXT"));
    if (ext != nullptr && ListsName(ext(), extension))
        return true;
    return ListsName(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), extension);
}

int Win32MakeCurrent(PlatformDC* dc, PlatformContext* context)
{
    if (!wglMakeCurrent(AsHdc(dc), AsHglrc(context)))
        return 0;
    // A driver without swap control keeps its own interval, which is no error here.
    if (context != nullptr && HasSwapControl(AsHdc(dc))) {
        const auto setInterval = reinterpret_cast<SwapIntervalFunction>(DriverProc("wglSwapIntervalEXT"));
        if (setInterval != nullptr)
            setInterval(0);
    }
    return 1;
}

int Win32DeleteContext(PlatformContext* context) { return wglDeleteContext(AsHglrc(context)) != 0; }

void Win32ShowWindow(PlatformWindow* window)
{
    ShowWindow(AsHwnd(window), SW_SHOW);
    SetForegroundWindow(AsHwnd(window));
    SetFocus(AsHwnd(window));
}

static_assert(sizeof(MSG) <= sizeof(QueuedMessage::record), "a MSG fits the record");

int Win32PeekMessage(QueuedMessage* message)
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return 0;
    message->quit = msg.message == WM_QUIT;
    message->exitCode = message->quit ? static_cast<int>(msg.wParam) : 0;
    std::memcpy(message->record, &msg, sizeof msg);
    return 1;
}

// Blocks until a message arrives that the last PeekMessageA did not see.
void Win32WaitMessage() { WaitMessage(); }

void Win32DispatchMessage(const QueuedMessage* message)
{
    MSG msg;
    std::memcpy(&msg, message->record, sizeof msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

void Win32PostQuitMessage(int exitCode) { PostQuitMessage(exitCode); }

void Win32SwapBuffers(PlatformDC* dc) { SwapBuffers(AsHdc(dc)); }

int Win32ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon, PlatformWindow* owner)
{
    UINT type = MB_OK | MB_ICONERROR;
    if (icon == MESSAGE_ICON_WARNING)
        type = MB_OK | MB_ICONEXCLAMATION;
    else if (icon == MESSAGE_ICON_INFORMATION)
        type = MB_OK | MB_ICONINFORMATION;
    else if (icon == MESSAGE_ICON_NONE)
        type = MB_OK;
    return MessageBoxA(AsHwnd(owner), text, caption, type) != 0;
}

PlatformWindow* Win32FocusWindow() { return reinterpret_cast<PlatformWindow*>(GetFocus()); }

uint32_t Win32GetTicks() { return timeGetTime(); }

void Win32Sleep(uint32_t milliseconds) { Sleep(milliseconds); }

// The window shows the dice; there is nothing else to tell.
void Win32DescribeDice(int, int, int) {}

}  // namespace

const PlatformOps nativePlatformOps = {
    .RegisterWindowClass = Win32RegisterWindowClass,
    .UnregisterWindowClass = Win32UnregisterWindowClass,
    .CreateWindow = Win32CreateWindow,
    .DestroyWindow = Win32DestroyWindow,
    .GetDC = Win32GetDC,
    .ReleaseDC = Win32ReleaseDC,
    .ChoosePixelFormat = Win32ChoosePixelFormat,
    .SetPixelFormat = Win32SetPixelFormat,
    .CreateContext = Win32CreateContext,
    .MakeCurrent = Win32MakeCurrent,
    .DeleteContext = Win32DeleteContext,
    .ShowWindow = Win32ShowWindow,
    .PeekMessage = Win32PeekMessage,
    .WaitMessage = Win32WaitMessage,
    .DispatchMessage = Win32DispatchMessage,
    .PostQuitMessage = Win32PostQuitMessage,
    .SwapBuffers = Win32SwapBuffers,
    .ShowMessageBox = Win32ShowMessageBox,
    .FocusWindow = Win32FocusWindow,
    .WaitForFrame = WaitForFramePeriod,
    .GetTicks = Win32GetTicks,
    .Sleep = Win32Sleep,
    .DescribeDice = Win32DescribeDice,
};

PlatformOps platformOps = nativePlatformOps;
