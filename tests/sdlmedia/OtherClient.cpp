// Input from another client of the display, kept apart from the tests: Xlib's macros clash
// with GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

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
