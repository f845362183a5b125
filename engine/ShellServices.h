#pragma once
// The message box and browser services every layer above the engine may use, and the one
// way the program ends when a file it cannot run without is missing or damaged.

class OWindow;

// A message box with an empty caption and an OK button; returns when it is answered. While the
// program's window is on screen the box is drawn in it, over its picture, and takes its input;
// the window goes on being painted meanwhile, and a close or a terminate request ends the
// program as it would without the box (the box returns, and the window's loop ends). The
// screens are not ticked while it is up, and the time it was up goes to none of them. The
// format is always the program's own text: data goes in through "%s".
void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The window the boxes belong to from now on; null for none. A window going away that is the
// owner releases it.
void SetMessageOwner(OWindow* owner);
void ReleaseMessageOwner(const OWindow* owner);

// The exit code of every start-up that fails: a file the program cannot run without, or a
// window it cannot create. 0 is kept for a normal end, so a launcher can tell the two apart.
constexpr int kStartUpFailureExitCode = 255;

// The message of a program that ends once it returns: shown as ShowMessage does and written to
// stderr too, since with the window gone it is the desktop's own box, which may not show or
// have anybody to answer it; a terminate request while it waits ends the program at once with
// exitCode. When the program ends for a terminate request already, no box waits: the words go
// to stderr alone and it returns at once.
void ShowLastMessage(int exitCode, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Shows the message as ShowMessage does, then ends the program with exitCode.
[[noreturn]] void ExitWithMessage(int exitCode, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Opens an address or file in the desktop's browser. The target is handed over as one
// argument, never through a command line, so no address can run a command. When no browser
// can be started, a message box gives the address.
void OpenInShell(const char* target);
