// The page's key events as the window procedure takes them: a DOM key event
// (its `key`, the character typed, and its `code`, the key's place) as a
// virtual-key code and a message kind, and whether the page's own use of the
// key is stopped.
#pragma once

#include "platform/platform.h"

// The virtual-key code of a key event; 0 for keys without one. Letters
// follow the keyboard layout (the character the key types), the rest the
// key's place on the keyboard. Either text may be null.
int VirtualKeyFromDom(const char* key, const char* code);

// The message a key event is: a release, a system key (with Alt held, or
// F10, Windows' menu key) or a plain press.
WindowMessageKind DomKeyMessageKind(bool released, bool altKey, int virtualKey);

// Whether the page's own handling of a key event is stopped: only for the
// keys the program reads (SPACE scrolls the page) and only unmodified, so
// Tab, F5 and shortcuts keep their meaning.
bool ProgramTakesDomKey(int virtualKey, bool ctrlKey, bool altKey, bool metaKey);
