// SDL keycodes reach the key table under their Windows virtual-key codes.
#include "platform/sdl/virtual_keys.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

namespace {

// SDL's keycodes for printable keys are characters, lowercase for letters, so SDLK_a must become
// 'A'. Keys with no Windows code, such as unknown or volume up, must give 0.
TEST(VirtualKeys, TranslateSdlKeycodesToWindowsCodes)
{
    const struct {
        SDL_Keycode sdl;
        int virtualKey;
    } keys[] = {
        {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_a, 'A'},      {SDLK_z, 'Z'},    {SDLK_0, '0'},
        {SDLK_9, '9'},     {SDLK_F1, 0x70},  {SDLK_F12, 0x7B},   {SDLK_LEFT, 0x25}, {SDLK_DOWN, 0x28},
        {SDLK_RETURN, 13}, {SDLK_LSHIFT, 0x10}, {SDLK_KP_0, 0x60}, {SDLK_KP_9, 0x69}, {SDLK_UNKNOWN, 0},
        {SDLK_VOLUMEUP, 0},
    };
    // Failures print the SDL keycode as a number.
    for (const auto& key : keys)
        EXPECT_EQ(VirtualKeyFromSdl(key.sdl), key.virtualKey) << "SDL keycode " << key.sdl;
}

}  // namespace
