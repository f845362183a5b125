// Input from another client of the display, kept apart from the tests: Xlib's macros clash
// with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <unistd.h>

// The colour (0xRRGGBB) the screen shows at (x, y), as another client reads it; -1 when it
// cannot be read.
long ScreenPixelFromAnotherClient(int x, int y)
{
    ::Display* other = XOpenDisplay(nullptr);
    if (!other)
        return -1;
    XImage* image = XGetImage(other, DefaultRootWindow(other), x, y, 1, 1, AllPlanes, ZPixmap);
    long colour = image ? static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF) : -1;
    if (image)
        XDestroyImage(image);
    XCloseDisplay(other);
    return colour;
}

namespace {

// Does `act` on a connection of its own, then waits until the server has handled it; what
// `act` returned, false without a display.
template <class Act>
bool AsAnotherClient(Act act)
{
    ::Display* other = XOpenDisplay(nullptr);
    if (!other)
        return false;
    const bool done = act(other);
    XSync(other, False);
    XCloseDisplay(other);
    return done;
}

}  // namespace

// Moves the pointer to (x, y) on the screen, as a user would, and waits until the server has it.
bool MovePointerFromAnotherClient(int x, int y)
{
    return AsAnotherClient(
        [&](::Display* other) { return XTestFakeMotionEvent(other, -1, x, y, 0) != 0; });
}

// Waits up to timeoutMs for bytes from the server on the connection behind the window, without
// reading them: whether they came.
bool ServerHasWrittenTo(SDL_Window* window, int timeoutMs)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    pollfd connection{ConnectionNumber(info.info.x11.display), POLLIN, 0};
    return poll(&connection, 1, timeoutMs) == 1;
}

// Presses and releases the keys (X keysym names) in turn, the first pressed first and released
// last, as a user holds a modifier around a key; waits until the server has them.
bool TypeFromAnotherClient(const char* const* keysyms, int count)
{
    return AsAnotherClient([&](::Display* other) {
        bool sent = true;
        for (int i = 0; i < count && sent; ++i) {
            const KeyCode code = XKeysymToKeycode(other, XStringToKeysym(keysyms[i]));
            sent = code != 0 && XTestFakeKeyEvent(other, code, True, 0);
        }
        for (int i = count - 1; i >= 0; --i) {
            const KeyCode code = XKeysymToKeycode(other, XStringToKeysym(keysyms[i]));
            if (code != 0)
                XTestFakeKeyEvent(other, code, False, 0);
        }
        return sent;
    });
}

// A left click at (x, y) on the screen, as a user makes it.
bool ClickFromAnotherClient(int x, int y)
{
    return AsAnotherClient([&](::Display* other) {
        XTestFakeMotionEvent(other, -1, x, y, 0);
        XSync(other, False);
        usleep(50000);
        XTestFakeButtonEvent(other, 1, True, 0);
        XSync(other, False);
        usleep(50000);
        XTestFakeButtonEvent(other, 1, False, 0);
        return true;
    });
}
