// The program's window icon on SDL, drawn from the shared icon pixels.
#pragma once

struct SDL_Window;

void SetWindowIcon(SDL_Window* window);
