#include "engine/ShellServices.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/OWindow.h"
#include "platform/Shell.h"

namespace {

// The longest message text, with its terminator.
constexpr int kMessageBufferSize = 1024;

OWindow* messageOwner = nullptr;

void ShowText(const char* text)
{
    // Given the window, the box is drawn in it while it is on screen: a box of its own is one
    // more window to the desktop, which a click on the game window may put behind it, out of
    // reach, with the game waiting for it.
    OWindow* window = messageOwner;
    platform::Window owner =
        window && platform::IsWindowAlive(window->hwnd) ? window->hwnd : nullptr;
    platform::MessageBox(owner, text, "", platform::MB_OK);
    // The game beneath stood still, as under a dialog: the box's time is not its to catch up.
    if (owner && platform::IsWindowAlive(owner))
        window->RestartTicks();
}

// The message's words, cut to the longest message text.
struct MessageText {
    char text[kMessageBufferSize] = {};
    MessageText(const char* format, va_list args)
    {
        if (format)
            std::vsnprintf(text, sizeof text, format, args);
    }
};

void PrintFormatted(const char* format, va_list args)
{
    std::fprintf(stderr, "pellora: %s\n", MessageText(format, args).text);
}

// toStderr: the text also goes to the standard error, for a message nobody may see.
void ShowFormatted(const char* format, va_list args, bool toStderr = false)
{
    const MessageText message(format, args);
    if (toStderr)
        std::fprintf(stderr, "pellora: %s\n", message.text);
    ShowText(message.text);
}

}  // namespace

void SetMessageOwner(OWindow* owner)
{
    messageOwner = owner;
}

void ReleaseMessageOwner(const OWindow* owner)
{
    if (messageOwner == owner)
        messageOwner = nullptr;
}

void ShowMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ShowFormatted(format, args);
    va_end(args);
}

void ShowLastMessage(int exitCode, const char* format, ...)
{
    // Nobody may be there to answer it; the desktop asking the program to end must not wait,
    // neither with a request to come nor with the one it is ending for already, whose words
    // then go to the standard error alone.
    platform::EndOnTerminateRequest(exitCode);
    va_list args;
    va_start(args, format);
    if (platform::TerminateRequested())
        PrintFormatted(format, args);
    else
        ShowFormatted(format, args, true);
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
