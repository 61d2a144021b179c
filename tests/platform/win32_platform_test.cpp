// The Win32 platform in a real window (under Wine on a virtual X server):
// what the window procedure receives for each message and when the system's
// default handling runs, the key table after the focus is lost, full
// screen, the window's client area and icon, the pixel format held against
// the request, swap control, queued messages with the quit code, and the
// flags of each kind of message box. This program links with
// MessageBoxA, wglGetProcAddress and glGetString wrapped: a test can take a
// box's flags without showing it, and make the driver answer as drivers
// without swap control do.
#include "app/render_window.h"
#include "platform/platform.h"

#include "platform/win32/windows_api.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// While set, the driver answers with these in place of its own.
bool driverFaked = false;
// wglGetProcAddress's answer for every name when not 0, as some drivers
// answer for a name they do not have.
intptr_t bogusAddress = 0;
// The WGL extension string, or null for a driver without wglGetExtensionsStringARB.
const char* wglExtensions = nullptr;
const char* glExtensions = "";
// The intervals set through the driver's wglSwapIntervalEXT.
std::vector<int> intervalsSet;

BOOL WINAPI RecordSwapInterval(int interval)
{
    intervalsSet.push_back(interval);
    return TRUE;
}

const char* WINAPI FakeWglExtensions(HDC) { return wglExtensions; }

// The last box asked for, answered at once with OK.
struct BoxRequest {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
BoxRequest lastBox = {nullptr, "", "", 0xFFFFFFFF};

}  // namespace

extern "C" {
extern PROC(WINAPI* __real___imp_wglGetProcAddress)(LPCSTR);
extern const GLubyte*(WINAPI* __real___imp_glGetString)(GLenum);

PROC WINAPI DriverGetProcAddress(LPCSTR name)
{
    if (!driverFaked)
        return __real___imp_wglGetProcAddress(name);
    if (bogusAddress != 0)
        return reinterpret_cast<PROC>(bogusAddress);
    if (std::strcmp(name, "wglSwapIntervalEXT") == 0)
        return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(RecordSwapInterval));
    if (std::strcmp(name, "wglGetExtensionsStringARB") == 0 && wglExtensions != nullptr)
        return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(FakeWglExtensions));
    return nullptr;
}

const GLubyte* WINAPI DriverGetString(GLenum name)
{
    if (driverFaked && name == GL_EXTENSIONS)
        return reinterpret_cast<const GLubyte*>(glExtensions);
    return __real___imp_glGetString(name);
}

int WINAPI AnswerBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    lastBox = BoxRequest{owner, text, caption, type};
    return IDOK;
}

PROC(WINAPI* __wrap___imp_wglGetProcAddress)(LPCSTR) = DriverGetProcAddress;
const GLubyte*(WINAPI* __wrap___imp_glGetString)(GLenum) = DriverGetString;
int(WINAPI* __wrap___imp_MessageBoxA)(HWND, LPCSTR, LPCSTR, UINT) = AnswerBox;
}

namespace {

const char className[] = "OpenGL";
const PixelFormatRequest request = {16, 16, 8, 1};

std::vector<WindowMessage> received;
int handled = 1;       // the answer to the shell's messages
int swallowOthers = 0; // the answer to the rest: 0 lets the system handle them, as the shell does

int RecordingProcedure(PlatformWindow*, const WindowMessage& message)
{
    received.push_back(message);
    return message.kind == WINDOW_MESSAGE_OTHER ? swallowOthers : handled;
}

class Win32Platform : public testing::Test {
protected:
    void SetUp() override
    {
        received.clear();
        handled = 1;
        swallowOthers = 0;
        ASSERT_TRUE(nativePlatformOps.RegisterWindowClass(className, RecordingProcedure));
        window = nativePlatformOps.CreateWindow(className, "platform test", 800, 600, &request);
        ASSERT_NE(window, nullptr);
        hwnd = reinterpret_cast<HWND>(window);
    }
    void TearDown() override
    {
        if (IsWindow(hwnd)) {
            EXPECT_TRUE(nativePlatformOps.DestroyWindow(window));
        }
        EXPECT_TRUE(nativePlatformOps.UnregisterWindowClass(className));
    }
    PlatformWindow* window = nullptr;
    HWND hwnd = nullptr;
};

struct Translation {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    WindowMessage expected;
};

TEST_F(Win32Platform, EachMessageReachesTheProcedureTranslated)
{
    const Translation translations[] = {
        {WM_SYSCOMMAND, SC_SCREENSAVE, 0, {WINDOW_MESSAGE_SCREENSAVE, 0, 0, 0}},
        {WM_SYSCOMMAND, SC_MONITORPOWER, 2, {WINDOW_MESSAGE_SCREENSAVE, 0, 0, 0}},
        // Only those two exact values: other bits make it another command.
        {WM_SYSCOMMAND, SC_SCREENSAVE + 2, 0, {WINDOW_MESSAGE_OTHER, 0, 0, 0}},
        {WM_SYSCOMMAND, SC_MINIMIZE, 0, {WINDOW_MESSAGE_OTHER, 0, 0, 0}},
        {WM_CLOSE, 0, 0, {WINDOW_MESSAGE_CLOSE, 0, 0, 0}},
        {WM_KEYDOWN, VK_SPACE, 0x00390001, {WINDOW_MESSAGE_KEYDOWN, 32, 0, 0}},
        {WM_KEYUP, VK_ESCAPE, 0xC0010001, {WINDOW_MESSAGE_KEYUP, 27, 0, 0}},
        {WM_SYSKEYDOWN, 'A', 0x201E0001, {WINDOW_MESSAGE_SYSKEYDOWN, 'A', 0, 0}},
        // A code outside the key table never indexes it.
        {WM_KEYDOWN, 0x1041, 0, {WINDOW_MESSAGE_KEYDOWN, 0, 0, 0}},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480), {WINDOW_MESSAGE_SIZE, 0, 640, 480}},
        // Minimised, the window is hidden rather than 0 x 0.
        {WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0), {WINDOW_MESSAGE_HIDE, 0, 0, 0}},
        {WM_SHOWWINDOW, FALSE, 0, {WINDOW_MESSAGE_HIDE, 0, 0, 0}},
        {WM_SHOWWINDOW, TRUE, 0, {WINDOW_MESSAGE_PAINT, 0, 0, 0}},
        {WM_PAINT, 0, 0, {WINDOW_MESSAGE_PAINT, 0, 0, 0}},
        {WM_ACTIVATE, WA_INACTIVE, 0, {WINDOW_MESSAGE_FOCUS_LOST, 0, 0, 0}},
        {WM_ACTIVATE, WA_ACTIVE, 0, {WINDOW_MESSAGE_OTHER, 0, 0, 0}},
        {WM_KILLFOCUS, 0, 0, {WINDOW_MESSAGE_FOCUS_LOST, 0, 0, 0}},
    };
    // The system's own handling would carry out the commands: keep it out.
    swallowOthers = 1;
    for (const Translation& t : translations) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << t.message << " wParam 0x" << t.wParam);
        received.clear();
        // A handled message answers 0, as the system expects.
        EXPECT_EQ(SendMessageA(hwnd, t.message, t.wParam, t.lParam), 0);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].kind, t.expected.kind);
        EXPECT_EQ(received[0].key, t.expected.key);
        EXPECT_EQ(received[0].width, t.expected.width);
        EXPECT_EQ(received[0].height, t.expected.height);
    }
}

TEST_F(Win32Platform, DefaultHandlingRunsOnlyWhenTheProcedureDeclines)
{
    // Handled, a close request leaves the window alone; declined, the
    // system's default handling destroys it.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    handled = 0;
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

// A window left invalid would be sent WM_PAINT again and again, and a loop
// waiting for messages would never wait: painting validates it, whether or
// not the procedure handled the message.
TEST_F(Win32Platform, PaintingLeavesTheWindowValid)
{
    // Only a shown window has a region to paint.
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    for (int procedureHandles : {1, 0}) {
        SCOPED_TRACE(procedureHandles ? "handled" : "declined");
        handled = procedureHandles;
        received.clear();
        InvalidateRect(hwnd, nullptr, FALSE);
        ASSERT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE));
        UpdateWindow(hwnd);
        EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].kind, WINDOW_MESSAGE_PAINT);
    }
}

// The app's own window procedure: a key held as the focus leaves is let go.
TEST(Win32KeyTable, LosingTheFocusLetsGoOfHeldKeys)
{
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
    } losses[] = {{"WM_KILLFOCUS", WM_KILLFOCUS, 0}, {"WM_ACTIVATE inactive", WM_ACTIVATE, WA_INACTIVE}};
    ASSERT_TRUE(nativePlatformOps.RegisterWindowClass(className, SceneWindowProc));
    PlatformWindow* window = nativePlatformOps.CreateWindow(className, "key table test", 800, 600, &request);
    ASSERT_NE(window, nullptr);
    HWND hwnd = reinterpret_cast<HWND>(window);
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.name);
        SendMessageA(hwnd, WM_KEYDOWN, VK_SPACE, 0x00390001);
        ASSERT_EQ(keyDown[VK_SPACE], 1);
        SendMessageA(hwnd, loss.message, loss.wParam, 0);
        EXPECT_EQ(keyDown[VK_SPACE], 0);
    }
    EXPECT_TRUE(nativePlatformOps.DestroyWindow(window));
    EXPECT_TRUE(nativePlatformOps.UnregisterWindowClass(className));
}

RECT WindowRect(HWND window)
{
    RECT rect = {0, 0, 0, 0};
    GetWindowRect(window, &rect);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " to " + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// The messages of one press and release of a full-screen key.
struct Keystroke {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

void Press(HWND window, const std::vector<Keystroke>& keystrokes)
{
    for (const Keystroke& k : keystrokes)
        SendMessageA(window, k.message, k.wParam, k.lParam);
}

// F11 or Alt+Enter: the window covers its monitor without a frame, and
// pressed again comes back where it was with its frame. The procedure sees
// the sizes, never the keys; a key held down toggles once.
// On a monitor of another DPI the window takes the rectangle the system
// suggests, and the procedure hears of the new size.
TEST_F(Win32Platform, DpiChangeTakesTheSuggestedRect)
{
    RECT suggested = {10, 20, 10 + 1216, 20 + 939};
    received.clear();
    EXPECT_EQ(SendMessageA(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)), 0);
    EXPECT_TRUE(SameRect(WindowRect(hwnd), suggested)) << Describe(WindowRect(hwnd));
    RECT client;
    GetClientRect(hwnd, &client);
    bool sized = false;
    for (const WindowMessage& message : received)
        sized = sized || (message.kind == WINDOW_MESSAGE_SIZE && message.width == client.right &&
                          message.height == client.bottom);
    EXPECT_TRUE(sized);
}

TEST_F(Win32Platform, FullScreenKeysCoverTheMonitorAndBringTheWindowBack)
{
    const struct {
        const char* name;
        std::vector<Keystroke> press;
        Keystroke repeat;
    } keys[] = {
        {"F11", {{WM_KEYDOWN, VK_F11, 0x00570001}, {WM_KEYUP, VK_F11, 0xC0570001}}, {WM_KEYDOWN, VK_F11, 0x40570001}},
        {"Alt+Enter",
         {{WM_SYSKEYDOWN, VK_RETURN, 0x201C0001}, {WM_SYSCHAR, '\r', 0x201C0001}, {WM_SYSKEYUP, VK_RETURN, 0xE01C0001}},
         {WM_SYSKEYDOWN, VK_RETURN, 0x601C0001}},
    };
    nativePlatformOps.ShowWindow(window);
    // Somewhere other than the corner, so that coming back is seen.
    SetWindowPos(hwnd, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const RECT windowed = WindowRect(hwnd);
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT screen = monitor.rcMonitor;
    const int screenWidth = screen.right - screen.left, screenHeight = screen.bottom - screen.top;

    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        received.clear();
        Press(hwnd, key.press);
        EXPECT_TRUE(SameRect(WindowRect(hwnd), screen)) << Describe(WindowRect(hwnd)) << " is not the monitor's "
                                                         << Describe(screen);
        RECT client;
        ASSERT_TRUE(GetClientRect(hwnd, &client));
        EXPECT_EQ(client.right, screenWidth);
        EXPECT_EQ(client.bottom, screenHeight);
        SendMessageA(hwnd, key.repeat.message, key.repeat.wParam, key.repeat.lParam);
        EXPECT_TRUE(SameRect(WindowRect(hwnd), screen)) << "a repeated key toggled again";
        Press(hwnd, key.press);
        EXPECT_TRUE(SameRect(WindowRect(hwnd), windowed)) << Describe(WindowRect(hwnd)) << " is not the old "
                                                           << Describe(windowed);
        ASSERT_TRUE(GetClientRect(hwnd, &client));
        EXPECT_EQ(client.right, 800);
        EXPECT_EQ(client.bottom, 600);
        EXPECT_EQ(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);

        std::vector<std::pair<int, int>> sizes;
        for (const WindowMessage& m : received) {
            EXPECT_NE(m.kind, WINDOW_MESSAGE_KEYDOWN) << "key " << m.key << " reached the procedure";
            EXPECT_NE(m.kind, WINDOW_MESSAGE_KEYUP) << "key " << m.key << " reached the procedure";
            EXPECT_NE(m.kind, WINDOW_MESSAGE_SYSKEYDOWN) << "key " << m.key << " reached the procedure";
            if (m.kind == WINDOW_MESSAGE_SIZE)
                sizes.emplace_back(m.width, m.height);
        }
        // The view follows through the size messages, to the monitor and back.
        const std::vector<std::pair<int, int>> expected = {{screenWidth, screenHeight}, {800, 600}};
        EXPECT_EQ(sizes, expected);
    }
}

TEST_F(Win32Platform, WindowHasTheClientAreaAtTheTopLeftAndTheIcon)
{
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right - client.left, 800);
    EXPECT_EQ(client.bottom - client.top, 600);
    RECT outer;
    ASSERT_TRUE(GetWindowRect(hwnd, &outer));
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);

    HICON icon = reinterpret_cast<HICON>(GetClassLongPtrA(hwnd, GCLP_HICON));
    ASSERT_NE(icon, nullptr);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour;
    ASSERT_NE(GetObjectA(info.hbmColor, sizeof colour, &colour), 0);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    nativePlatformOps.ShowWindow(window);
    EXPECT_EQ(nativePlatformOps.FocusWindow(), window);
}

TEST_F(Win32Platform, PixelFormatMeetsTheRequestOrIsRefused)
{
    PlatformDC* dc = nativePlatformOps.GetDC(window);
    ASSERT_NE(dc, nullptr);
    // No format has 32 stencil bits; the closest one is not good enough.
    const PixelFormatRequest impossible = {16, 16, 32, 1};
    EXPECT_EQ(nativePlatformOps.ChoosePixelFormat(dc, &impossible), 0);

    const int index = nativePlatformOps.ChoosePixelFormat(dc, &request);
    ASSERT_NE(index, 0);
    ASSERT_TRUE(nativePlatformOps.SetPixelFormat(dc, index, &request));
    PlatformContext* context = nativePlatformOps.CreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(nativePlatformOps.MakeCurrent(dc, context));
    GLint stencilBits = 0, depthBits = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(stencilBits, 8);
    EXPECT_GE(depthBits, 16);
    EXPECT_EQ(doubleBuffered, GL_TRUE);

    // The shutdown steps succeed, the window's own device context included.
    EXPECT_TRUE(nativePlatformOps.MakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(nativePlatformOps.DeleteContext(context));
    EXPECT_TRUE(nativePlatformOps.ReleaseDC(window, dc));
}

struct SwapControl {
    const char* name;
    intptr_t bogusAddress;
    const char* wglExtensions;
    const char* glExtensions;
    std::vector<int> intervals;
};

// The interval is set only where the driver lists the extension, and never
// through an address that stands for a missing function: calling one crashes.
TEST_F(Win32Platform, SwapIntervalIsSetOnlyThroughAListedExtension)
{
    const char* listedInGl = "GL_ARB_multitexture WGL_EXT_swap_control GL_EXT_bgra";
    const SwapControl drivers[] = {
        {"listed in the WGL string", 0, "WGL_ARB_pixel_format WGL_EXT_swap_control", "", {0}},
        {"listed in the GL string", 0, nullptr, listedInGl, {0}},
        {"not listed, though the function is there", 0, "WGL_ARB_pixel_format", "GL_ARB_multitexture", {}},
        {"only a longer name listed", 0, "WGL_EXT_swap_control_tear", "", {}},
        {"address 1 for every name", 1, nullptr, listedInGl, {}},
        {"address 2 for every name", 2, nullptr, listedInGl, {}},
        {"address 3 for every name", 3, nullptr, listedInGl, {}},
        {"address -1 for every name", -1, nullptr, listedInGl, {}},
    };
    PlatformDC* dc = nativePlatformOps.GetDC(window);
    ASSERT_NE(dc, nullptr);
    const int index = nativePlatformOps.ChoosePixelFormat(dc, &request);
    ASSERT_TRUE(nativePlatformOps.SetPixelFormat(dc, index, &request));
    PlatformContext* context = nativePlatformOps.CreateContext(dc);
    ASSERT_NE(context, nullptr);
    for (const SwapControl& driver : drivers) {
        SCOPED_TRACE(driver.name);
        bogusAddress = driver.bogusAddress;
        wglExtensions = driver.wglExtensions;
        glExtensions = driver.glExtensions;
        intervalsSet.clear();
        driverFaked = true;
        EXPECT_TRUE(nativePlatformOps.MakeCurrent(dc, context));
        driverFaked = false;
        EXPECT_EQ(intervalsSet, driver.intervals);
        EXPECT_TRUE(nativePlatformOps.MakeCurrent(nullptr, nullptr));
    }
    EXPECT_TRUE(nativePlatformOps.DeleteContext(context));
    EXPECT_TRUE(nativePlatformOps.ReleaseDC(window, dc));
}

TEST_F(Win32Platform, QueuedMessagesAreDispatchedAndQuitCarriesItsCode)
{
    QueuedMessage message;
    while (nativePlatformOps.PeekMessage(&message))
        nativePlatformOps.DispatchMessage(&message);
    received.clear();

    PostMessageA(hwnd, WM_KEYDOWN, 'Q', 0x00100001);
    nativePlatformOps.PostQuitMessage(7);
    std::vector<int> quitCodes;
    while (nativePlatformOps.PeekMessage(&message)) {
        if (message.quit)
            quitCodes.push_back(message.exitCode);
        else
            nativePlatformOps.DispatchMessage(&message);
    }
    EXPECT_EQ(quitCodes, std::vector<int>{7});
    // The key, then the character the translation made of it.
    ASSERT_GE(received.size(), 1u);
    EXPECT_EQ(received[0].kind, WINDOW_MESSAGE_KEYDOWN);
    EXPECT_EQ(received[0].key, 'Q');
}

struct BoxKind {
    MessageBoxIcon icon;
    UINT type;
};

// The loader's box is plain, without an icon or an alert sound.
TEST(Win32MessageBox, EachIconKindGivesItsFlags)
{
    const BoxKind kinds[] = {
        {MESSAGE_ICON_NONE, MB_OK},
        {MESSAGE_ICON_WARNING, MB_OK | MB_ICONEXCLAMATION},
        {MESSAGE_ICON_INFORMATION, MB_OK | MB_ICONINFORMATION},
        {MESSAGE_ICON_ERROR, MB_OK | MB_ICONERROR},
    };
    HWND owner = reinterpret_cast<HWND>(0x1234);
    for (const BoxKind& kind : kinds) {
        SCOPED_TRACE(kind.icon);
        lastBox = BoxRequest{nullptr, "", "", 0xFFFFFFFF};
        EXPECT_EQ(nativePlatformOps.ShowMessageBox("Caption", "Text.", kind.icon,
                                                   reinterpret_cast<PlatformWindow*>(owner)),
                  1);
        EXPECT_EQ(lastBox.type, kind.type);
        EXPECT_EQ(lastBox.caption, "Caption");
        EXPECT_EQ(lastBox.text, "Text.");
        EXPECT_EQ(lastBox.owner, owner);
    }
}

// The icon loaded for the class goes with it.
TEST(Win32Class, UnregisteringTheClassDestroysItsIcon)
{
    ASSERT_TRUE(nativePlatformOps.RegisterWindowClass(className, RecordingProcedure));
    WNDCLASSA registered;
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), className, &registered));
    HICON icon = registered.hIcon;
    ASSERT_NE(icon, nullptr);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    ASSERT_TRUE(nativePlatformOps.UnregisterWindowClass(className));
    EXPECT_FALSE(GetIconInfo(icon, &info));
}

}  // namespace
