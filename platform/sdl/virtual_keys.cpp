// SDL keycodes to the Windows virtual-key codes that index `keyDown`.
#include "platform/sdl/virtual_keys.h"

#include "platform/keys.h"

#include <SDL_keycode.h>

namespace {

// One row of the lookup: an SDL keycode and the virtual-key code it becomes. Several rows may
// share a virtual key (both Shift keys give VIRTUAL_KEY_SHIFT), so the mapping runs one way only.
struct KeyPair {
    SDL_Keycode sdl;
    int virtualKey;
};

// Keys outside the letter, digit and function-key ranges.
const KeyPair namedKeys[] = {
    {SDLK_BACKSPACE, VIRTUAL_KEY_BACKSPACE},
    {SDLK_TAB, VIRTUAL_KEY_TAB},
    {SDLK_RETURN, VIRTUAL_KEY_RETURN},
    {SDLK_KP_ENTER, VIRTUAL_KEY_RETURN},
    {SDLK_PAUSE, VIRTUAL_KEY_PAUSE},
    {SDLK_CAPSLOCK, VIRTUAL_KEY_CAPS_LOCK},
    {SDLK_ESCAPE, VIRTUAL_KEY_ESCAPE},
    {SDLK_SPACE, VIRTUAL_KEY_SPACE},
    {SDLK_PAGEUP, VIRTUAL_KEY_PAGE_UP},
    {SDLK_PAGEDOWN, VIRTUAL_KEY_PAGE_DOWN},
    {SDLK_END, VIRTUAL_KEY_END},
    {SDLK_HOME, VIRTUAL_KEY_HOME},
    {SDLK_LEFT, VIRTUAL_KEY_LEFT},
    {SDLK_UP, VIRTUAL_KEY_UP},
    {SDLK_RIGHT, VIRTUAL_KEY_RIGHT},
    {SDLK_DOWN, VIRTUAL_KEY_DOWN},
    {SDLK_PRINTSCREEN, VIRTUAL_KEY_PRINT_SCREEN},
    {SDLK_INSERT, VIRTUAL_KEY_INSERT},
    {SDLK_DELETE, VIRTUAL_KEY_DELETE},
    {SDLK_LSHIFT, VIRTUAL_KEY_SHIFT},
    {SDLK_RSHIFT, VIRTUAL_KEY_SHIFT},
    {SDLK_LCTRL, VIRTUAL_KEY_CONTROL},
    {SDLK_RCTRL, VIRTUAL_KEY_CONTROL},
    {SDLK_LALT, VIRTUAL_KEY_ALT},
    {SDLK_RALT, VIRTUAL_KEY_ALT},
    {SDLK_LGUI, VIRTUAL_KEY_LEFT_WINDOWS},
    {SDLK_RGUI, VIRTUAL_KEY_RIGHT_WINDOWS},
    {SDLK_KP_MULTIPLY, VIRTUAL_KEY_MULTIPLY},
    {SDLK_KP_PLUS, VIRTUAL_KEY_ADD},
    {SDLK_KP_MINUS, VIRTUAL_KEY_SUBTRACT},
    {SDLK_KP_PERIOD, VIRTUAL_KEY_DECIMAL},
    {SDLK_KP_DIVIDE, VIRTUAL_KEY_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VIRTUAL_KEY_NUM_LOCK},
    {SDLK_SCROLLLOCK, VIRTUAL_KEY_SCROLL_LOCK},
};

}  // namespace

int VirtualKeyFromSdl(int32_t sdlKeycode)
{
    // Letters, digits and F1 to F12 are unbroken runs, so each key maps by its offset in the run:
    // SDLK_c, two past SDLK_a, gives VIRTUAL_KEY_A + 2.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return VIRTUAL_KEY_A + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)
        return VIRTUAL_KEY_0 + (sdlKeycode - SDLK_0);
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12)
        return VIRTUAL_KEY_F1 + (sdlKeycode - SDLK_F1);
    // SDL numbers the keypad's digits 1 to 9, then 0.
    if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9)
        return VIRTUAL_KEY_NUMPAD_0 + 1 + (sdlKeycode - SDLK_KP_1);
    // Keypad 0 comes after keypad 9 in SDL's numbering, so it is matched alone; keypad 3 took the
    // branch above as VIRTUAL_KEY_NUMPAD_0 + 1 + 2.
    if (sdlKeycode == SDLK_KP_0)
        return VIRTUAL_KEY_NUMPAD_0;
    // Every other key is found by a linear search of namedKeys, where the first matching row wins.
    for (const KeyPair& pair : namedKeys)
        if (pair.sdl == sdlKeycode)
            return pair.virtualKey;
    // A key found nowhere, such as F13 or a media key, gives 0, and TranslateKey still passes that
    // on as the message's key.
    return 0;
}
