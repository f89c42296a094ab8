// The requests to end a run on Windows: only a lost display. Windows sends
// no SIGTERM, SIGHUP or SIGQUIT; Ctrl+C and Ctrl+Break are the break key,
// which the console's control handler acts on (win/terminal.cpp), and closing
// the console window is left to the system's default, as before.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/console/console.h"
#include "platform/console/end_request.h"

namespace platform {

namespace {

struct EndRequestState {
    volatile LONG Lost = 0;     // the display is gone
    const char* LostWhat = "";  // how, in words
};

EndRequestState Ends;

}  // namespace

void WatchEndingSignals() {}

// Windows has no SIGPIPE: a write to a closed pipe fails with an error already.
void IgnoreClosedPipes() {}

bool EndRequested() { return DisplayLost(); }

int EndSignal() { return 0; }

void NoteDisplayLost(const char* what) {
    Ends.LostWhat = what;
    InterlockedExchange(&Ends.Lost, 1);
}

bool DisplayLost() { return InterlockedCompareExchange(&Ends.Lost, 0, 0) != 0; }

const char* EndRequestText() {
    return DisplayLost() ? Ends.LostWhat : "nothing asked the run to end";
}

void EndAsRequested() {
    RestoreTerminal();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(1);
}

// No wait for input is woken by a request here: nothing to take.
void TakeWake() {}

}  // namespace platform
