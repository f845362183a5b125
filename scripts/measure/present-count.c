// Counts the game's screen updates and audio pulls for the Xvfb measurement: loaded with
// LD_PRELOAD, it passes every SDL present and window-surface update on, every put of the
// window's shared pixels (the puts of one update, sent together, count once) and every call of
// an audio device's callback, and keeps their counts in the file named by PELLORA_PRESENT_COUNT
// (two 64-bit counters, updates then pulls, read while the program runs). With
// PELLORA_FRAME_LOG it also writes a line for every update ("u" and the monotonic clock in
// microseconds), every open and close of an audio device ("o" as an open begins, "O" once it
// has opened, "c" as a close begins, and the same) and every pull that carried sound, a sample
// that is not silence ("s" and the same), to that file.
// A third counter is a request: once a script sets its first byte (arm_raise in common.sh), the
// main thread's next return from a poll that may sleep, where its tick begins, raises SIGTERM
// and logs "t" and the real-time clock in microseconds (for a script to set against the
// process's end), then "m" and the monotonic one (against the updates after it). No signal
// arms it: one would cut the program's sleep short and have it look at once.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

static volatile uint64_t* counters;

static void CountAt(int which)
{
    if (!counters) {
        const char* path = getenv("PELLORA_PRESENT_COUNT");
        int fd = path ? open(path, O_RDWR | O_CREAT, 0644) : -1;
        if (fd < 0 || ftruncate(fd, 3 * sizeof(uint64_t)) != 0)
            return;
        void* map = mmap(NULL, 3 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (map == MAP_FAILED)
            return;
        counters = map;
    }
    __atomic_add_fetch(&counters[which], 1, __ATOMIC_RELAXED);
}

static int64_t NowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static int64_t lastCountMs = -1000;

// Lines of one write each, so that the threads' lines never mix.
static void LogAt(char what, clockid_t clock)
{
    static int fd = -2;
    if (fd == -2) {
        const char* path = getenv("PELLORA_FRAME_LOG");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    }
    if (fd < 0)
        return;
    struct timespec now;
    clock_gettime(clock, &now);
    char line[48];
    int n = snprintf(line, sizeof line, "%c %lld\n", what,
                     (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000);
    if (write(fd, line, (size_t)n) != n)
        fd = -1;
}

static void Log(char what)
{
    LogAt(what, CLOCK_MONOTONIC);
}

static void Count(void)
{
    CountAt(0);
    Log('u');
    lastCountMs = NowMs();
}

#define PASS_ON(name, params, args)                                                                \
    int name params                                                                                \
    {                                                                                              \
        static int(*next) params;                                                                  \
        if (!next)                                                                                 \
            *(void**)&next = dlsym(RTLD_NEXT, #name);                                              \
        Count();                                                                                   \
        return next args;                                                                          \
    }

PASS_ON(SDL_UpdateWindowSurface, (void* w), (w))
PASS_ON(SDL_UpdateWindowSurfaceRects, (void* w, const void* r, int n), (w, r, n))

void SDL_RenderPresent(void* renderer)
{
    static void (*next)(void*);
    if (!next)
        *(void**)&next = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    Count();
    next(renderer);
}

// An update of the shared pixels is a put for each area, sent one right after the other; SDL's
// own window surface puts its pixels the same way inside an update already counted.
int XShmPutImage(void* display, unsigned long drawable, void* gc, void* image, int srcX, int srcY,
                 int dstX, int dstY, unsigned width, unsigned height, int sendEvent)
{
    static int (*next)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned,
                       int);
    if (!next)
        *(void**)&next = dlsym(RTLD_NEXT, "XShmPutImage");
    const int64_t ms = NowMs();
    if (ms - lastCountMs > 2)
        Count();
    lastCountMs = ms;
    return next(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height, sendEvent);
}

// The device's own callback runs behind one that counts it.
typedef void (*AudioCallback)(void* userdata, uint8_t* stream, int length);
typedef struct {
    int freq;
    uint16_t format;
    uint8_t channels, silence;
    uint16_t samples, padding;
    uint32_t size;
    AudioCallback callback;
    void* userdata;
} AudioSpec;  // SDL_AudioSpec's layout

static AudioCallback appCallback;

static void CountingCallback(void* userdata, uint8_t* stream, int length)
{
    CountAt(1);
    appCallback(userdata, stream, length);
    for (int i = 0; i < length; ++i) {
        if (stream[i] != 0) {
            Log('s');
            break;
        }
    }
}

uint32_t SDL_OpenAudioDevice(const char* device, int capture, const AudioSpec* desired,
                             AudioSpec* obtained, int changes)
{
    static uint32_t (*next)(const char*, int, const AudioSpec*, AudioSpec*, int);
    if (!next)
        *(void**)&next = dlsym(RTLD_NEXT, "SDL_OpenAudioDevice");
    Log('o');
    AudioSpec spec = *desired;
    if (spec.callback) {
        appCallback = spec.callback;
        spec.callback = CountingCallback;
    }
    const uint32_t opened = next(device, capture, &spec, obtained, changes);
    if (opened != 0)
        Log('O');
    return opened;
}

void SDL_CloseAudioDevice(uint32_t device)
{
    static void (*next)(uint32_t);
    if (!next)
        *(void**)&next = dlsym(RTLD_NEXT, "SDL_CloseAudioDevice");
    Log('c');
    next(device);
}

int poll(struct pollfd* fds, nfds_t count, int timeoutMs)
{
    static int (*next)(struct pollfd*, nfds_t, int);
    if (!next)
        *(void**)&next = dlsym(RTLD_NEXT, "poll");
    const int ready = next(fds, count, timeoutMs);
    volatile uint8_t* request = counters ? (volatile uint8_t*)&counters[2] : NULL;
    if (request && *request && timeoutMs != 0 && gettid() == getpid()) {
        *request = 0;
        LogAt('t', CLOCK_REALTIME);
        Log('m');
        raise(SIGTERM);
    }
    return ready;
}
