/*
 * Reports a failed NE_ASSERT on standard error and ends the program at once.
 */
#include "physics/ne_physics.h"

#include <cstdio>
#include <cstdlib>

void neAssertFailed(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
    // Flushed first, because abort need not flush open streams.
    std::fflush(stderr);
    std::abort();
}
