/*
 * Keeps display and surface handles as records in lists held by one state object that is never
 * freed, and checks every handle against those lists before use, so null or released handles are
 * refused. A display carries a reference count and an exclusive window. Setting a mode switches
 * that window full screen through the core and records the mode in state shared by all displays,
 * from which later surfaces take their size. Before changing anything, each step asks the backend
 * whether it is allowed.
 */
#include <algorithm>
#include <memory>
#include "platform/Shell.h"
#include "platform/core/Core.h"

namespace platform {
namespace {

// The mode fields are shared by every display, so the last SetDisplayMode wins and any display's
// RestoreMode clears it.
struct Displays {
    std::vector<std::unique_ptr<DisplayRecord>> displays;
    std::vector<std::unique_ptr<SurfaceRecord>> surfaces;
    int modeWidth = 0, modeHeight = 0, modeBits = 0;
};

Displays& State()
{
    // Never destroyed: handles held by static objects stay valid through program exit.
    static auto* state = new Displays;
    return *state;
}

template <typename T>
bool Holds(const std::vector<std::unique_ptr<T>>& list, const T* item)
{
    return item &&
           std::any_of(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
}

bool Live(Display d)
{
    return Holds(State().displays, d);
}
bool Live(Surface s)
{
    return Holds(State().surfaces, s);
}

// Only a display that set a mode does anything here, so a second call is harmless; the window's
// fullScreen flag is cleared whatever the backend's switch returns.
void RestoreMode(Display d)
{
    if (!d->modeSet)
        return;
    d->modeSet = false;
    auto& s = State();
    s.modeWidth = s.modeHeight = s.modeBits = 0;
    if (core::Alive(d->exclusive)) {
        d->exclusive->fullScreen = false;
        core::SwitchFullScreen(*d->exclusive, false);
    }
}

void ReleaseSurfacesOf(Display d)
{
    std::erase_if(State().surfaces, [d](const auto& s) { return s->display == d; });
}

// Pitch is bytes per row, at least one per pixel: 640 wide at 32 bits gives 2560, at 4 bits 640.
Surface NewSurface(Display d, int width, int height, int bits)
{
    auto surface = std::make_unique<SurfaceRecord>();
    surface->display = d;
    surface->pitch = width * std::max(bits / 8, 1);
    surface->height = height;
    // Not cleared: a fresh surface holds whatever the memory held, as video memory would.
    surface->bits.assign(static_cast<size_t>(surface->pitch) * height, 0xCD);
    State().surfaces.push_back(std::move(surface));
    return State().surfaces.back().get();
}

}  // namespace

Display CreateDisplay()
{
    if (!backend::AllowDisplayStep(DisplayStep::CreateDisplay))
        return nullptr;
    State().displays.push_back(std::make_unique<DisplayRecord>());
    return State().displays.back().get();
}

// Hands back the same record with one more reference, so each query needs its own ReleaseDisplay.
Display QueryNewerDisplay(Display d)
{
    if (!Live(d) || !backend::AllowDisplayStep(DisplayStep::QueryNewer))
        return nullptr;
    ++d->references;
    d->newer = true;
    return d;
}

void ReleaseDisplay(Display d)
{
    // Create then query leaves 2 references: the first release drops it to 1 and returns, and the
    // second restores the mode and frees the display with its surfaces.
    if (!Live(d) || --d->references > 0)
        return;
    RestoreMode(d);
    ReleaseSurfacesOf(d);
    std::erase_if(State().displays, [d](const auto& p) { return p.get() == d; });
}

bool SetExclusiveLevel(Display d, Window w)
{
    if (!Live(d) || !core::Alive(w) || !backend::AllowDisplayStep(DisplayStep::ExclusiveLevel))
        return false;
    d->exclusive = w;
    return true;
}

bool SetNormalLevel(Display d)
{
    if (!Live(d))
        return false;
    // Restored before the window is forgotten, since RestoreMode switches back through
    // d->exclusive.
    RestoreMode(d);
    d->exclusive = nullptr;
    return true;
}

bool SetDisplayMode(Display d, int width, int height, int bitsPerPixel)
{
    if (!Live(d) || !core::Alive(d->exclusive) || width <= 0 || height <= 0)
        return false;
    if (!backend::AllowDisplayStep(DisplayStep::DisplayMode))
        return false;
    // If the backend refuses the switch, no mode is noted; bits per pixel are kept unchecked.
    if (!core::SwitchFullScreen(*d->exclusive, true))
        return false;
    d->exclusive->fullScreen = true;
    d->modeSet = true;
    State().modeWidth = width;
    State().modeHeight = height;
    State().modeBits = bitsPerPixel;
    return true;
}

Surface CreateFlippingSurface(Display d, int backBuffers)
{
    if (!Live(d) || !d->exclusive || !backend::AllowDisplayStep(DisplayStep::CreateSurface))
        return nullptr;
    int width = State().modeWidth, height = State().modeHeight, bits = State().modeBits;
    // Without a mode the surfaces take the desktop's size at 32 bits; back buffers sit in the
    // shared list too, reached through the primary's attached list.
    if (!d->modeSet) {
        GetScreenSize(&width, &height);
        bits = 32;
    }
    Surface primary = NewSurface(d, width, height, bits);
    for (int i = 0; i < backBuffers; ++i)
        primary->attached.push_back(NewSurface(d, width, height, bits));
    return primary;
}

Surface GetAttachedBackBuffer(Surface primary)
{
    if (!Live(primary) || primary->attached.empty())
        return nullptr;
    if (!backend::AllowDisplayStep(DisplayStep::AttachedBackBuffer))
        return nullptr;
    return primary->attached.front();
}

bool LockSurface(Surface s, uint8_t** bits, int* pitch, int* height)
{
    if (!Live(s) || s->locked || !backend::AllowDisplayStep(DisplayStep::LockSurface))
        return false;
    s->locked = true;
    *bits = s->bits.data();
    *pitch = s->pitch;
    *height = s->height;
    return true;
}

void UnlockSurface(Surface s)
{
    if (Live(s))
        s->locked = false;
}

void ReleaseSurface(Surface s)
{
    if (!Live(s))
        return;
    // Copied out first, because erasing s destroys its attached list with it.
    std::vector<Surface> doomed = s->attached;
    doomed.push_back(s);
    std::erase_if(State().surfaces, [&](const auto& p) {
        return std::find(doomed.begin(), doomed.end(), p.get()) != doomed.end();
    });
}

// The display mode full screen asks for is never really set here: the desktop keeps its own,
// so its size is what a window placed meanwhile (or after) must be centred on.
void GetScreenSize(int* width, int* height)
{
    backend::DesktopSize(width, height);
}

core::DisplayState core::CurrentDisplayState()
{
    auto& s = State();
    core::DisplayState out;
    out.liveDisplays = static_cast<int>(s.displays.size());
    out.liveSurfaces = static_cast<int>(s.surfaces.size());
    // Where several displays hold an exclusive window, the last in creation order is reported.
    for (auto& d : s.displays)
        if (d->exclusive)
            out.exclusive = d->exclusive;
    out.modeWidth = s.modeWidth;
    out.modeHeight = s.modeHeight;
    out.modeBits = s.modeBits;
    return out;
}

// Restores every mode whatever the reference counts, before the records it reads are freed.
void core::ReleaseAllDisplays()
{
    for (auto& d : State().displays)
        RestoreMode(d.get());
    State().surfaces.clear();
    State().displays.clear();
}

// Forgets everything without restoring any mode or touching windows.
void core::ResetDisplays()
{
    State() = Displays{};
}

}  // namespace platform
