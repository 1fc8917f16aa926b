// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of tools/measure.sh: the least a program of ours does to put
// a window of the game's size on the screen. It opens SDL's video with the
// game's hints, shows a 675 x 600 window filled with the board's green,
// says when that frame is on the screen (KOVANI_REPORT_SCREEN) and sleeps
// until the window is closed.

#include "platform/sdl/ScreenReport.h"

#include <SDL.h>

#include <cstring>

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return 1;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver != nullptr && std::strcmp(driver, "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_Window* window = SDL_CreateWindow("Kovani yardstick", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 675,
                                          600, SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        SDL_Quit();
        return 1;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface != nullptr) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 128, 0));
        SDL_UpdateWindowSurface(window);
        platform::sdl::reportScreenUpdate();
    }
    platform::sdl::reportFirstIdle();
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0) {
        if (event.type == SDL_QUIT
            || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            break;
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
