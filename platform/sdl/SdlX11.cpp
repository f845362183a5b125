// Kept apart: Xlib's names and macros reach no other file of the backend.
#include "platform/sdl/SdlX11.h"
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <vector>
// The display's request buffer, which Xlib's public calls say nothing of; last, for its macros.
#include <X11/Xlibint.h>

namespace platform::sdl::x11 {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool OnX11(SDL_Window* window, ::Display** display, ::Window* xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return *display && *xwindow;
}
#endif

bool errorSeen = false;

int NoteError(::Display*, XErrorEvent*)
{
    errorSeen = true;
    return 0;
}

// Runs the requests of `call` and waits for the server's answer to them; false when it answered
// any with an error, which Xlib reports only as an error event, and which its default handler
// would end the program on.
template <class Call>
bool WithoutError(::Display* display, Call call)
{
    XSync(display, False);
    errorSeen = false;
    auto* previous = XSetErrorHandler(NoteError);
    const bool made = call();
    XSync(display, False);
    XSetErrorHandler(previous);
    return made && !errorSeen;
}

}  // namespace

namespace {
// The pointer's place in the window and on the screen.
bool QueryPointer(SDL_Window* window, int* x, int* y, int* screenX, int* screenY)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = nullptr;
    ::Window xwindow = 0, root = 0, child = 0;
    unsigned mask = 0;
    return OnX11(window, &display, &xwindow) &&
           XQueryPointer(display, xwindow, &root, &child, screenX, screenY, x, y, &mask);
#else
    (void)window, (void)x, (void)y, (void)screenX, (void)screenY;
    return false;
#endif
}
}  // namespace

bool PointerInWindow(SDL_Window* window, int* x, int* y)
{
    int screenX = 0, screenY = 0;
    return QueryPointer(window, x, y, &screenX, &screenY);
}

bool PointerOnScreen(SDL_Window* window, int* x, int* y)
{
    int windowX = 0, windowY = 0;
    return QueryPointer(window, &windowX, &windowY, x, y);
}

bool WindowSize(SDL_Window* window, int* width, int* height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    XWindowAttributes attributes;
    if (!OnX11(window, &display, &xwindow) || !XGetWindowAttributes(display, xwindow, &attributes))
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
#else
    (void)window, (void)width, (void)height;
    return false;
#endif
}

bool AskPlace(SDL_Window* window, int x, int y, int width, int height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!OnX11(window, &display, &xwindow))
        return false;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return false;
    long supplied = 0;
    XGetWMNormalHints(display, xwindow, hints, &supplied);
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    hints->flags |= PMinSize | PMaxSize;
    XSetWMNormalHints(display, xwindow, hints);
    XFree(hints);
    XMoveResizeWindow(display, xwindow, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XFlush(display);
    return true;
#else
    (void)window, (void)x, (void)y, (void)width, (void)height;
    return false;
#endif
}

bool HoldServer(SDL_Window* window, bool hold)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!OnX11(window, &display, &xwindow))
        return false;
    if (hold) {
        XGrabServer(display);
    } else {
        XUngrabServer(display);
        XFlush(display);
    }
    return true;
#else
    (void)window, (void)hold;
    return false;
#endif
}

bool ShownFullScreen(SDL_Window* window, bool* on)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!OnX11(window, &display, &xwindow))
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read =
        XGetWindowProperty(display, xwindow, XInternAtom(display, "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success;
    const Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    *on = false;
    if (read && data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        *on = std::find(atoms, atoms + count, full) != atoms + count;
    }
    if (data)
        XFree(data);
    return read;
#else
    (void)window, (void)on;
    return false;
#endif
}

bool IsStateChange(const SDL_SysWMmsg* message)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!message || message->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& e = message->msg.x11.event;
    return e.type == PropertyNotify &&
           e.xproperty.atom == XInternAtom(e.xproperty.display, "_NET_WM_STATE", False);
#else
    (void)message;
    return false;
#endif
}

// X gives the keys to the window under the pointer while the focus lies on the screen as a
// whole (PointerRoot, or the root window itself, where it goes back to without a window
// manager once a focused window closes). SDL hears of that focus only as an event it drops,
// so it goes on thinking the window has none.
bool HasKeyboard(SDL_Window* window, bool* has)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!OnX11(window, &display, &xwindow))
        return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const ::Window screen = DefaultRootWindow(display);
    if (focus == xwindow) {
        *has = true;
        return true;
    }
    if (focus != PointerRoot && focus != screen) {
        *has = false;
        return true;
    }
    int x = 0, y = 0, width = 0, height = 0;
    *has = PointerInWindow(window, &x, &y) && WindowSize(window, &width, &height) && x >= 0 &&
           y >= 0 && x < width && y < height;
    return true;
#else
    (void)window, (void)has;
    return false;
#endif
}

// A window manager that follows the desktop's conventions names itself on the root window
// and lists what it carries out; a move started from the window's own press is one of them.
bool ManagerMovesWindows(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!OnX11(window, &display, &xwindow))
        return false;
    const ::Window screen = DefaultRootWindow(display);
    auto property = [&](::Window on, const char* name, Atom type, long length,
                        std::vector<unsigned long>* out) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // A manager that went away leaves the root window naming a check window that is gone:
        // the server answers its read with an error.
        const bool read = WithoutError(display, [&] {
            return XGetWindowProperty(display, on, XInternAtom(display, name, False), 0, length,
                                      False, type, &actual, &format, &count, &after,
                                      &data) == Success &&
                   data && format == 32;
        });
        if (read) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            out->assign(values, values + count);
        }
        if (data)
            XFree(data);
        return read && !out->empty();
    };
    // The check window names itself too, so a manager that has gone leaves no stale claim.
    std::vector<unsigned long> check, again, supported;
    if (!property(screen, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, &check) ||
        !property(check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, &again) ||
        again[0] != check[0] || !property(screen, "_NET_SUPPORTED", XA_ATOM, 4096, &supported))
        return false;
    const Atom move = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    return std::find(supported.begin(), supported.end(), move) != supported.end();
#else
    (void)window;
    return false;
#endif
}

bool RequestsUnsent(::Display* display)
{
    return display->bufptr != display->buffer;
}

void SendRequests(::Display* display)
{
    LockDisplay(display);
    _XSend(display, nullptr, 0);
    UnlockDisplay(display);
}

struct SharedPicture {
    ::Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
};

namespace {

// A server elsewhere cannot reach our memory and refuses the attach.
bool Attach(::Display* display, XShmSegmentInfo* segment)
{
    return WithoutError(display, [&] { return XShmAttach(display, segment) != 0; });
}

bool PlainPixels(const XImage* image, const Visual* visual)
{
    return image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
           visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
           visual->blue_mask == 0xFF && image->bytes_per_line % 4 == 0;
}

// What a picture made in part holds, let go of.
void Discard(SharedPicture* p)
{
    if (p->segment.shmaddr)
        shmdt(p->segment.shmaddr);
    if (p->image) {
        p->image->data = nullptr;  // not Xlib's to free
        XDestroyImage(p->image);
    }
    delete p;
}

// The image's memory, mapped here and attached by the server; false when either side cannot.
bool ShareMemory(SharedPicture* p, int height)
{
    // Only this user's processes may map the pixels.
    const int id = shmget(IPC_PRIVATE, static_cast<size_t>(p->image->bytes_per_line) * height,
                          IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* memory = shmat(id, nullptr, 0);
    const bool mapped = memory != reinterpret_cast<void*>(-1);
    if (mapped) {
        p->segment.shmid = id;
        p->segment.shmaddr = p->image->data = static_cast<char*>(memory);
        p->segment.readOnly = False;
    }
    const bool attached = mapped && Attach(p->display, &p->segment);
    // Gone from the system once both sides have let go, however the program ends.
    shmctl(id, IPC_RMID, nullptr);
    return attached;
}

}  // namespace

SharedPicture* SharePixels(SDL_Window* window, int width, int height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* p = new SharedPicture;
    XWindowAttributes attributes;
    const bool made = width > 0 && height > 0 && OnX11(window, &p->display, &p->window) &&
                      XShmQueryExtension(p->display) &&
                      XGetWindowAttributes(p->display, p->window, &attributes) &&
                      (p->image = XShmCreateImage(p->display, attributes.visual, attributes.depth,
                                                  ZPixmap, nullptr, &p->segment, width, height)) &&
                      PlainPixels(p->image, attributes.visual) && ShareMemory(p, height);
    if (!made) {
        Discard(p);
        return nullptr;
    }
    XGCValues values;
    values.graphics_exposures = False;
    p->gc = XCreateGC(p->display, p->window, GCGraphicsExposures, &values);
    return p;
#else
    (void)window, (void)width, (void)height;
    return nullptr;
#endif
}

uint32_t* PixelsOf(SharedPicture* picture)
{
    return reinterpret_cast<uint32_t*>(picture->image->data);
}

int PitchOf(const SharedPicture* picture)
{
    return picture->image->bytes_per_line / 4;
}

void Put(SharedPicture* picture, const SDL_Rect* areas, int count)
{
    const int width = picture->image->width, height = picture->image->height;
    bool sent = false;
    for (int i = 0; i < count; ++i) {
        // Xlibint.h has min and max macros of its own.
        const int left = (std::max)(areas[i].x, 0), top = (std::max)(areas[i].y, 0);
        const int right = (std::min)(areas[i].x + areas[i].w, width);
        const int bottom = (std::min)(areas[i].y + areas[i].h, height);
        if (right <= left || bottom <= top)
            continue;
        XShmPutImage(picture->display, picture->window, picture->gc, picture->image, left, top,
                     left, top, static_cast<unsigned>(right - left),
                     static_cast<unsigned>(bottom - top), False);
        sent = true;
    }
    if (sent)
        SendRequests(picture->display);
}

void Free(SharedPicture* picture)
{
    if (!picture)
        return;
    XShmDetach(picture->display, &picture->segment);
    XFreeGC(picture->display, picture->gc);
    // The server may still be reading the pixels of the last put.
    XSync(picture->display, False);
    Discard(picture);
}

}  // namespace platform::sdl::x11

namespace platform::sdl {
namespace {

void (*onLost)() = nullptr;

// Xlib's own handler ends the program with exit(), whose exit handlers would use the broken
// connection again and wait for it for ever.
int ConnectionBroken(::Display*)
{
    onLost();
    return 0;  // not reached
}

}  // namespace

void WatchX11Connections(void (*lost)())
{
    onLost = lost;
    XSetIOErrorHandler(ConnectionBroken);
}

}  // namespace platform::sdl
