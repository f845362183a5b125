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
//   pellora_xprobe TITLE drag X Y DX DY TIMEOUT_MS
// presses the left button at window point (X, Y), moves the pointer one pixel at a time a few
// times, then by (DX, DY), and releases it; after every step the window must come to stand
// exactly where the pointer's travel puts it, and stay there. Exit 0 when it always did. Where
// the window hands the press to the window manager (_NET_WM_MOVERESIZE), the pointer moves only
// once the manager has grabbed it (3 s at most); a drag the manager took neither by a grab nor
// by moving the window at the first step is let go, said so, and tried again as a new one,
// three times at most (then exit 1, naming the manager).
//   pellora_xprobe TITLE snap FILE X Y W H TIMEOUT_MS
// saves the window's area (X, Y, W x H) to FILE once it shows more than one flat colour.
//   pellora_xprobe TITLE key KEYSYM[+KEYSYM...]
// gives the window the focus and types the key, or the keys held down together.
//   pellora_xprobe - wm TIMEOUT_MS
// waits (bounded) until a window manager has announced itself on the display and then mapped
// a window of the probe's own, which it destroys again.
//   pellora_xprobe TITLE scaled FILE X Y WIDTH HEIGHT TIMEOUT_MS [LEFT TOP W H]
// waits (bounded) until the window is WIDTH x HEIGHT and shows the area saved in FILE (taken
// at (X, Y) of the picture) where the picture scaled into the window with bars puts it, and
// keeps showing it for a while. Exit 0 when it did. With LEFT TOP W H after the timeout, the
// picture is scaled into that area of the window (a compositor's window inside its output).
//   pellora_xprobe TITLE at X Y TIMEOUT_MS
// waits (bounded) until the window's top-left corner stands at (X, Y) on the screen and stays.
//   pellora_xprobe TITLE changes X Y W H TIMEOUT_MS
// waits (bounded) until the window's area (X, Y, W x H) has shown three different pictures one
// after another: a window that stopped being drawn shows one for ever.
//   pellora_xprobe TITLE click X Y
// clicks the left button at window point (X, Y), as a window manager lets through.
//   pellora_xprobe TITLE enter X Y
// moves the pointer onto the screen beside the window, then into it to window point (X, Y),
// and each time waits (bounded) until the display has it there. A window so entered learns the
// pointer's place from the entry, where a nested compositor takes each later motion only by its
// difference from the last. Exit 1 when the window covers the whole screen.
//   pellora_xprobe TITLE focusaway
// gives the focus to a window of its own and closes that again, so that the focus goes back to
// the screen as a whole (the window under the pointer takes the keys), as it does without a
// window manager; the pointer stands over the middle of the window meanwhile.
//   pellora_xprobe TITLE find FILE TIMEOUT_MS
// waits (bounded) until the area saved in FILE shows somewhere in the window, unscaled, and
// prints "at X Y", where its top-left corner stands in the window. Exit 0 when found.
//   pellora_xprobe TITLE dialog TIMEOUT_MS
// waits (bounded) for a viewable dialog window of its own on the display (a message box the
// desktop shows apart from the game), prints "above" or "below": where it stands against the
// window in the screen's stacking order, then asks it to close as its close button would.
// Exit 0 when there was one.
//   pellora_xprobe TITLE boxshows TIMEOUT_MS
// waits (bounded) until the screen, where the window lies, shows the program's message box
// drawn in the window (its OK button: a row of at least 60 pixels of 0xD2D2D2 under its frame
// of 0x404040), and prints "button X Y", the button's middle in window coordinates. What the
// screen shows counts, so a window stacked above the box hides it. Exit 0 when it shows.
//   pellora_xprobe TITLE boxgone TIMEOUT_MS
// waits (bounded) until the screen no longer shows such a box where the window lies.
//   pellora_xprobe TITLE boxdrawn TIMEOUT_MS
// the same as boxshows, but in the window's own pixels, whatever the screen shows of them.

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <thread>

namespace {

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}  // a window may vanish while we look

// By WM_NAME, or by _NET_WM_NAME where a window sets only that (weston's output window).
bool HasTitle(Display* d, Window w, const char* title)
{
    char* name = nullptr;
    bool match = XFetchName(d, w, &name) && name && std::strcmp(name, title) == 0;
    if (name)
        XFree(name);
    if (match)
        return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    match = XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                               XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 8 && std::string(reinterpret_cast<char*>(data), count) == title;
    if (data)
        XFree(data);
    return match;
}

Window FindWindow(Display* d, Window under, const char* title)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = HasTitle(d, children[i], title) ? children[i] : FindWindow(d, children[i], title);
    if (children)
        XFree(children);
    return found;
}

struct Look {
    bool viewable = false;
    int width = 0, height = 0;
    long wrong = -1;  // pixels of another colour
    unsigned long sample = 0;
    bool mixed = false;  // more than one colour
};

Look LookAt(Display* d, Window w, unsigned long colour)
{
    Look look;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a))
        return look;
    look.viewable = a.map_state == IsViewable;
    look.width = a.width;
    look.height = a.height;
    if (!look.viewable)
        return look;
    XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image)
        return look;
    look.wrong = 0;
    look.sample = XGetPixel(image, a.width / 2, a.height / 2) & 0xFFFFFF;
    const unsigned long first = XGetPixel(image, 0, 0) & 0xFFFFFF;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
            if (pixel != colour)
                ++look.wrong;
            if (pixel != first)
                look.mixed = true;
        }
    XDestroyImage(image);
    return look;
}

void RequestClose(Display* d, Window w)
{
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
int WidestBrightCentre(Display* d, Window w, const Area& a)
{
    XImage* image =
        XGetImage(d, w, a.left, a.top, a.right - a.left, a.bottom - a.top, AllPlanes, ZPixmap);
    if (!image)
        return -1;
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
int FollowTo(Display* d, Window w, int x, int y, const Area& area, int timeoutMs, int* seen)
{
    Window child;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
    XFlush(d);
    auto start = std::chrono::steady_clock::now();
    auto since = [&] {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
    };
    while (since() < timeoutMs) {
        *seen = WidestBrightCentre(d, w, area);
        if (*seen >= 0 && std::abs(*seen - x) <= 12)
            return since();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

int Follow(Display* d, Window w, int x1, int x2, int y, const Area& area, int timeoutMs)
{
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

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point start)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Window WaitForWindow(Display* d, const char* title, int timeoutMs)
{
    auto start = Clock::now();
    while (MsSince(start) < timeoutMs) {
        Window w = FindWindow(d, DefaultRootWindow(d), title);
        XWindowAttributes a;
        if (w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
            return w;
        Sleep(50);
    }
    return 0;
}

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

Point PlaceOf(Display* d, Window w)
{
    Window child;
    Point p{0, 0};
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &p.x, &p.y, &child);
    return p;
}

void MovePointer(Display* d, Point onRoot)
{
    XTestFakeMotionEvent(d, DefaultScreen(d), onRoot.x, onRoot.y, CurrentTime);
    XFlush(d);
}

// The window must reach `want` within the timeout and still be there a while later (a
// window that runs away passes through the right place on its way).
bool StandsAt(Display* d, Window w, Point want, int timeoutMs)
{
    auto start = Clock::now();
    Point seen = PlaceOf(d, w);
    while (!(seen == want) && MsSince(start) < timeoutMs) {
        Sleep(10);
        seen = PlaceOf(d, w);
    }
    if (seen == want) {
        Sleep(300);
        seen = PlaceOf(d, w);
    }
    if (seen == want)
        return true;
    std::fprintf(stderr, "the window is at (%d, %d), it should stand at (%d, %d)\n", seen.x, seen.y,
                 want.x, want.y);
    return false;
}

// The server's time now, from the notice of a change to a window of the probe's own.
Time ServerTime(Display* d)
{
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    Window own = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, InputOnly, nullptr,
                               CWEventMask, &attributes);
    const Atom name = XInternAtom(d, "PELLORA_PROBE_TIME", False);
    XChangeProperty(d, own, name, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent e;
    XWindowEvent(d, own, PropertyChangeMask, &e);
    XDestroyWindow(d, own);
    return e.xproperty.time;
}

// Whether another client holds the pointer grabbed. The probe asks for a grab dated a minute
// after `now`, which the server never grants: it answers that the pointer is grabbed already,
// or that the time is wrong, and the probe takes nothing from whoever may grab it next.
bool PointerGrabbedElsewhere(Display* d, Time now)
{
    return XGrabPointer(d, DefaultRootWindow(d), False, ButtonReleaseMask, GrabModeAsync,
                        GrabModeAsync, None, None, now + 60000) == AlreadyGrabbed;
}

// Waits (bounded) until the window has asked the window manager to move it from its press
// (_NET_WM_MOVERESIZE, sent to the root window, which the probe watches).
bool AskedToMove(Display* d, Window w, int timeoutMs)
{
    const Atom moveResize = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
    for (auto start = Clock::now(); MsSince(start) < timeoutMs; Sleep(10)) {
        XEvent e;
        while (XCheckTypedEvent(d, ClientMessage, &e))
            if (e.xclient.message_type == moveResize && e.xclient.window == w)
                return true;
    }
    return false;
}

bool GrabbedWithin(Display* d, Time now, int timeoutMs)
{
    for (auto start = Clock::now(); MsSince(start) < timeoutMs; Sleep(10))
        if (PointerGrabbedElsewhere(d, now))
            return true;
    return false;
}

enum class DragStart { Program, Manager, Ungrabbed };

// Presses the button at `pointer` and waits for whoever carries the drag out. A window that
// hands the press to the window manager asks it to move the window; an X window manager then
// grabs the pointer, and a motion before that would be lost to the drag, so none is made
// before. One whose grab does not show (a compositor's own X window manager moves windows
// without an X grab) is judged by the window's moves. A window that does not ask moves itself.
DragStart Press(Display* d, Window w, Point pointer)
{
    constexpr int kAskMs = 10000, kGrabMs = 3000;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    const Time now = ServerTime(d);
    MovePointer(d, pointer);
    Sleep(200);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    if (!AskedToMove(d, w, kAskMs))
        return DragStart::Program;
    return GrabbedWithin(d, now, kGrabMs) ? DragStart::Manager : DragStart::Ungrabbed;
}

int Drag(Display* d, Window w, Point pressAt, Point travel, int timeoutMs)
{
    constexpr int kTries = 3;
    const Point start = PlaceOf(d, w);
    Point pointer{start.x + pressAt.x, start.y + pressAt.y};
    bool ok = true;
    Point moved{0, 0};
    auto step = [&](int dx, int dy) {
        moved = {moved.x + dx, moved.y + dy};
        MovePointer(d, {pointer.x + moved.x, pointer.y + moved.y});
        return StandsAt(d, w, {start.x + moved.x, start.y + moved.y}, timeoutMs);
    };
    // A window manager that was asked and neither grabbed the pointer nor moved the window at
    // the first step never started the drag: that is not the program's, and the drag is let go
    // and made again.
    for (int tryNumber = 1;; ++tryNumber) {
        const DragStart taken = Press(d, w, pointer);
        std::printf(taken == DragStart::Manager     ? "the window manager took the drag\n"
                    : taken == DragStart::Ungrabbed ? "the window manager was asked to move the "
                                                      "window; no pointer grab showed in 3 s\n"
                                                    : "the window moves itself\n");
        Sleep(200);
        moved = {0, 0};
        ok = step(1, 0);
        if (ok || taken != DragStart::Ungrabbed || !(PlaceOf(d, w) == start))
            break;
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XFlush(d);
        std::printf("the window manager did not move the window at the drag's first step: not "
                    "the program's, drag %d of %d let go\n",
                    tryNumber, kTries);
        if (tryNumber == kTries) {
            std::fprintf(stderr, "the window manager never took the drag\n");
            return 1;
        }
        Sleep(500);
        if (!(PlaceOf(d, w) == start)) {
            std::fprintf(stderr, "the window moved from (%d, %d) to (%d, %d) without a drag\n",
                         start.x, start.y, PlaceOf(d, w).x, PlaceOf(d, w).y);
            return 1;
        }
    }
    for (int i = 1; i < 4 && ok; ++i)
        ok = step(1, 0);
    if (ok)
        ok = step(travel.x, travel.y);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    if (ok)
        ok = StandsAt(d, w, {start.x + moved.x, start.y + moved.y}, timeoutMs);
    std::printf("dragged by (%d, %d): the window went from (%d, %d) to (%d, %d)\n", moved.x,
                moved.y, start.x, start.y, PlaceOf(d, w).x, PlaceOf(d, w).y);
    return ok ? 0 : 1;
}

// An area of pixels, 0xRRGGBB, as the snapshot file holds it: "W H" then the pixels.
struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned long> rgb;
};

bool Grab(Display* d, Window w, int x, int y, int width, int height, Pixels* out)
{
    XImage* image = XGetImage(d, w, x, y, width, height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    out->width = width;
    out->height = height;
    out->rgb.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            out->rgb[row * width + col] = XGetPixel(image, col, row) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

bool Save(const char* file, const Pixels& p)
{
    std::ofstream out(file);
    out << p.width << ' ' << p.height << '\n';
    for (unsigned long v : p.rgb)
        out << v << '\n';
    return static_cast<bool>(out);
}

bool Load(const char* file, Pixels* p)
{
    std::ifstream in(file);
    if (!(in >> p->width >> p->height) || p->width <= 0 || p->height <= 0)
        return false;
    p->rgb.resize(static_cast<size_t>(p->width) * p->height);
    for (unsigned long& v : p->rgb)
        if (!(in >> v))
            return false;
    return true;
}

int Channel(unsigned long v, int shift)
{
    return static_cast<int>((v >> shift) & 0xFF);
}

int Difference(unsigned long a, unsigned long b)
{
    return std::abs(Channel(a, 16) - Channel(b, 16)) + std::abs(Channel(a, 8) - Channel(b, 8)) +
           std::abs(Channel(a, 0) - Channel(b, 0));
}

// How far, on average over the inside of the saved area, the window's pixels lie from it when
// the picture of pictureWidth x pictureHeight is scaled into the window as full screen does:
// as large as fits, centred. The scaling blends neighbours, so the edges are left out.
// An area of the window: where a picture is scaled into; an empty one is the whole window.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

double Distance(Display* d, Window w, const Pixels& saved, Point at, int pictureWidth,
                int pictureHeight, Box into = {})
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a))
        return 1e9;
    if (into.width <= 0 || into.height <= 0)
        into = {0, 0, a.width, a.height};
    double scale = std::min(static_cast<double>(into.width) / pictureWidth,
                            static_cast<double>(into.height) / pictureHeight);
    int viewX = into.left + (into.width - static_cast<int>(pictureWidth * scale)) / 2;
    int viewY = into.top + (into.height - static_cast<int>(pictureHeight * scale)) / 2;
    Pixels shown;
    if (!Grab(d, w, 0, 0, a.width, a.height, &shown))
        return 1e9;
    long total = 0, count = 0;
    for (int row = 2; row < saved.height - 2; ++row)
        for (int col = 2; col < saved.width - 2; ++col) {
            int x = viewX + static_cast<int>((at.x + col + 0.5) * scale);
            int y = viewY + static_cast<int>((at.y + row + 0.5) * scale);
            unsigned long there =
                x >= 0 && y >= 0 && x < a.width && y < a.height ? shown.rgb[y * a.width + x] : 0;
            total += Difference(there, saved.rgb[row * saved.width + col]);
            ++count;
        }
    return count ? static_cast<double>(total) / count : 1e9;
}

// A flat area would match bars or an empty window as well.
bool Plain(const Pixels& p)
{
    long spread = 0;
    for (unsigned long v : p.rgb)
        spread += Difference(v, p.rgb[0]);
    return spread < 20L * static_cast<long>(p.rgb.size());
}

// The window can show its new size a moment before the screen's first picture fills it, so
// the area is taken once it holds something to recognise.
int Snap(Display* d, Window w, const char* file, Point at, int width, int height, int timeoutMs)
{
    auto start = Clock::now();
    Pixels p;
    while (Grab(d, w, at.x, at.y, width, height, &p) && Plain(p) && MsSince(start) < timeoutMs)
        Sleep(50);
    return !p.rgb.empty() && !Plain(p) && Save(file, p) ? 0 : 1;
}

int Scaled(Display* d, Window w, const Pixels& saved, Point at, int width, int height,
           int timeoutMs, Box into = {})
{
    if (Plain(saved)) {
        std::fprintf(stderr, "the saved area is too plain to recognise\n");
        return 1;
    }
    constexpr double kClose = 24, kHoldMs = 1500;
    auto start = Clock::now();
    auto held = Clock::now();
    bool holding = false;
    double distance = 1e9;
    XWindowAttributes a{};
    while (MsSince(start) < timeoutMs) {
        XGetWindowAttributes(d, w, &a);
        distance = a.width == width && a.height == height
                       ? Distance(d, w, saved, at, 800, 600, into)
                       : 1e9;
        if (distance < kClose) {
            if (!holding)
                held = Clock::now();
            holding = true;
            if (MsSince(held) >= kHoldMs) {
                std::printf("window %dx%d shows the area at its place (distance %.1f)\n", a.width,
                            a.height, distance);
                return 0;
            }
        } else {
            holding = false;
        }
        Sleep(50);
    }
    std::fprintf(
        stderr, "window %dx%d (wanted %dx%d) does not show the area at its place (distance %.1f)\n",
        a.width, a.height, width, height, distance);
    return 1;
}

// Keys joined by "+" (Super_L+Shift_L+m) are held down in their order and let go backwards.
int TypeKey(Display* d, Window w, const char* keys)
{
    std::vector<KeyCode> codes;
    std::string all = keys;
    for (size_t from = 0; from <= all.size();) {
        size_t to = all.find('+', from);
        if (to == std::string::npos)
            to = all.size();
        KeySym sym = XStringToKeysym(all.substr(from, to - from).c_str());
        KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (!code)
            return 1;
        codes.push_back(code);
        from = to + 1;
    }
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XFlush(d);
    Sleep(100);
    for (KeyCode code : codes)
        XTestFakeKeyEvent(d, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(d, *code, False, CurrentTime);
    XFlush(d);
    return 0;
}

// Whether the window says it is a dialog (_NET_WM_WINDOW_TYPE_DIALOG), as message boxes do.
bool IsDialog(Display* d, Window w)
{
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, w, type, 0, 8, False, XA_ATOM, &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || atoms[i] == dialog;
    }
    if (data)
        XFree(data);
    return found;
}

Window FindDialog(Display* d, Window under)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (IsDialog(d, children[i]) && XGetWindowAttributes(d, children[i], &a) &&
            a.map_state == IsViewable)
            found = children[i];
        else
            found = FindDialog(d, children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

// The child of the root that holds the window: the window itself, or the frame a window
// manager put it in. The root's children are listed bottom to top.
Window TopLevelOf(Display* d, Window w)
{
    for (;;) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return w;
        w = parent;
    }
}

int StackingIndex(Display* d, Window topLevel)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    int index = -1;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        for (unsigned i = 0; i < count; ++i)
            if (children[i] == topLevel)
                index = static_cast<int>(i);
    if (children)
        XFree(children);
    return index;
}

void Click(Display* d, Window w, Point at)
{
    const Point place = PlaceOf(d, w);
    MovePointer(d, {place.x + at.x, place.y + at.y});
    Sleep(100);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    Sleep(50);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

// Whether the pointer stands over the window (or one inside it).
bool PointerIn(Display* d, Window w)
{
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask;
    XWindowAttributes a;
    return XQueryPointer(d, w, &root, &child, &rootX, &rootY, &x, &y, &mask) &&
           XGetWindowAttributes(d, w, &a) && x >= 0 && y >= 0 && x < a.width && y < a.height;
}

bool PointerComes(Display* d, Window w, Point onRoot, bool in, int timeoutMs)
{
    MovePointer(d, onRoot);
    auto start = Clock::now();
    while (PointerIn(d, w) != in && MsSince(start) < timeoutMs)
        Sleep(20);
    return PointerIn(d, w) == in;
}

int Enter(Display* d, Window w, Point at, int timeoutMs)
{
    XWindowAttributes a, root;
    if (!XGetWindowAttributes(d, w, &a) || !XGetWindowAttributes(d, DefaultRootWindow(d), &root))
        return 1;
    const Point place = PlaceOf(d, w);
    // The screen's corner farthest from the window's.
    const Point outside{place.x + a.width < root.width ? root.width - 1 : 0,
                        place.y + a.height < root.height ? root.height - 1 : 0};
    if (outside.x >= place.x && outside.x < place.x + a.width && outside.y >= place.y &&
        outside.y < place.y + a.height) {
        std::fprintf(stderr, "the window covers the whole screen: no place to enter it from\n");
        return 1;
    }
    if (!PointerComes(d, w, outside, false, timeoutMs)) {
        std::fprintf(stderr, "the pointer did not leave the window for (%d, %d)\n", outside.x,
                     outside.y);
        return 1;
    }
    if (!PointerComes(d, w, {place.x + at.x, place.y + at.y}, true, timeoutMs)) {
        std::fprintf(stderr, "the pointer did not come into the window at (%d, %d)\n", at.x, at.y);
        return 1;
    }
    return 0;
}

// Says whether the dialog stands above the window in the screen's stacking order, then
// closes it.
int CloseDialog(Display* d, Window w, int timeoutMs)
{
    auto start = Clock::now();
    Window box = 0;
    while (!(box = FindDialog(d, DefaultRootWindow(d))) && MsSince(start) < timeoutMs)
        Sleep(50);
    if (!box) {
        std::fprintf(stderr, "no dialog window came up\n");
        return 1;
    }
    const bool above = StackingIndex(d, TopLevelOf(d, box)) > StackingIndex(d, TopLevelOf(d, w));
    std::printf("%s\n", above ? "above" : "below");
    RequestClose(d, box);
    return 0;
}

// The window's area as the screen shows it, cut to the screen.
bool GrabOnScreen(Display* d, Window w, Pixels* out)
{
    XWindowAttributes a, root;
    if (!XGetWindowAttributes(d, w, &a) || !XGetWindowAttributes(d, DefaultRootWindow(d), &root))
        return false;
    const Point at = PlaceOf(d, w);
    const int left = std::max(at.x, 0), top = std::max(at.y, 0);
    const int right = std::min(at.x + a.width, root.width),
              bottom = std::min(at.y + a.height, root.height);
    if (right <= left || bottom <= top)
        return false;
    Pixels part;
    if (!Grab(d, DefaultRootWindow(d), left, top, right - left, bottom - top, &part))
        return false;
    // Kept in window coordinates: what lies off the screen stays black.
    out->width = a.width;
    out->height = a.height;
    out->rgb.assign(static_cast<size_t>(a.width) * a.height, 0);
    for (int row = 0; row < part.height; ++row)
        std::copy_n(part.rgb.begin() + row * part.width, part.width,
                    out->rgb.begin() + (top - at.y + row) * a.width + (left - at.x));
    return true;
}

// The message box's button: a row of its face colour, long enough, with the button's frame
// right above its middle.
bool FindBoxButton(const Pixels& p, Point* middle)
{
    constexpr unsigned long kFace = 0xD2D2D2, kFrame = 0x404040;
    constexpr int kLeast = 60;
    for (int y = 1; y < p.height; ++y)
        for (int x = 0, run = 0; x < p.width; ++x) {
            run = p.rgb[y * p.width + x] == kFace ? run + 1 : 0;
            const bool ends =
                run >= kLeast && (x + 1 == p.width || p.rgb[y * p.width + x + 1] != kFace);
            if (!ends || p.rgb[(y - 1) * p.width + x - run / 2] != kFrame)
                continue;
            int bottom = y;
            while (bottom + 1 < p.height && p.rgb[(bottom + 1) * p.width + x - run / 2] != kFrame)
                ++bottom;
            *middle = {x - run / 2, (y + bottom) / 2};
            return true;
        }
    return false;
}

int BoxShows(Display* d, Window w, bool wanted, int timeoutMs, bool ownPixels = false)
{
    auto start = Clock::now();
    while (MsSince(start) < timeoutMs) {
        Pixels shown;
        Point button{0, 0};
        XWindowAttributes a;
        const bool grabbed = ownPixels ? XGetWindowAttributes(d, w, &a) &&
                                             Grab(d, w, 0, 0, a.width, a.height, &shown)
                                       : GrabOnScreen(d, w, &shown);
        const bool found = grabbed && FindBoxButton(shown, &button);
        if (found == wanted) {
            if (found)
                std::printf("button %d %d\n", button.x, button.y);
            return 0;
        }
        Sleep(100);
    }
    std::fprintf(stderr, wanted ? "no message box shows in the window\n"
                                : "the message box still shows in the window\n");
    return 1;
}

void FocusAway(Display* d, Window w)
{
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    const Point place = PlaceOf(d, w);
    MovePointer(d, {place.x + a.width / 2, place.y + a.height / 2});
    Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 20, 20, 0, 0, 0);
    XMapWindow(d, other);
    XSync(d, False);
    Sleep(100);
    XSetInputFocus(d, other, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    Sleep(300);
    XDestroyWindow(d, other);
    XSync(d, False);
    Sleep(300);
}

// Where the saved area shows in the shown picture, within a small difference per pixel; a
// few pixels spread over the area turn most places down before the whole area is compared.
bool FindIn(const Pixels& shown, const Pixels& saved, Point* at)
{
    constexpr int kClose = 24;
    const auto near = [&](int x, int y, int col, int row) {
        return Difference(shown.rgb[(y + row) * shown.width + x + col],
                          saved.rgb[row * saved.width + col]) <= kClose;
    };
    for (int y = 0; y + saved.height <= shown.height; ++y)
        for (int x = 0; x + saved.width <= shown.width; ++x) {
            bool fits = true;
            for (int row = 0; row < saved.height && fits; row += 7)
                for (int col = 0; col < saved.width && fits; col += 5)
                    fits = near(x, y, col, row);
            long total = 0;
            for (int row = 0; row < saved.height && fits; ++row)
                for (int col = 0; col < saved.width; ++col)
                    total += Difference(shown.rgb[(y + row) * shown.width + x + col],
                                        saved.rgb[row * saved.width + col]);
            if (fits && total <= static_cast<long>(kClose / 3) * saved.width * saved.height) {
                *at = {x, y};
                return true;
            }
        }
    return false;
}

int Find(Display* d, Window w, const Pixels& saved, int timeoutMs)
{
    auto start = Clock::now();
    while (MsSince(start) < timeoutMs) {
        XWindowAttributes a;
        Pixels shown;
        Point at{0, 0};
        if (XGetWindowAttributes(d, w, &a) && Grab(d, w, 0, 0, a.width, a.height, &shown) &&
            FindIn(shown, saved, &at)) {
            std::printf("at %d %d\n", at.x, at.y);
            return 0;
        }
        Sleep(200);
    }
    std::fprintf(stderr, "the saved area does not show in the window\n");
    return 1;
}

// Three different pictures of the area, each after the one before.
int Changes(Display* d, Window w, Point at, int width, int height, int timeoutMs)
{
    auto start = Clock::now();
    Pixels last;
    int pictures = 0;
    while (pictures < 3 && MsSince(start) < timeoutMs) {
        Pixels now;
        if (Grab(d, w, at.x, at.y, width, height, &now) && now.rgb != last.rgb) {
            ++pictures;
            last = now;
        }
        Sleep(100);
    }
    std::printf("the area showed %d different pictures in %d ms\n", pictures, MsSince(start));
    return pictures >= 3 ? 0 : 1;
}

// The modes that act on a window found by title.
int OnWindow(int argc, char** argv)
{
    const std::string mode = argv[2];
    auto number = [&](int i) { return std::atoi(argv[i]); };
    const int timeoutMs = mode == "key" || mode == "click" || mode == "enter" || mode == "focusaway"
                              ? 10000
                          : mode == "scaled" ? number(8)
                                             : number(argc - 1);
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    Window w = WaitForWindow(d, argv[1], timeoutMs);
    int result = 1;
    if (!w) {
        std::fprintf(stderr, "no window \"%s\"\n", argv[1]);
    } else if (mode == "drag") {
        result = Drag(d, w, {number(3), number(4)}, {number(5), number(6)}, timeoutMs);
    } else if (mode == "snap") {
        result = Snap(d, w, argv[3], {number(4), number(5)}, number(6), number(7), timeoutMs);
    } else if (mode == "key") {
        result = TypeKey(d, w, argv[3]);
    } else if (mode == "at") {
        result = StandsAt(d, w, {number(3), number(4)}, timeoutMs) ? 0 : 1;
    } else if (mode == "changes") {
        result = Changes(d, w, {number(3), number(4)}, number(5), number(6), timeoutMs);
    } else if (mode == "click") {
        Click(d, w, {number(3), number(4)});
        result = 0;
    } else if (mode == "enter") {
        result = Enter(d, w, {number(3), number(4)}, timeoutMs);
    } else if (mode == "find") {
        Pixels saved;
        if (Load(argv[3], &saved) && !Plain(saved))
            result = Find(d, w, saved, timeoutMs);
    } else if (mode == "focusaway") {
        FocusAway(d, w);
        result = 0;
    } else if (mode == "dialog") {
        result = CloseDialog(d, w, timeoutMs);
    } else if (mode == "boxshows" || mode == "boxgone") {
        result = BoxShows(d, w, mode == "boxshows", timeoutMs);
    } else if (mode == "boxdrawn") {
        result = BoxShows(d, w, true, timeoutMs, true);
    } else if (mode == "scaled") {
        Pixels saved;
        if (Load(argv[3], &saved))
            result =
                Scaled(d, w, saved, {number(4), number(5)}, number(6), number(7), timeoutMs,
                       argc == 13 ? Box{number(9), number(10), number(11), number(12)} : Box{});
    }
    XCloseDisplay(d);
    return result;
}

bool Announced(Display* d)
{
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data)
        XFree(data);
    return found;
}

// A window manager announces itself before it has finished starting. openbox, slowed down by a
// busy machine, then leaves a map request that reached it meanwhile unanswered until some other
// event comes, and a program whose window is never mapped waits for ever (SDL waits for the
// map). The manager is ready once it has mapped a window of ours; a property changed on the
// root now and then is such an event, for our own request come too early.
bool MapsWindows(Display* d, Clock::time_point start, int timeoutMs)
{
    const Window root = DefaultRootWindow(d);
    const Window w = XCreateSimpleWindow(d, root, 0, 0, 16, 16, 0, 0, 0);
    XStoreName(d, w, "pellora_xprobe");
    XMapWindow(d, w);
    const Atom wake = XInternAtom(d, "_PELLORA_XPROBE_WAKE", False);
    bool mapped = false;
    while (!mapped && MsSince(start) < timeoutMs) {
        XWindowAttributes a;
        mapped = XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
        if (mapped)
            break;
        const unsigned char nothing = 0;
        XChangeProperty(d, root, wake, XA_INTEGER, 8, PropModeReplace, &nothing, 1);
        XFlush(d);
        Sleep(100);
    }
    XDestroyWindow(d, w);
    XDeleteProperty(d, root, wake);
    XSync(d, False);
    return mapped;
}

}  // namespace

int WaitForWindowManager(int timeoutMs)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    auto start = Clock::now();
    bool found = Announced(d);
    while (!found && MsSince(start) < timeoutMs) {
        Sleep(50);
        found = Announced(d);
    }
    const bool ready = found && MapsWindows(d, start, timeoutMs);
    XCloseDisplay(d);
    if (!found)
        std::fprintf(stderr, "no window manager announced itself\n");
    else if (!ready)
        std::fprintf(stderr, "the window manager announced itself but mapped no window\n");
    return ready ? 0 : 1;
}

int main(int argc, char** argv)
{
    XSetErrorHandler(IgnoreErrors);
    if (argc == 4 && std::strcmp(argv[2], "wm") == 0)
        return WaitForWindowManager(std::atoi(argv[3]));
    if ((argc == 8 && std::strcmp(argv[2], "drag") == 0) ||
        (argc == 9 && std::strcmp(argv[2], "snap") == 0) ||
        (argc == 4 && std::strcmp(argv[2], "key") == 0) ||
        ((argc == 9 || argc == 13) && std::strcmp(argv[2], "scaled") == 0) ||
        (argc == 6 && std::strcmp(argv[2], "at") == 0) ||
        (argc == 8 && std::strcmp(argv[2], "changes") == 0) ||
        (argc == 5 && (std::strcmp(argv[2], "click") == 0 || std::strcmp(argv[2], "enter") == 0)) ||
        (argc == 3 && std::strcmp(argv[2], "focusaway") == 0) ||
        (argc == 5 && std::strcmp(argv[2], "find") == 0) ||
        (argc == 4 &&
         (std::strcmp(argv[2], "boxshows") == 0 || std::strcmp(argv[2], "boxgone") == 0 ||
          std::strcmp(argv[2], "boxdrawn") == 0 || std::strcmp(argv[2], "dialog") == 0)))
        return OnWindow(argc, argv);
    if (argc == 11 && std::strcmp(argv[2], "follow") == 0) {
        XSetErrorHandler(IgnoreErrors);
        const int timeoutMs = std::atoi(argv[10]);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        Display* d = XOpenDisplay(nullptr);
        Window w = 0;
        while (d && !(w = FindWindow(d, DefaultRootWindow(d), argv[1])) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Area area{std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8]), std::atoi(argv[9])};
        int result = w ? Follow(d, w, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                                area, timeoutMs)
                       : 1;
        if (d)
            XCloseDisplay(d);
        return result;
    }
    if (argc != 6 && !(argc == 7 && std::strcmp(argv[6], "keep") == 0)) {
        std::fprintf(stderr, "usage: %s TITLE 0xRRGGBB|picture WIDTH HEIGHT TIMEOUT_MS [keep]\n",
                     argv[0]);
        return 1;
    }
    const char* title = argv[1];
    const bool picture = std::strcmp(argv[2], "picture") == 0;
    const bool keep = argc == 7;
    unsigned long colour = picture ? 0 : std::strtoul(argv[2], nullptr, 16);
    int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[5]));
    const char* poll = std::getenv("PELLORA_PROBE_POLL_MS");
    const auto pause = std::chrono::milliseconds(poll ? std::atoi(poll) : 50);
    XSetErrorHandler(IgnoreErrors);
    Display* d = nullptr;
    Look last;
    Window w = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!d)
            d = XOpenDisplay(nullptr);
        if (d && (w = FindWindow(d, DefaultRootWindow(d), title))) {
            last = LookAt(d, w, colour);
            const bool shows = picture ? last.mixed : last.wrong == 0;
            if (shows && last.width == width && last.height == height) {
                if (picture)
                    std::printf("window %lx %dx%d shows a picture\n", w, last.width, last.height);
                else
                    std::printf("window %lx %dx%d shows 0x%06lx\n", w, last.width, last.height,
                                colour);
                if (!keep)
                    RequestClose(d, w);
                XCloseDisplay(d);
                return 0;
            }
        }
        std::this_thread::sleep_for(pause);
    }
    std::fprintf(stderr,
                 "no window \"%s\" %dx%d showing %s: found=%s viewable=%d size=%dx%d "
                 "wrong=%ld mixed=%d centre=0x%06lx\n",
                 title, width, height, argv[2], w ? "yes" : "no", last.viewable, last.width,
                 last.height, last.wrong, last.mixed, last.sample);
    if (d)
        XCloseDisplay(d);
    return 1;
}
