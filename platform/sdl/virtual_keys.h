// SDL keycodes to the Windows virtual-key codes that index `keyDown`.
#pragma once

#include <cstdint>

// The virtual-key code of an SDL keycode; 0 for keys without one.
int VirtualKeyFromSdl(int32_t sdlKeycode);
