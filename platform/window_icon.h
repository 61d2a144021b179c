// The program's 32 x 32 window icon: a white die showing five, drawn in code.
#pragma once

struct SDL_Window;

void SetWindowIcon(SDL_Window* window);
