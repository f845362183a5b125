// The clock, the keyboard state, the pointer and the desktop services on SDL.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Keys.h"
#include "platform/Shell.h"
#include "platform/fonts/FreeTypeFont.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlWayland.h"
#include "platform/sdl/SdlX11.h"
#include "platform/sdl/SdlXQueue.h"

namespace platform {
namespace {

bool videoReady = false;
int cursorCount = 0;
DisplayLostHandler displayLostHandler = nullptr;
volatile sig_atomic_t terminateExitCode = 0;

// Once the display is lost nothing may use its connection again, a message box neither.
bool displayLost = false;

// Runs at most once: a second break, from inside the handler, ends the program straight away.
[[noreturn]] void DisplayLost()
{
    if (!displayLost) {
        displayLost = true;
        std::fprintf(stderr, "pellora: the connection to the display is lost\n");
        if (displayLostHandler)
            displayLostHandler();
    }
    std::fflush(nullptr);
    _exit(kDisplayLostExitCode);
}

void EndAtOnce(int)
{
    _exit(terminateExitCode);
}

volatile sig_atomic_t terminateRequested = 0;

pid_t endingProgram = 0;

// In every child forked once the program is on its way out: SDL shows its own message box in
// one (X11) or runs a helper program in one (Wayland). The child goes when the program does, so
// that no box outlives a program a terminate request ended.
void EndWithTheProgram()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != endingProgram)
        _exit(0);
}

void QuitVideo()
{
    if (!videoReady)
        return;
    videoReady = false;
    // The display's connection closes with SDL's video: a later one is watched afresh.
    sdl::ForgetXQueue();
    sdl::UnwatchTerminateRequests();
    sdl::wayland::Unwatch();
    // SDL_Quit would clear what the sound device's thread reads while it is still at work in SDL.
    if (sdl::AudioInUse())
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    else
        SDL_Quit();
}

}  // namespace

bool sdl::DrawWithRenderer()
{
    static const bool renderer = [] {
        const char* choice = std::getenv("PELLORA_DRAW");
        return choice && std::strcmp(choice, "renderer") == 0;
    }();
    return renderer;
}

void sdl::LoseDisplay()
{
    DisplayLost();
}

bool sdl::DesktopPlacesWindows()
{
    const char* driver = videoReady ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver && std::strcmp(driver, "wayland") == 0;
}

bool sdl::EnsureVideo()
{
    if (videoReady)
        return true;
    // The fonts load while the display opens; the intro's text needs both.
    freetype::BeginLoadingFonts();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Otherwise SDL backs the window surface with a 3D renderer of its own, which is what
    // the surface path is there to avoid. Only X11 has a surface without one: elsewhere
    // (Wayland) the hint would leave the window with no picture at all.
    const bool plainSurface = !DrawWithRenderer();
    if (plainSurface)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL would only note a terminate request for its next pump, which a quiet loop makes
    // seldom: the backend's wait watches for it itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "pellora: no display: %s\n", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (plainSurface && driver && std::strcmp(driver, "x11") != 0) {
        // SDL settles how it makes window surfaces as the display opens; the same desktop
        // is chosen again.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "pellora: no display: %s\n", SDL_GetError());
            return false;
        }
        driver = SDL_GetCurrentVideoDriver();
    }
    // Without a desktop SDL falls back to drawing nowhere; a game nobody can see or close
    // must not start unless that was asked for.
    bool invisible =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "pellora: no display\n");
        SDL_Quit();
        return false;
    }
    videoReady = true;
    sdl::WatchTerminateRequests();
    if (driver && std::strcmp(driver, "x11") == 0)
        sdl::WatchX11Connections(DisplayLost);
    SDL_StartTextInput();
    // Also on exit() after a fatal message: the desktop gets its display back.
    static bool registered = false;
    if (!registered)
        std::atexit(Shutdown);
    registered = true;
    return true;
}

bool sdl::VideoReady()
{
    return videoReady;
}

std::vector<uint32_t> sdl::DecodeUtf8(const char* text)
{
    std::vector<uint32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (p && *p) {
        int extra = *p >= 0xF0 ? 3 : *p >= 0xE0 ? 2 : *p >= 0xC0 ? 1 : 0;
        uint32_t cp = extra ? *p & (0x3F >> extra) : *p;
        ++p;
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p)
            cp = (cp << 6) | (*p & 0x3F);
        out.push_back(extra ? '?' : cp);
    }
    return out;
}

std::string sdl::ToSingleBytes(const char* utf8)
{
    std::string out;
    for (uint32_t cp : DecodeUtf8(utf8))
        out.push_back(static_cast<char>(cp < 256 ? cp : '?'));
    return out;
}

uint32_t TimeMs()
{
    return SDL_GetTicks();
}

// The clock is always as fine as a millisecond here; there is no resolution to raise.
bool GetTimerCaps(uint32_t* minPeriod, uint32_t* maxPeriod)
{
    *minPeriod = 1;
    *maxPeriod = 1000000;
    return true;
}
bool BeginTimerPeriod(uint32_t)
{
    return true;
}
void EndTimerPeriod(uint32_t) {}

bool IsKeyDown(int vk)
{
    SDL_Keymod mod = SDL_GetModState();
    switch (vk) {
    case VK_SHIFT:
        return mod & KMOD_SHIFT;
    case VK_CONTROL:
        return mod & KMOD_CTRL;
    case VK_MENU:
        return mod & KMOD_ALT;
    case VK_LBUTTON:
        return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK;
    case VK_RBUTTON:
        return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK;
    default:
        break;
    }
    SDL_Keycode key = sdl::KeycodeFor(vk);
    if (key == SDLK_UNKNOWN)
        return false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
    return scancode < count && state[scancode];
}

bool GetCursorPos(Window w, int* x, int* y)
{
    return IsWindowAlive(w) && sdl::ClientCursorPos(*w, x, y);
}

int ShowCursor(bool show)
{
    cursorCount += show ? 1 : -1;
    if (videoReady)
        SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}

bool GetClipboardText(Window, std::string* text)
{
    if (!sdl::EnsureVideo() || !SDL_HasClipboardText())
        return false;
    char* utf8 = SDL_GetClipboardText();
    if (!utf8)
        return false;
    *text = sdl::ToSingleBytes(utf8);
    SDL_free(utf8);
    return true;
}

namespace {
// A box nobody can see: its words go to stderr.
void PrintMessage(const char* caption, const char* body)
{
    const bool captioned = caption && *caption;
    std::fprintf(stderr, "%s%s%s\n", captioned ? caption : "", captioned ? ": " : "", body);
}
}  // namespace

int MessageBox(Window owner, const char* text, const char* caption, uint32_t flags)
{
    uint32_t kind = (flags & 0xF0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                    : (flags & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                       : SDL_MESSAGEBOX_INFORMATION;
    const char* body = text ? text : "";
    if (displayLost) {
        PrintMessage(caption, body);
        return IDOK;
    }
    // In the window the box is seen and answered whatever the desktop does with its windows.
    if (core::CanHoldBox(owner) && sdl::NativeWindow(owner))
        return core::RunWindowBox(owner, body, caption);
    // No window on screen (before the window shows, after it is gone): the desktop's own box,
    // belonging to no window, since a window not on screen would take it out of sight with it.
    core::ShowPending();  // the box waits for the user: what was drawn before it shows first
    if (SDL_ShowSimpleMessageBox(kind, caption ? caption : "", body, nullptr) != 0)
        PrintMessage(caption, body);
    return IDOK;
}

namespace {

// Openers still running when we stopped waiting for them, reaped at the next call.
std::vector<pid_t> runningOpeners;

void ReapOpeners()
{
    std::erase_if(runningOpeners, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// An opener that finds no browser ends within this; one that found one may wait for the
// browser to end, so after this long it counts as started.
constexpr uint32_t kOpenerWaitMs = 1500;
constexpr uint32_t kOpenerPollMs = 10;

}  // namespace

// The desktop's opener (xdg-open) gets the address as its one argument, so no shell sees it.
// Its exit code says whether a browser took the address.
bool OpenAddress(const char* address)
{
    ReapOpeners();
    if (!address)
        return false;
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(address), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return false;
    for (uint32_t waited = 0; waited < kOpenerWaitMs; waited += kOpenerPollMs) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0)
            return true;
        SDL_Delay(kOpenerPollMs);
    }
    runningOpeners.push_back(pid);
    return true;
}

void backend::DesktopSize(int* width, int* height)
{
    SDL_DisplayMode mode;
    if (sdl::EnsureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
        return;
    }
    *width = 1024;
    *height = 768;
}

// Every desktop this runs on can show a window over the whole screen, so it reports a
// version that the full-screen switch accepts.
void GetSystemVersion(int* major, int* minor)
{
    *major = 10;
    *minor = 0;
}

void SetWindowIcon(Window w, const uint32_t* pixels, int width, int height)
{
    SDL_Window* native = sdl::NativeWindow(w);
    if (!native || !pixels || width < 1 || height < 1)
        return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    SDL_SetWindowIcon(native, icon);
    SDL_FreeSurface(icon);
}

void SetDisplayLostHandler(DisplayLostHandler handler)
{
    displayLostHandler = handler;
}

// The message box runs a loop of its own that never looks at SDL's quit request, so the
// signal has to end the program itself.
void EndOnTerminateRequest(int exitCode)
{
    terminateExitCode = exitCode;
    if (endingProgram == 0) {
        endingProgram = getpid();
        pthread_atfork(nullptr, nullptr, EndWithTheProgram);
    }
    struct sigaction action {};
    action.sa_handler = EndAtOnce;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void NoteTerminateRequest()
{
    terminateRequested = 1;
}

bool TerminateRequested()
{
    return terminateRequested != 0;
}

void Shutdown()
{
    core::ReleaseAllDisplays();
    core::ResetAll();
    QuitVideo();
}

}  // namespace platform
