// Reports that reach the user on every platform: a box where one can be
// shown, standard error where none can.
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

void ShowReport(const char* caption, const char* text, MessageBoxIcon icon, PlatformWindow* owner)
{
    if (platformOps.ShowMessageBox(caption, text, icon, owner))
        return;
    const size_t length = std::strlen(text);
    const bool endsInBreak = length > 0 && text[length - 1] == '\n';
    std::fprintf(stderr, "%s: %s%s", caption, text, endsInBreak ? "" : "\n");
    std::fflush(stderr);
}
