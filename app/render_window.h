// The render window: one window with a current GL context, the view set-up,
// the window procedure with its key table, and the orderly release of all
// of it. Opened once at start, closed once at the end.
#pragma once

#include "platform/keys.h"
#include "platform/platform.h"

extern PlatformWindow* mainWindow;         // the window; null while closed
extern PlatformDC* windowDC;               // its device context; null while closed
extern PlatformContext* glContext;         // its GL context; null while closed
extern unsigned char keyDown[256];         // 1 while the key of that virtual-key code is held
extern int windowHidden;                   // 1 while the window cannot be seen (minimised, unmapped, hidden)
extern int pictureStale;                   // 1 while the window does not show the latest picture
extern PixelFormatRequest pixelFormatRequest;  // filled on the first open, kept for the run

int OpenRenderWindow(const char* title, int width, int height, int colorBits);
void CloseRenderWindow();
void ResizeView(int width, int height);
// Lets go of every held key. For when key releases may have gone to another
// window: a box's, or any other after the focus left.
void ReleaseHeldKeys();
// The window procedure of class "OpenGL": 1 when the message was handled,
// 0 when the system's default handling is to run.
int SceneWindowProc(PlatformWindow* window, const WindowMessage& message);
