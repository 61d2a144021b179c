#include "app/main_loop.h"

#include "app/render_window.h"
#include "image/bmp_loader.h"
#include "scene/face_up.h"
#include "scene/frame_renderer.h"
#include "scene/physics_world.h"
#include "scene/scene_init.h"

#include <GL/gl.h>

const char windowTitle[] = "-=Murvo=- Press SPACE to restart";

namespace {

// What the platform was last told the presented picture shows: 1 the dice
// at rest, 0 the dice moving, -1 nothing yet. Written by the loop.
int toldAtRest = -1;

// The loader's failures appear over whichever window has the focus, in a
// plain box without an icon or an alert sound.
void ReportDibError(const char* text)
{
    ShowReport("Error", text, MESSAGE_ICON_NONE, platformOps.FocusWindow());
    // The box had the keyboard while it was up, and the release of a key held
    // when it opened went to the box, not to the window. A SPACE whose
    // restart brought this box would stay held and restart into it again
    // after every frame. A key still held sends its auto-repeat again.
    ReleaseHeldKeys();
}

// Whether a frame drawn now would show nothing new: the window cannot be
// seen, or the dice lie still, the window already shows them and no key the
// loop reads is held. The loop then waits for the next message instead:
// a still picture costs nothing.
bool NothingToDraw()
{
    if (windowHidden)
        return true;
    return !pictureStale && PhysicsWorldAtRest() && !keyDown[VIRTUAL_KEY_ESCAPE] && !keyDown[VIRTUAL_KEY_SPACE];
}

// Tells the platform when the frame just presented shows the dice at rest
// where the last showed them moving, or the other way round; at rest, with
// the face each shows up.
void TellWhatThePictureShows()
{
    const int atRest = simulator != nullptr && PhysicsWorldAtRest();
    if (atRest == toldAtRest)
        return;
    toldAtRest = atRest;
    int faces[2] = {0, 0};
    for (int i = 0; atRest && i < 2; ++i)
        faces[i] = DieFaceUp(dieBodies[i]->GetTransform());
    platformOps.DescribeDice(atRest, faces[0], faces[1]);
}

}  // namespace

int RestartScene()
{
    DestroyPhysicsWorld();
    // InitScene places the light under an identity modelview, as at start-up.
    glLoadIdentity();
    // A texture that fails to load here leaves the previous one in its slot.
    const int loaded = InitScene();
    RenderFrame();
    return loaded;
}

int RunDemo()
{
    SetDibReportFunction(ReportDibError);
    if (!OpenRenderWindow(windowTitle, 800, 600, 16))
        return 0;

    toldAtRest = -1;
    int done = 0;
    QueuedMessage msg;
    while (!done) {
        if (platformOps.PeekMessage(&msg)) {
            if (msg.quit)
                done = 1;
            else
                platformOps.DispatchMessage(&msg);
            continue;
        }
        if (NothingToDraw()) {
            platformOps.WaitMessage();
            continue;
        }
        if (!RenderFrame()) {
            done = 1;
            continue;
        }
        // Tested before the swap: the frame just drawn is not shown.
        if (keyDown[VIRTUAL_KEY_ESCAPE]) {
            done = 1;
            continue;
        }
        platformOps.SwapBuffers(windowDC);
        pictureStale = 0;
        TellWhatThePictureShows();
        if (keyDown[VIRTUAL_KEY_SPACE]) {
            RestartScene();
            // The new world's picture has not been shown.
            pictureStale = 1;
        }
    }

    CloseRenderWindow();
    // Every ordinary end is a success, however the loop ended.
    return 0;
}
