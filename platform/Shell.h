#pragma once
// Services of the desktop: clipboard, message boxes, the browser, the display and the system.
#include <string>
#include "platform/Window.h"

namespace platform {

// The clipboard's text as single bytes (characters beyond 255 become '?'); false when the
// clipboard cannot be read or holds no text.
bool GetClipboardText(Window window, std::string* text);

constexpr uint32_t MB_OK = 0x00;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
// Blocks until the box is closed; owner may be null (no window yet or any more).
int MessageBox(Window owner, const char* text, const char* caption, uint32_t flags);

// Opens an address in the desktop's browser; no shell sees the address. False when no browser
// could be started.
bool OpenAddress(const char* address);

void GetScreenSize(int* width, int* height);
void GetSystemVersion(int* major, int* minor);

// Ends the use of the system at program end: windows go and the desktop's display is back.
void Shutdown();

// When the connection to the display is lost, the handler runs once (it must not draw to the
// screen or wait for messages), then the program ends at once with kDisplayLostExitCode,
// without Shutdown: nothing touches the dead connection again. Null removes the handler.
using DisplayLostHandler = void (*)();
void SetDisplayLostHandler(DisplayLostHandler handler);
constexpr int kDisplayLostExitCode = 1;

// From now on a request to terminate (SIGTERM, SIGINT) ends the program at once with exitCode,
// also while a message box waits, and a child process the program forks (the desktop's own box
// may be one) ends with it. For the last message before the program ends anyway.
void EndOnTerminateRequest(int exitCode);

// A request to terminate (SIGTERM, SIGINT) has come: whatever a backend makes of the request,
// it says so here first. Safe to call from a signal handler.
void NoteTerminateRequest();
// Whether a request to terminate came during this run: the program is on its way out for it,
// and a last message must not wait for an answer.
bool TerminateRequested();

}  // namespace platform
