// Looks at the game's window on an X display: waits (bounded) until a viewable top-level
// window of the given title and size shows only the expected colour, or with "picture" more
// than one colour, then asks it to close as a window manager would (WM_DELETE_WINDOW), unless
// told to keep it open.
//   pellora_xprobe TITLE 0xRRGGBB|picture WIDTH HEIGHT TIMEOUT_MS [keep]
// Exit 0 when seen (and the close request was sent), 1 otherwise.
//   pellora_xprobe TITLE follow X1 X2 Y LEFT RIGHT TOP BOTTOM TIMEOUT_MS
// moves the pointer (XTest motion, no button) over the window to (X1, Y), then (X2, Y), and
// each time waits (bounded) until the widest bright thing in the area LEFT..RIGHT x TOP..BOTTOM
// has its centre within 12 pixels of the pointer's x. Exit 0 when it followed both times.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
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

struct Area {
    int left, right, top, bottom;
};

// The centre of the widest run of columns that hold a few bright pixels: the gun, where the
// falling things are narrower and the field is dark. -1 when there is none.
int WidestBrightCentre(Display* d, Window w, const Area& a) {
    XImage* image = XGetImage(d, w, a.left, a.top, a.right - a.left, a.bottom - a.top, AllPlanes, ZPixmap);
    if (!image) return -1;
    constexpr int kBright = 200, kPixelsInColumn = 4, kNarrowest = 20;
    int best = -1, bestWidth = 0, run = 0;
    for (int x = 0; x <= a.right - a.left; ++x) {
        int bright = 0;
        for (int y = 0; x < a.right - a.left && y < a.bottom - a.top; ++y) {
            unsigned long p = XGetPixel(image, x, y);
            bright += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > kBright;
        }
        if (bright >= kPixelsInColumn) {
            ++run;
            continue;
        }
        if (run >= kNarrowest && run > bestWidth) {
            bestWidth = run;
            best = a.left + x - (run + 1) / 2;
        }
        run = 0;
    }
    XDestroyImage(image);
    return best;
}

// Moves the pointer to (x, y) in the window and waits until the gun stands under it; the
// time that took, or -1 when it never did.
int FollowTo(Display* d, Window w, int x, int y, const Area& area, int timeoutMs, int* seen) {
    Window child;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
    XFlush(d);
    auto start = std::chrono::steady_clock::now();
    auto since = [&] {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start).count());
    };
    while (since() < timeoutMs) {
        *seen = WidestBrightCentre(d, w, area);
        if (*seen >= 0 && std::abs(*seen - x) <= 12) return since();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

int Follow(Display* d, Window w, int x1, int x2, int y, const Area& area, int timeoutMs) {
    XSetInputFocus(d, w, RevertToParent, CurrentTime);  // as a window manager gives it
    int result = 0;
    for (int x : {x1, x2}) {
        int seen = -1;
        int took = FollowTo(d, w, x, y, area, timeoutMs, &seen);
        if (took < 0) {
            std::fprintf(stderr, "pointer at x %d: the gun stayed at x %d\n", x, seen);
            result = 1;
        } else {
            std::printf("pointer at x %d: the gun was there after %d ms\n", x, took);
        }
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 11 && std::strcmp(argv[2], "follow") == 0) {
        XSetErrorHandler(IgnoreErrors);
        const int timeoutMs = std::atoi(argv[10]);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        Display* d = XOpenDisplay(nullptr);
        Window w = 0;
        while (d && !(w = FindWindow(d, DefaultRootWindow(d), argv[1])) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Area area{std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8]), std::atoi(argv[9])};
        int result = w ? Follow(d, w, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), area, timeoutMs) : 1;
        if (d) XCloseDisplay(d);
        return result;
    }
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
