/*
 * Turns a DOM key event into a virtual-key code, a message kind and whether the page's own
 * handling is stopped. VirtualKeyFromDom tries a one-letter `key` first, then the `code` forms
 * KeyX, DigitN, NumpadN and Fn, then the named-key table, and returns 0 when none matches. None of
 * the functions keeps any state.
 */
#include "platform/page/dom_keys.h"

#include "platform/keys.h"

#include <cstddef>
#include <cstring>

namespace {

// One DOM `code` and its virtual-key code; the left and right forms of a key share one code.
struct NamedKey {
    const char* code;
    int virtualKey;
};

// DOM key codes outside the letter, digit and function-key ranges.
const NamedKey namedKeys[] = {
    {"Backspace", VIRTUAL_KEY_BACKSPACE},
    {"Tab", VIRTUAL_KEY_TAB},
    {"Enter", VIRTUAL_KEY_RETURN},
    {"NumpadEnter", VIRTUAL_KEY_RETURN},
    {"Pause", VIRTUAL_KEY_PAUSE},
    {"CapsLock", VIRTUAL_KEY_CAPS_LOCK},
    {"Escape", VIRTUAL_KEY_ESCAPE},
    {"Space", VIRTUAL_KEY_SPACE},
    {"PageUp", VIRTUAL_KEY_PAGE_UP},
    {"PageDown", VIRTUAL_KEY_PAGE_DOWN},
    {"End", VIRTUAL_KEY_END},
    {"Home", VIRTUAL_KEY_HOME},
    {"ArrowLeft", VIRTUAL_KEY_LEFT},
    {"ArrowUp", VIRTUAL_KEY_UP},
    {"ArrowRight", VIRTUAL_KEY_RIGHT},
    {"ArrowDown", VIRTUAL_KEY_DOWN},
    {"PrintScreen", VIRTUAL_KEY_PRINT_SCREEN},
    {"Insert", VIRTUAL_KEY_INSERT},
    {"Delete", VIRTUAL_KEY_DELETE},
    {"ShiftLeft", VIRTUAL_KEY_SHIFT},
    {"ShiftRight", VIRTUAL_KEY_SHIFT},
    {"ControlLeft", VIRTUAL_KEY_CONTROL},
    {"ControlRight", VIRTUAL_KEY_CONTROL},
    {"AltLeft", VIRTUAL_KEY_ALT},
    {"AltRight", VIRTUAL_KEY_ALT},
    {"MetaLeft", VIRTUAL_KEY_LEFT_WINDOWS},
    {"MetaRight", VIRTUAL_KEY_RIGHT_WINDOWS},
    {"NumpadMultiply", VIRTUAL_KEY_MULTIPLY},
    {"NumpadAdd", VIRTUAL_KEY_ADD},
    {"NumpadSubtract", VIRTUAL_KEY_SUBTRACT},
    {"NumpadDecimal", VIRTUAL_KEY_DECIMAL},
    {"NumpadDivide", VIRTUAL_KEY_DIVIDE},
    {"NumLock", VIRTUAL_KEY_NUM_LOCK},
    {"ScrollLock", VIRTUAL_KEY_SCROLL_LOCK},
};

// `text` is `prefix` and one digit: that digit in `digit`.
bool DigitSuffix(const char* text, const char* prefix, int* digit)
{
    const size_t length = std::strlen(prefix);
    // Only the prefix, then one digit, then the end of the text will do: "Digit7" gives 7, while
    // "Digit" and "Digit12" fail. The tests stop at the first that fails, so a short text is never
    // read past its end.
    if (std::strncmp(text, prefix, length) != 0 || text[length] < '0' || text[length] > '9' || text[length + 1] != 0)
        return false;
    *digit = text[length] - '0';
    return true;
}

// F1 to F12 as their number; 0 for anything else.
int FunctionKeyNumber(const char* code)
{
    if (code[0] != 'F')
        return 0;
    int number = 0;
    const char* digits = code + 1;
    // Stopping at 100 keeps a long run of digits from overflowing; any such number is refused
    // below.
    while (*digits >= '0' && *digits <= '9' && number < 100)
        number = 10 * number + (*digits++ - '0');
    return *digits == 0 && number >= 1 && number <= 12 ? number : 0;
}

}  // namespace

int VirtualKeyFromDom(const char* key, const char* code)
{
    // Null texts become empty, so each test below still reads a terminator.
    if (key == nullptr)
        key = "";
    if (code == nullptr)
        code = "";
    // A typed letter decides first, so letters follow the layout: 'q' or 'Q' gives VIRTUAL_KEY_A +
    // 16.
    if (key[0] != 0 && key[1] == 0) {
        if (key[0] >= 'a' && key[0] <= 'z')
            return VIRTUAL_KEY_A + (key[0] - 'a');
        if (key[0] >= 'A' && key[0] <= 'Z')
            return VIRTUAL_KEY_A + (key[0] - 'A');
    }
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0)
        return VIRTUAL_KEY_A + (code[3] - 'A');
    int digit = 0;
    if (DigitSuffix(code, "Digit", &digit))
        return VIRTUAL_KEY_0 + digit;
    if (DigitSuffix(code, "Numpad", &digit))
        return VIRTUAL_KEY_NUMPAD_0 + digit;
    // FunctionKeyNumber gives 0 when there is no match, so this test doubles as the check: "F5"
    // gives VIRTUAL_KEY_F1 + 4.
    if (const int number = FunctionKeyNumber(code))
        return VIRTUAL_KEY_F1 + number - 1;
    for (const NamedKey& named : namedKeys)
        if (std::strcmp(code, named.code) == 0)
            return named.virtualKey;
    // Codes in no form above, such as "F13" or "Quote", give 0.
    return 0;
}

WindowMessageKind DomKeyMessageKind(bool released, bool altKey, int virtualKey)
{
    if (released)
        return WINDOW_MESSAGE_KEYUP;
    if (altKey || virtualKey == VIRTUAL_KEY_F10)
        return WINDOW_MESSAGE_SYSKEYDOWN;
    return WINDOW_MESSAGE_KEYDOWN;
}

bool ProgramTakesDomKey(int virtualKey, bool ctrlKey, bool altKey, bool metaKey)
{
    const bool read = virtualKey == VIRTUAL_KEY_SPACE || virtualKey == VIRTUAL_KEY_ESCAPE;
    return read && !ctrlKey && !altKey && !metaKey;
}
