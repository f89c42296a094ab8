// A test program in the real window: opens it through InitGraph, shows the
// test picture on page 1 (page 0 is drawn plain red, so the wrong page shows),
// and prints the code of every key it reads, one line each, until "E".
#include <cstdio>

#include "platform/display.h"
#include "platform/graph/graph.h"
#include "support/window_picture.h"

int main() {
    using namespace platform;
    InitGraph(EGA, EGAHi, " ");
    if (!Graph.Initialized) {
        std::fprintf(stderr, "window_probe: no window: %s\n", Graph.FailureReason.c_str());
        return 3;
    }
    SetActivePage(0);
    SetFillStyle(SolidFill, 12);
    Bar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    SetActivePage(1);
    for (int y = 0; y < ScreenHeight; y += 35) {
        for (int x = 0; x < ScreenWidth; x += 40) {
            SetFillStyle(SolidFill, WindowPictureColour(x, y));
            Bar(x, y, x + 39, y + 34);
        }
    }
    SetVisualPage(1);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        const int key = ReadKey();
        std::printf("key %d\n", key);
        std::fflush(stdout);
        if (key == 'E') break;
    }
    CloseGraph();
    std::printf("closed\n");
    return 0;
}
