// Input for the Xvfb figures through the XTest extension, as a user would give it:
//   xinput move X Y | click X Y | key NAME... | chord NAME...
// (X, Y on the screen; NAME a keysym name; a chord holds each key down until the last is typed)
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    Display* d = XOpenDisplay(NULL);
    if (!d || argc < 2)
        return 1;
    if (argc == 4 && (strcmp(argv[1], "move") == 0 || strcmp(argv[1], "click") == 0)) {
        XTestFakeMotionEvent(d, -1, atoi(argv[2]), atoi(argv[3]), 0);
        if (argv[1][0] == 'c') {
            XTestFakeButtonEvent(d, 1, True, 0);
            XTestFakeButtonEvent(d, 1, False, 0);
        }
    } else if (argc >= 3 && (strcmp(argv[1], "key") == 0 || strcmp(argv[1], "chord") == 0)) {
        const int chord = argv[1][0] == 'c';
        for (int i = 2; i < argc; ++i) {
            KeyCode code = XKeysymToKeycode(d, XStringToKeysym(argv[i]));
            if (!code)
                return 1;
            XTestFakeKeyEvent(d, code, True, 0);
            if (!chord)
                XTestFakeKeyEvent(d, code, False, 0);
        }
        for (int i = argc - 1; chord && i >= 2; --i)
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(argv[i])), False, 0);
    } else {
        fprintf(stderr, "usage: %s move X Y | click X Y | key NAME... | chord NAME...\n", argv[0]);
        return 1;
    }
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
