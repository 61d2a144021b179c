// Virtual-key codes: the desktop's numbers for keys, which index the key
// table `keyDown` on every target. Windows hands them over as they are;
// the other platforms translate their own key codes into these names. They
// are named apart from windows.h's VK_ macros, so both can be included.
#pragma once

enum VirtualKeyCode {
    VIRTUAL_KEY_BACKSPACE = 0x08,
    VIRTUAL_KEY_TAB = 0x09,
    VIRTUAL_KEY_RETURN = 0x0D,
    VIRTUAL_KEY_SHIFT = 0x10,
    VIRTUAL_KEY_CONTROL = 0x11,
    VIRTUAL_KEY_ALT = 0x12,
    VIRTUAL_KEY_PAUSE = 0x13,
    VIRTUAL_KEY_CAPS_LOCK = 0x14,
    VIRTUAL_KEY_ESCAPE = 0x1B,
    VIRTUAL_KEY_SPACE = 0x20,
    VIRTUAL_KEY_PAGE_UP = 0x21,
    VIRTUAL_KEY_PAGE_DOWN = 0x22,
    VIRTUAL_KEY_END = 0x23,
    VIRTUAL_KEY_HOME = 0x24,
    VIRTUAL_KEY_LEFT = 0x25,
    VIRTUAL_KEY_UP = 0x26,
    VIRTUAL_KEY_RIGHT = 0x27,
    VIRTUAL_KEY_DOWN = 0x28,
    VIRTUAL_KEY_PRINT_SCREEN = 0x2C,
    VIRTUAL_KEY_INSERT = 0x2D,
    VIRTUAL_KEY_DELETE = 0x2E,
    // Digits and letters are their upper-case ASCII codes, '0' to '9' and
    // 'A' to 'Z', in order from these two.
    VIRTUAL_KEY_0 = '0',
    VIRTUAL_KEY_A = 'A',
    VIRTUAL_KEY_LEFT_WINDOWS = 0x5B,
    VIRTUAL_KEY_RIGHT_WINDOWS = 0x5C,
    // The keypad's digits 0 to 9, in order from here.
    VIRTUAL_KEY_NUMPAD_0 = 0x60,
    VIRTUAL_KEY_MULTIPLY = 0x6A,
    VIRTUAL_KEY_ADD = 0x6B,
    VIRTUAL_KEY_SUBTRACT = 0x6D,
    VIRTUAL_KEY_DECIMAL = 0x6E,
    VIRTUAL_KEY_DIVIDE = 0x6F,
    // F1 to F12, in order from here. F10 is the menu key on Windows: it
    // arrives as a system key.
    VIRTUAL_KEY_F1 = 0x70,
    VIRTUAL_KEY_F10 = 0x79,
    VIRTUAL_KEY_NUM_LOCK = 0x90,
    VIRTUAL_KEY_SCROLL_LOCK = 0x91,
};
