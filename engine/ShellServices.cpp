#include "engine/ShellServices.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/Shell.h"

namespace {

// The longest message text, with its terminator.
constexpr int kMessageBufferSize = 1024;

void ShowFormatted(const char* format, va_list args)
{
    char text[kMessageBufferSize] = {};
    if (format)
        std::vsnprintf(text, sizeof text, format, args);
    platform::MessageBox(nullptr, text, "", platform::MB_OK);
}

}  // namespace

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
