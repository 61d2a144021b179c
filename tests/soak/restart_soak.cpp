// Restarts the scene over and over in the real window, as holding SPACE does,
// and watches what each restart could leak: texture objects, heap and
// resident memory. Frames do not wait out their period here.
// Usage: restart_soak ASSETS [RESTARTS] [WARM_UP]
// Exits 1 when a restart fails to load its textures, when the live textures
// are not the scene's eight before and after, or when the heap in use grows
// by more than a few kilobytes after the warm-up. Resident memory is printed
// only: it also counts pages the allocator keeps and the driver's caches.
#include "app/main_loop.h"
#include "app/render_window.h"
#include "scene/frame_renderer.h"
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

// Bytes in blocks in use, from the arena and mapped on their own.
long HeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long>(heap.uordblks + heap.hblkhd);
}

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

// Heap growth over the whole run that still counts as noise: the
// allocator's and the driver's bookkeeping (a few kB either way). A leaked
// die image is 48 kB, and a leak of a hundred bytes a restart adds up to
// more over a few hundred restarts.
const long heapSlack = 16 * 1024;

// The main loop's restart, then the frame the loop would present.
bool Restart()
{
    const int loaded = RestartScene();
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
    // A fixed threshold for blocks mapped on their own: by default it rises
    // after the first such block is freed, and a block that moves from a
    // mapping into the arena changes the count by its rounding to pages.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    platformOps.GetTicks = FastTicks;
    if (!OpenRenderWindow(windowTitle, 800, 600, 16))
        return 1;

    int failed = 0;
    for (int i = 0; i < warmUp; ++i)
        failed += !Restart();
    const long residentBefore = ResidentKilobytes();
    const long heapBefore = HeapInUse();
    const int texturesBefore = LiveTextures();
    for (int i = 0; i < restarts; ++i)
        failed += !Restart();
    const long residentAfter = ResidentKilobytes();
    const long heapAfter = HeapInUse();
    const int texturesAfter = LiveTextures();
    CloseRenderWindow();

    std::printf("%d restarts after %d to warm up: resident %ld kB -> %ld kB (%+ld kB), "
                "heap in use %ld kB -> %ld kB (%+ld kB), live textures %d -> %d, failed restarts %d\n",
                restarts, warmUp, residentBefore, residentAfter, residentAfter - residentBefore, heapBefore / 1024,
                heapAfter / 1024, (heapAfter - heapBefore) / 1024, texturesBefore, texturesAfter, failed);
    int status = 0;
    if (failed != 0) {
        std::fprintf(stderr, "restart_soak: %d restarts failed to load their textures\n", failed);
        status = 1;
    }
    if (texturesBefore != 8 || texturesAfter != 8) {
        std::fprintf(stderr, "restart_soak: live textures %d -> %d, not 8\n", texturesBefore, texturesAfter);
        status = 1;
    }
    // mallinfo2 sees only the C library's allocator; under a sanitizer, which
    // puts an allocator of its own in its place, the reading stands still and
    // the sanitizer's leak check at exit decides.
    if (heapAfter - heapBefore > heapSlack) {
        std::fprintf(stderr, "restart_soak: heap in use grew by %ld bytes (more than %ld)\n",
                     heapAfter - heapBefore, heapSlack);
        status = 1;
    }
    return status;
}
