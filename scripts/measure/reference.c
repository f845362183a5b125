// The yardstick for the Xvfb figures: an 800 x 600 window whose every pixel is written anew
// and sent through SDL's window surface every 30 ms, the cheapest whole redraw SDL offers.
// Runs until it is closed or killed.
#include <SDL.h>
#include <stdint.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    // As the game does: the surface in plain memory, not a 3D driver's texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600, 0);
    if (!window) return 1;
    Uint32 next = SDL_GetTicks();
    for (uint32_t frame = 0;; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface) {
            SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, frame & 0xFF, 0x40, 0x80));
            SDL_UpdateWindowSurface(window);
        }
        next += 30;
        Uint32 now = SDL_GetTicks();
        if ((int32_t)(next - now) > 0) SDL_Delay(next - now);
        else next = now;
    }
}
