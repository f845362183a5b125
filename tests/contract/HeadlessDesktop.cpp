// The contract's desktop on the headless backend: everything is scripted for the clock's now.
#include "Desktop.h"

#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/headless/Headless.h"

namespace contract {

using namespace platform;

// Each case begins and ends with a reset, so scripted input or windows from one case cannot carry
// into the next.
void BeginCase()
{
    headless::Reset();
}

void EndCase()
{
    headless::Reset();
}

// The last case's EndCase has already reset the backend, so nothing is left to let go.
void EndSuite() {}

void PointerTo(Window, int x, int y)
{
    headless::ScriptMessage(headless::Clock(), WM_MOUSEMOVE, 0, PackPoint(x, y));
}

void Type(Window, int virtualKey, bool altHeld)
{
    // Every key is scripted for the same moment, so the whole stroke is ready at the next look:
    // Alt down, the key down and up, then Alt up.
    const uint32_t now = headless::Clock();
    if (altHeld)
        headless::ScriptKey(now, VK_MENU, true, true);
    headless::ScriptKey(now, virtualKey, true, altHeld);
    headless::ScriptKey(now, virtualKey, false, altHeld);
    if (altHeld)
        headless::ScriptKey(now, VK_MENU, false, true);
}

void Click(Window, int x, int y)
{
    const uint32_t now = headless::Clock();
    // The down and the up carry the same packed client point.
    headless::ScriptMessage(now, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(x, y));
    headless::ScriptMessage(now, WM_LBUTTONUP, 0, PackPoint(x, y));
}

void RequestTerminate()
{
    headless::ScriptTerminateRequest(headless::Clock());
}

uint32_t ShownPixel(Window window, int x, int y)
{
    return headless::Pixel(window, x, y);
}

}  // namespace contract
