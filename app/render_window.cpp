#include "app/render_window.h"

#include "scene/physics_world.h"
#include "scene/scene_init.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

PlatformWindow* mainWindow = nullptr;
PlatformDC* windowDC = nullptr;
PlatformContext* glContext = nullptr;
unsigned char keyDown[256] = {0};
// Written by the window procedure; read by the main loop, which draws
// nothing while the window is hidden.
int windowHidden = 0;
// Set by the window procedure when the window must show its picture again
// (a new size, an expose, shown again) and by the loop for a new world;
// cleared by the loop when it presents a frame.
int pictureStale = 1;
PixelFormatRequest pixelFormatRequest = {0, 0, 0, 0};

namespace {

const char windowClass[] = "OpenGL";
const char errorCaption[] = "ERROR";
const char shutdownCaption[] = "SHUTDOWN ERROR";

// Undoes what a failed open built, then tells the user why.
int FailOpen(const char* text)
{
    CloseRenderWindow();
    ShowReport(errorCaption, text, MESSAGE_ICON_WARNING, nullptr);
    return 0;
}

void ReportShutdownError(const char* text)
{
    ShowReport(shutdownCaption, text, MESSAGE_ICON_INFORMATION, nullptr);
}

}  // namespace

int OpenRenderWindow(const char* title, int width, int height, int colorBits)
{
    if (!platformOps.RegisterWindowClass(windowClass, SceneWindowProc)) {
        // Nothing has been built yet, so there is nothing to close.
        ShowReport(errorCaption, "Failed To Register The Window Class.", MESSAGE_ICON_WARNING, nullptr);
        return 0;
    }
    // Filled before the window exists, since some systems fix a window's
    // pixel format when they make it. The renderer clips the mirror image
    // and the shadows with the stencil buffer, so it asks for 8 bits of it.
    if (pixelFormatRequest.colorBits == 0)
        pixelFormatRequest = PixelFormatRequest{colorBits, 16, 8, 1};
    // A new window has shown no picture yet.
    windowHidden = 0;
    pictureStale = 1;
    mainWindow = platformOps.CreateWindow(windowClass, title, width, height, &pixelFormatRequest);
    if (mainWindow == nullptr)
        return FailOpen("Window Creation Error.");
    windowDC = platformOps.GetDC(mainWindow);
    if (windowDC == nullptr)
        return FailOpen("Can't Create A GL Device Context.");
    const int pixelFormat = platformOps.ChoosePixelFormat(windowDC, &pixelFormatRequest);
    if (pixelFormat == 0)
        return FailOpen("Can't Find A Suitable PixelFormat.");
    if (!platformOps.SetPixelFormat(windowDC, pixelFormat, &pixelFormatRequest))
        return FailOpen("Can't Set The PixelFormat.");
    glContext = platformOps.CreateContext(windowDC);
    if (glContext == nullptr)
        return FailOpen("Can't Create A GL Rendering Context.");
    if (!platformOps.MakeCurrent(windowDC, glContext))
        return FailOpen("Can't Activate The GL Rendering Context.");
    platformOps.ShowWindow(mainWindow);
    ResizeView(width, height);
    if (!InitScene())
        return FailOpen("Initialization Failed.");
    return 1;
}

void CloseRenderWindow()
{
    DestroyPhysicsWorld();
    if (glContext != nullptr) {
        if (!platformOps.MakeCurrent(nullptr, nullptr))
            ReportShutdownError("Release Of DC And RC Failed.");
        if (!platformOps.DeleteContext(glContext))
            ReportShutdownError("Release Rendering Context Failed.");
        glContext = nullptr;
        // The textures went with the context.
        ForgetTextures();
    }
    if (windowDC != nullptr) {
        if (!platformOps.ReleaseDC(mainWindow, windowDC))
            ReportShutdownError("Release Device Context Failed.");
        windowDC = nullptr;
    }
    if (mainWindow != nullptr) {
        if (!platformOps.DestroyWindow(mainWindow))
            ReportShutdownError("Could Not Release hWnd.");
        mainWindow = nullptr;
    }
    if (!platformOps.UnregisterWindowClass(windowClass))
        ReportShutdownError("Could Not Unregister Class.");
}

void ResizeView(int width, int height)
{
    // A minimised window reports a height of 0; keep the aspect ratio finite.
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 0.1f, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ReleaseHeldKeys() { std::fill(keyDown, keyDown + 256, 0); }

int SceneWindowProc(PlatformWindow*, const WindowMessage& message)
{
    switch (message.kind) {
    case WINDOW_MESSAGE_SCREENSAVE:
        // Swallowed: no screen saver and no monitor power-down while the demo runs.
        return 1;
    case WINDOW_MESSAGE_CLOSE:
        // Only asks the loop to end; the window is released by CloseRenderWindow.
        platformOps.PostQuitMessage(0);
        return 1;
    case WINDOW_MESSAGE_KEYDOWN:
        if (message.key > 0 && message.key < 256)
            keyDown[message.key] = 1;
        return 1;
    case WINDOW_MESSAGE_KEYUP:
        if (message.key > 0 && message.key < 256)
            keyDown[message.key] = 0;
        return 1;
    case WINDOW_MESSAGE_SIZE:
        ResizeView(message.width, message.height);
        pictureStale = 1;
        return 1;
    case WINDOW_MESSAGE_HIDE:
        // No frames while nobody can see them; the world waits with them.
        windowHidden = 1;
        return 0;
    case WINDOW_MESSAGE_PAINT:
        // The system's own handling still runs (on Windows it validates
        // the window, which a frame drawn later does not).
        windowHidden = 0;
        pictureStale = 1;
        return 0;
    case WINDOW_MESSAGE_FOCUS_LOST:
        // A key let go while another window has the focus never comes back
        // as a release: a SPACE held as the focus left would restart the
        // world after every frame until pressed again. Frames go on as
        // before, and the system's own handling still runs.
        ReleaseHeldKeys();
        return 0;
    default:
        return 0;
    }
}
