/*
 * Starts the program; its exit code is whatever RunDemo returns.
 */
#include "app/main_loop.h"

int main() { return RunDemo(); }
