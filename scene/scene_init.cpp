#include "scene/scene_init.h"

#include "scene/physics_world.h"

GLuint textureIds[10] = {0};

int InitScene()
{
    BuildPhysicsWorld();
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    return 1;
}

int LoadTextureSlot(const char*, int) { return 0; }

RgbImage* OpenBitmapFile(const char*) { return nullptr; }
