// Input from another client of the display, kept apart from the tests: Xlib's macros clash
// with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <SDL_syswm.h>
#include <poll.h>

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

// Moves the pointer to (x, y) on the screen, as a user would, and waits until the server has it.
bool MovePointerFromAnotherClient(int x, int y)
{
    ::Display* other = XOpenDisplay(nullptr);
    if (!other)
        return false;
    const bool sent = XTestFakeMotionEvent(other, -1, x, y, 0);
    XSync(other, False);
    XCloseDisplay(other);
    return sent;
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
