// A window manager in name only, from another client of the display: it announces itself on
// the root window as one that carries out moves started from a window's own press, and hears
// the move requests a window sends it. Also the pictures the program puts into its window,
// seen through a wrapper of the call's own name, which the backend's call resolves to before
// the library's. Kept apart from the tests: Xlib's macros clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {
thread_local bool recording = false;
thread_local std::vector<std::pair<unsigned, unsigned>> keptPuts;  // width, height of each
}  // namespace

extern "C" Bool XShmPutImage(::Display* display, Drawable d, GC gc, XImage* image, int srcX,
                             int srcY, int dstX, int dstY, unsigned width, unsigned height,
                             Bool sendEvent)
{
    using Put =
        Bool(::Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned, Bool);
    static auto* next = reinterpret_cast<Put*>(dlsym(RTLD_NEXT, "XShmPutImage"));
    if (recording)
        keptPuts.emplace_back(width, height);
    return next(display, d, gc, image, srcX, srcY, dstX, dstY, width, height, sendEvent);
}

// From now on this thread's puts are kept, until the next call.
void RecordPuts()
{
    keptPuts.clear();
    recording = true;
}

// The size of every put since RecordPuts, which stops keeping them.
std::vector<std::pair<unsigned, unsigned>> RecordedPuts()
{
    recording = false;
    return keptPuts;
}

namespace {
::Display* manager = nullptr;
::Window check = 0;

Atom AtomOf(const char* name)
{
    return XInternAtom(manager, name, False);
}
}  // namespace

// False, announcing nothing, where a real window manager runs already.
bool AnnounceWindowManager()
{
    manager = XOpenDisplay(nullptr);
    if (!manager)
        return false;
    const ::Window root = DefaultRootWindow(manager);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(manager, root, AtomOf("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW,
                       &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    if (count > 0) {
        XCloseDisplay(manager);
        manager = nullptr;
        return false;
    }
    check = XCreateSimpleWindow(manager, root, -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(manager, check, AtomOf("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(manager, root, AtomOf("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    Atom supported[] = {AtomOf("_NET_WM_STATE"), AtomOf("_NET_WM_MOVERESIZE")};
    XChangeProperty(manager, root, AtomOf("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(supported), 2);
    // Requests to the manager are sent to the root window for these.
    XSelectInput(manager, root, SubstructureNotifyMask);
    XSync(manager, False);
    return true;
}

// A manager that ended without tidying up: the root window still names its check window, which
// is gone.
void AbandonWindowManager()
{
    if (!manager || !check)
        return;
    XDestroyWindow(manager, check);
    check = 0;
    XSync(manager, False);
}

void WithdrawWindowManager()
{
    if (!manager)
        return;
    const ::Window root = DefaultRootWindow(manager);
    XDeleteProperty(manager, root, AtomOf("_NET_SUPPORTING_WM_CHECK"));
    XDeleteProperty(manager, root, AtomOf("_NET_SUPPORTED"));
    if (check)
        XDestroyWindow(manager, check);
    check = 0;
    XCloseDisplay(manager);
    manager = nullptr;
}

// The move requests heard within waitMs, the last one's point on the screen in x, y.
int MoveRequestsHeard(int waitMs, int* x, int* y)
{
    int heard = 0;
    const Atom moveResize = AtomOf("_NET_WM_MOVERESIZE");
    constexpr long kMove = 8;
    for (int waited = 0; waited <= waitMs; waited += 10) {
        while (XPending(manager)) {
            XEvent e;
            XNextEvent(manager, &e);
            if (e.type == ClientMessage && e.xclient.message_type == moveResize &&
                e.xclient.data.l[2] == kMove) {
                ++heard;
                *x = static_cast<int>(e.xclient.data.l[0]);
                *y = static_cast<int>(e.xclient.data.l[1]);
            }
        }
        usleep(10000);
    }
    return heard;
}
