// The textures the scene draws with: the file each is read from, in the
// order they load, and the slot of `textureIds` it fills. This is the one
// list of them: the program loads from it, the build packs the files it
// names (cmake/texture_files.cmake reads them from this file) and the tests
// check against it. A file's name is in double quotes on a line of its own.
#pragma once

// Slots of `textureIds` (scene_init.h); slots 0 and 1 stay empty.
enum TextureSlot {
    FLOOR_TOP_TEXTURE = 2,   // the slab's top face
    FLOOR_SIDE_TEXTURE = 3,  // its edges and underside
    DIE_FRONT_TEXTURE = 4,   // the six faces of each die, front (+z) ...
    DIE_BACK_TEXTURE = 5,    // ... back (-z)
    DIE_TOP_TEXTURE = 6,     // ... top (+y)
    DIE_BOTTOM_TEXTURE = 7,  // ... bottom (-y)
    DIE_RIGHT_TEXTURE = 8,   // ... right (+x)
    DIE_LEFT_TEXTURE = 9,    // ... left (-x)
    TEXTURE_SLOTS = 10
};

// The pips the texture in a die's slot shows; 0 for the floor's slots.
// Opposite faces add up to seven. Read by the face-up reading (face_up.h)
// and checked against the files by the tests.
constexpr int DiePips(TextureSlot slot)
{
    switch (slot) {
    case DIE_FRONT_TEXTURE:
        return 1;
    case DIE_BACK_TEXTURE:
        return 6;
    case DIE_TOP_TEXTURE:
        return 3;
    case DIE_BOTTOM_TEXTURE:
        return 4;
    case DIE_RIGHT_TEXTURE:
        return 2;
    case DIE_LEFT_TEXTURE:
        return 5;
    default:
        return 0;
    }
}

struct TextureFile {
    const char* fileName;
    TextureSlot slot;
};

inline constexpr TextureFile textureFiles[] = {
    {"floor.bmp", FLOOR_TOP_TEXTURE},
    {"floor1.bmp", FLOOR_SIDE_TEXTURE},
    {"1.bmp", DIE_FRONT_TEXTURE},
    {"2.bmp", DIE_BACK_TEXTURE},
    {"3.bmp", DIE_TOP_TEXTURE},
    {"4.bmp", DIE_BOTTOM_TEXTURE},
    {"5.bmp", DIE_RIGHT_TEXTURE},
    {"6.bmp", DIE_LEFT_TEXTURE},
};
