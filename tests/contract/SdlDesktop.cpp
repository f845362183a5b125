// The contract's desktop on the SDL backend under Xvfb (XvfbEnvironment.cpp): input through the
// X test extension from a client of its own, the screen read back by one, the terminate
// request a real SIGTERM. With no window manager a window stands where it was placed.
#include "Desktop.h"

#include <csignal>

#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/core/Core.h"

bool MovePointerFromAnotherClient(int x, int y);  // tests/sdlmedia/OtherClient.cpp
long ScreenPixelFromAnotherClient(int x, int y);
bool TypeFromAnotherClient(const char* const* keysyms, int count);
bool ClickFromAnotherClient(int x, int y);

namespace contract {
namespace {

using namespace platform;

const char* KeysymFor(int virtualKey)
{
    static char letter[2] = {};
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        letter[0] = static_cast<char>(virtualKey - 'A' + 'a');
        return letter;
    }
    switch (virtualKey) {
    case VK_F4:
        return "F4";
    case VK_RETURN:
        return "Return";
    case VK_ESCAPE:
        return "Escape";
    default:
        return "VoidSymbol";
    }
}

}  // namespace

void BeginCase() {}

void EndCase()
{
    for (Message m; PeekMessage(&m);) {
    }
}

// SDL lets go of the display before the display goes.
void EndSuite()
{
    Shutdown();
}

void PointerTo(Window window, int x, int y)
{
    MovePointerFromAnotherClient(window->x + x, window->y + y);
}

void Type(Window window, int virtualKey, bool altHeld)
{
    PointerTo(window, window->width / 2, window->height / 2);  // no manager: the focus follows
    const char* keys[] = {"Alt_L", KeysymFor(virtualKey)};
    TypeFromAnotherClient(altHeld ? keys : keys + 1, altHeld ? 2 : 1);
}

void Click(Window window, int x, int y)
{
    ClickFromAnotherClient(window->x + x, window->y + y);
}

void RequestTerminate()
{
    raise(SIGTERM);
}

uint32_t ShownPixel(Window window, int x, int y)
{
    return static_cast<uint32_t>(ScreenPixelFromAnotherClient(window->x + x, window->y + y));
}

}  // namespace contract
