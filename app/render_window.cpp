#include "app/render_window.h"

#include "scene/physics_world.h"
#include "scene/scene_init.h"

#include <GL/gl.h>
#include <GL/glu.h>

PlatformWindow* mainWindow = nullptr;
PlatformContext* glContext = nullptr;
unsigned char keyDown[256] = {0};
PixelFormatRequest pixelFormatRequest = {0, 0, 0, 0};

namespace {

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
    if (!platformOps.StartVideo()) {
        // Nothing has been built yet, so there is nothing to close.
        ShowReport(errorCaption, "Failed To Register The Window Class.", MESSAGE_ICON_WARNING, nullptr);
        return 0;
    }
    if (pixelFormatRequest.colorBits == 0) {
        // The renderer clips the mirror image and the shadows with the stencil buffer.
        pixelFormatRequest = PixelFormatRequest{colorBits, 16, 8, 1};
    }
    if (!platformOps.RequestPixelFormat(&pixelFormatRequest))
        return FailOpen("Can't Find A Suitable PixelFormat.");
    mainWindow = platformOps.CreateWindow(title, width, height);
    if (mainWindow == nullptr)
        return FailOpen("Window Creation Error.");
    glContext = platformOps.CreateContext(mainWindow);
    if (glContext == nullptr)
        return FailOpen("Can't Create A GL Rendering Context.");
    if (!platformOps.MakeCurrent(mainWindow, glContext))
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
        if (!platformOps.MakeCurrent(mainWindow, nullptr))
            ReportShutdownError("Release Of DC And RC Failed.");
        if (!platformOps.DeleteContext(glContext))
            ReportShutdownError("Release Rendering Context Failed.");
        glContext = nullptr;
    }
    if (mainWindow != nullptr) {
        if (!platformOps.DestroyWindow(mainWindow))
            ReportShutdownError("Could Not Release hWnd.");
        mainWindow = nullptr;
    }
    if (!platformOps.StopVideo())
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

int SceneWindowProc(PlatformWindow*, const WindowMessage& message)
{
    switch (message.kind) {
    case WINDOW_MESSAGE_CLOSE:
        // Only asks the loop to end; the window is released by CloseRenderWindow.
        platformOps.PostQuitMessage(0);
        break;
    case WINDOW_MESSAGE_KEYDOWN:
        if (message.key > 0 && message.key < 256)
            keyDown[message.key] = 1;
        break;
    case WINDOW_MESSAGE_KEYUP:
        if (message.key > 0 && message.key < 256)
            keyDown[message.key] = 0;
        break;
    case WINDOW_MESSAGE_SIZE:
        ResizeView(message.width, message.height);
        break;
    default:
        break;
    }
    return 0;
}
