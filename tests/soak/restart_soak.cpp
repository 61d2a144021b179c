// Restarts the scene over and over in the real window, as holding SPACE does,
// and watches what each restart could leak: texture objects, heap and
// resident memory. Frames do not wait out their period here.
// Usage: restart_soak ASSETS [RESTARTS] [WARM_UP]
// Exits 1 when a restart fails to load its textures or texture objects pile up.
#include "app/main_loop.h"
#include "app/render_window.h"
#include "scene/frame_renderer.h"
#include "scene/physics_world.h"
#include "scene/scene_init.h"

#include <GL/gl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Every call is 30 ms later, so frame pacing never waits.
uint32_t FastTicks()
{
    static uint32_t now = 0;
    return now += 30;
}

long ResidentKilobytes()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return -1;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long HeapInUseKilobytes() { return static_cast<long>(mallinfo2().uordblks / 1024); }

// GL hands out ever higher names, so look at every name up to the newest.
int LiveTextures()
{
    GLuint newest = 0;
    for (GLuint name : textureIds)
        newest = name > newest ? name : newest;
    int live = 0;
    for (GLuint name = 1; name <= newest; ++name)
        live += glIsTexture(name) == GL_TRUE;
    return live;
}

// The main loop's restart, then the frame the loop would present.
bool Restart()
{
    DestroyPhysicsWorld();
    glLoadIdentity();
    const int loaded = InitScene();
    RenderFrame();
    platformOps.SwapBuffers(windowDC);
    QueuedMessage message;
    while (platformOps.PeekMessage(&message))
        if (!message.quit)
            platformOps.DispatchMessage(&message);
    return loaded == 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: restart_soak ASSETS [RESTARTS] [WARM_UP]\n");
        return 2;
    }
    const int restarts = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int warmUp = argc > 3 ? std::atoi(argv[3]) : 100;
    platformOps.GetTicks = FastTicks;
    if (!OpenRenderWindow(windowTitle, 800, 600, 16))
        return 1;

    int failed = 0;
    for (int i = 0; i < warmUp; ++i)
        failed += !Restart();
    const long residentBefore = ResidentKilobytes();
    const long heapBefore = HeapInUseKilobytes();
    const int texturesBefore = LiveTextures();
    for (int i = 0; i < restarts; ++i)
        failed += !Restart();
    const long residentAfter = ResidentKilobytes();
    const long heapAfter = HeapInUseKilobytes();
    const int texturesAfter = LiveTextures();
    CloseRenderWindow();

    std::printf("%d restarts after %d to warm up: resident %ld kB -> %ld kB (%+ld kB), "
                "heap in use %ld kB -> %ld kB (%+ld kB), live textures %d -> %d, failed restarts %d\n",
                restarts, warmUp, residentBefore, residentAfter, residentAfter - residentBefore, heapBefore,
                heapAfter, heapAfter - heapBefore, texturesBefore, texturesAfter, failed);
    return failed == 0 && texturesBefore == 8 && texturesAfter == 8 ? 0 : 1;
}
