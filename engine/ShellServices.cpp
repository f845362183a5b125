#include "engine/ShellServices.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/Shell.h"

namespace {

// The longest message text, with its terminator.
constexpr int kMessageBufferSize = 1024;

platform::Window messageOwner = nullptr;

void ShowFormatted(const char* format, va_list args)
{
    char text[kMessageBufferSize] = {};
    if (format)
        std::vsnprintf(text, sizeof text, format, args);
    // A box without an owner is one more window to the desktop, which a click on the game
    // window would put behind it, out of reach, with the game waiting for it.
    platform::Window owner = platform::IsWindowAlive(messageOwner) ? messageOwner : nullptr;
    platform::MessageBox(owner, text, "", platform::MB_OK);
}

}  // namespace

void SetMessageOwner(platform::Window owner)
{
    messageOwner = owner;
}

void ShowMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ShowFormatted(format, args);
    va_end(args);
}

void ExitWithMessage(int exitCode, const char* format, ...)
{
    // The program ends after this box in any case; the desktop asking it to end must not wait
    // for somebody to press OK.
    platform::EndOnTerminateRequest(exitCode);
    va_list args;
    va_start(args, format);
    ShowFormatted(format, args);
    va_end(args);
    std::exit(exitCode);
}

// Without a browser the player would click and see nothing happen; the address lets them open
// it by other means.
void OpenInShell(const char* target)
{
    if (target && !platform::OpenAddress(target))
        ShowMessage("Can't start the web browser.\nThe address is:\n%s", target);
}
