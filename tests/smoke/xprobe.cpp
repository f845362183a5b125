// Looks at the game's window on an X display: waits (bounded) until a viewable top-level
// window of the given title and size shows only the expected colour, or with "picture" more
// than one colour, then asks it to close as a window manager would (WM_DELETE_WINDOW), unless
// told to keep it open.
//   pellora_xprobe TITLE 0xRRGGBB|picture WIDTH HEIGHT TIMEOUT_MS [keep]
// Exit 0 when seen (and the close request was sent), 1 otherwise. PELLORA_PROBE_POLL_MS sets
// how often it looks (50 ms unless set), for timing how soon the window shows something.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // a window may vanish while we look

bool HasTitle(Display* d, Window w, const char* title) {
    char* name = nullptr;
    bool match = XFetchName(d, w, &name) && name && std::strcmp(name, title) == 0;
    if (name) XFree(name);
    return match;
}

Window FindWindow(Display* d, Window under, const char* title) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = HasTitle(d, children[i], title) ? children[i] : FindWindow(d, children[i], title);
    if (children) XFree(children);
    return found;
}

struct Look {
    bool viewable = false;
    int width = 0, height = 0;
    long wrong = -1;  // pixels of another colour
    unsigned long sample = 0;
    bool mixed = false;  // more than one colour
};

Look LookAt(Display* d, Window w, unsigned long colour) {
    Look look;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return look;
    look.viewable = a.map_state == IsViewable;
    look.width = a.width;
    look.height = a.height;
    if (!look.viewable) return look;
    XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return look;
    look.wrong = 0;
    look.sample = XGetPixel(image, a.width / 2, a.height / 2) & 0xFFFFFF;
    const unsigned long first = XGetPixel(image, 0, 0) & 0xFFFFFF;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
            if (pixel != colour) ++look.wrong;
            if (pixel != first) look.mixed = true;
        }
    XDestroyImage(image);
    return look;
}

void RequestClose(Display* d, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && !(argc == 7 && std::strcmp(argv[6], "keep") == 0)) {
        std::fprintf(stderr, "usage: %s TITLE 0xRRGGBB|picture WIDTH HEIGHT TIMEOUT_MS [keep]\n", argv[0]);
        return 1;
    }
    const char* title = argv[1];
    const bool picture = std::strcmp(argv[2], "picture") == 0;
    const bool keep = argc == 7;
    unsigned long colour = picture ? 0 : std::strtoul(argv[2], nullptr, 16);
    int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[5]));
    const char* poll = std::getenv("PELLORA_PROBE_POLL_MS");
    const auto pause = std::chrono::milliseconds(poll ? std::atoi(poll) : 50);
    XSetErrorHandler(IgnoreErrors);
    Display* d = nullptr;
    Look last;
    Window w = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!d) d = XOpenDisplay(nullptr);
        if (d && (w = FindWindow(d, DefaultRootWindow(d), title))) {
            last = LookAt(d, w, colour);
            const bool shows = picture ? last.mixed : last.wrong == 0;
            if (shows && last.width == width && last.height == height) {
                if (picture)
                    std::printf("window %lx %dx%d shows a picture\n", w, last.width, last.height);
                else
                    std::printf("window %lx %dx%d shows 0x%06lx\n", w, last.width, last.height, colour);
                if (!keep)
                    RequestClose(d, w);
                XCloseDisplay(d);
                return 0;
            }
        }
        std::this_thread::sleep_for(pause);
    }
    std::fprintf(stderr, "no window \"%s\" %dx%d showing %s: found=%s viewable=%d size=%dx%d "
                 "wrong=%ld mixed=%d centre=0x%06lx\n", title, width, height, argv[2], w ? "yes" : "no",
                 last.viewable, last.width, last.height, last.wrong, last.mixed, last.sample);
    if (d) XCloseDisplay(d);
    return 1;
}
