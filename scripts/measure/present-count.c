// Counts the game's screen updates for the Xvfb measurement: loaded with LD_PRELOAD, it
// passes every SDL present and window-surface update on and keeps their count in the file
// named by PELLORA_PRESENT_COUNT (one 64-bit counter, read while the game runs).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* counter;

static void Count(void) {
    if (!counter) {
        const char* path = getenv("PELLORA_PRESENT_COUNT");
        int fd = path ? open(path, O_RDWR | O_CREAT, 0644) : -1;
        if (fd < 0 || ftruncate(fd, sizeof(uint64_t)) != 0) return;
        void* map = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (map == MAP_FAILED) return;
        counter = map;
    }
    ++*counter;
}

#define PASS_ON(name, params, args)                                 \
    int name params {                                               \
        static int (*next) params;                                  \
        if (!next) *(void**)&next = dlsym(RTLD_NEXT, #name);       \
        Count();                                                    \
        return next args;                                           \
    }

PASS_ON(SDL_UpdateWindowSurface, (void* w), (w))
PASS_ON(SDL_UpdateWindowSurfaceRects, (void* w, const void* r, int n), (w, r, n))

void SDL_RenderPresent(void* renderer) {
    static void (*next)(void*);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    Count();
    next(renderer);
}
