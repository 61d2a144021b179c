/*
 * Fills a square of IconPixel values and sets it as an SDL window's icon.
 */
#include "platform/sdl/window_icon.h"

#include "platform/icon_pixels.h"

#include <SDL.h>

#include <cstdint>

void SetWindowIcon(SDL_Window* window)
{
    static uint32_t pixels[iconSide * iconSide];
    for (int y = 0; y < iconSide; ++y)
        for (int x = 0; x < iconSide; ++x)
            pixels[y * iconSide + x] = IconPixel(x, y);
    // Each row is iconSide*4 bytes, and the masks read each pixel as alpha, red, green and blue,
    // from the top byte down.
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(pixels, iconSide, iconSide, 32, iconSide * 4,
                                                 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    if (icon == nullptr)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
