// The yardsticks for the Xvfb figures, each running until it is closed or killed:
//   reference          an 800 x 600 window whose every pixel is written anew and sent through
//                      SDL's window surface every 30 ms, the cheapest whole redraw SDL offers;
//   reference idle MB  no window: as much memory in all as MB megabytes, written once, then
//                      a sleep of 30 ms at a time, what waking as often as the game costs a
//                      program of its size.
#include <SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char* volatile held;  // kept where the compiler must leave it

static long ResidentBytes(void)
{
    long pages = 0, resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    fclose(statm);
    return resident * sysconf(_SC_PAGESIZE);
}

static int Idle(long megabytes)
{
    // Written, so that every page is the program's own, as the game's pictures are.
    const long more = (megabytes << 20) - ResidentBytes();
    if (more > 0) {
        char* memory = malloc((size_t)more);
        if (!memory)
            return 1;
        memset(memory, 1, (size_t)more);
        held = memory;
    }
    for (;;)
        SDL_Delay(30);
}

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "idle") == 0)
        return Idle(atol(argv[2]));
    // As the game does: the surface in plain memory, not a 3D driver's texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window =
        SDL_CreateWindow("Reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600, 0);
    if (!window)
        return 1;
    Uint32 next = SDL_GetTicks();
    for (uint32_t frame = 0;; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT)
                return 0;
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface) {
            SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, frame & 0xFF, 0x40, 0x80));
            SDL_UpdateWindowSurface(window);
        }
        next += 30;
        Uint32 now = SDL_GetTicks();
        if ((int32_t)(next - now) > 0)
            SDL_Delay(next - now);
        else
            next = now;
    }
}
