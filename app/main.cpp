#include "app/OMainWindow.h"
#include "platform/Shell.h"
#include "platform/Window.h"

// Runs the main window, then shuts the platform layer down before returning.
int main()
{
    int code = WinMain(platform::SW_SHOWDEFAULT);
    platform::Shutdown();
    return code;
}
