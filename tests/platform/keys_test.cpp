// The virtual-key names are Windows' own codes, and the app's headers that
// use them build after windows.h, whose VK_ macros would rename any clash.
#undef APIENTRY
#undef CALLBACK
#include <windows.h>

#include "app/render_window.h"
#include "platform/keys.h"

#include <gtest/gtest.h>

namespace {

// Equality means a code straight from Windows can index the app's key table without translation.
TEST(Keys, NamesAreWindowsOwnCodes)
{
    // Several Windows names differ from the key's: alt is VK_MENU, page up and page down are
    // VK_PRIOR and VK_NEXT, caps lock is VK_CAPITAL and print screen is VK_SNAPSHOT. Digits and
    // letters have no VK_ macros; their codes are the uppercase ASCII characters, so '0' and 'A'
    // sample those ranges.
    const struct {
        int name;
        int windows;
        // Used only to label a failing row.
        const char* what;
    } keys[] = {
        {VIRTUAL_KEY_BACKSPACE, VK_BACK, "backspace"},
        {VIRTUAL_KEY_TAB, VK_TAB, "tab"},
        {VIRTUAL_KEY_RETURN, VK_RETURN, "return"},
        {VIRTUAL_KEY_SHIFT, VK_SHIFT, "shift"},
        {VIRTUAL_KEY_CONTROL, VK_CONTROL, "control"},
        {VIRTUAL_KEY_ALT, VK_MENU, "alt"},
        {VIRTUAL_KEY_PAUSE, VK_PAUSE, "pause"},
        {VIRTUAL_KEY_CAPS_LOCK, VK_CAPITAL, "caps lock"},
        {VIRTUAL_KEY_ESCAPE, VK_ESCAPE, "escape"},
        {VIRTUAL_KEY_SPACE, VK_SPACE, "space"},
        {VIRTUAL_KEY_PAGE_UP, VK_PRIOR, "page up"},
        {VIRTUAL_KEY_PAGE_DOWN, VK_NEXT, "page down"},
        {VIRTUAL_KEY_END, VK_END, "end"},
        {VIRTUAL_KEY_HOME, VK_HOME, "home"},
        {VIRTUAL_KEY_LEFT, VK_LEFT, "left"},
        {VIRTUAL_KEY_UP, VK_UP, "up"},
        {VIRTUAL_KEY_RIGHT, VK_RIGHT, "right"},
        {VIRTUAL_KEY_DOWN, VK_DOWN, "down"},
        {VIRTUAL_KEY_PRINT_SCREEN, VK_SNAPSHOT, "print screen"},
        {VIRTUAL_KEY_INSERT, VK_INSERT, "insert"},
        {VIRTUAL_KEY_DELETE, VK_DELETE, "delete"},
        {VIRTUAL_KEY_0, '0', "0"},
        {VIRTUAL_KEY_A, 'A', "A"},
        {VIRTUAL_KEY_LEFT_WINDOWS, VK_LWIN, "left windows"},
        {VIRTUAL_KEY_RIGHT_WINDOWS, VK_RWIN, "right windows"},
        {VIRTUAL_KEY_NUMPAD_0, VK_NUMPAD0, "keypad 0"},
        {VIRTUAL_KEY_MULTIPLY, VK_MULTIPLY, "keypad *"},
        {VIRTUAL_KEY_ADD, VK_ADD, "keypad +"},
        {VIRTUAL_KEY_SUBTRACT, VK_SUBTRACT, "keypad -"},
        {VIRTUAL_KEY_DECIMAL, VK_DECIMAL, "keypad ."},
        {VIRTUAL_KEY_DIVIDE, VK_DIVIDE, "keypad /"},
        {VIRTUAL_KEY_F1, VK_F1, "F1"},
        {VIRTUAL_KEY_F10, VK_F10, "F10"},
        {VIRTUAL_KEY_NUM_LOCK, VK_NUMLOCK, "num lock"},
        {VIRTUAL_KEY_SCROLL_LOCK, VK_SCROLL, "scroll lock"},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so every mismatched row is reported in a single run.
    for (const auto& key : keys)
        EXPECT_EQ(key.name, key.windows) << key.what;
}

}  // namespace
