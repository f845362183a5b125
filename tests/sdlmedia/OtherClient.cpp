// Input from another client of the display, kept apart from the tests: Xlib's macros clash
// with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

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
