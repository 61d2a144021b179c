// windows.h as the Win32 platform and its tests take it, beside the shared
// headers: include it after platform/platform.h.
#pragma once

// Defined for the shared code's GL headers; windows.h defines its own.
#undef APIENTRY
#undef CALLBACK
#include <windows.h>
// Entries of the operations table share these names, which windows.h makes
// macros for its A and W variants; the platform calls the A ones by name.
#undef CreateWindow
#undef PeekMessage
#undef DispatchMessage
