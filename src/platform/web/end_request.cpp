// The requests to end a run in the browser: none from outside. A page has no
// signals; a tab that is closed ends the program with it, and the page's own
// rescue copy (web/page/mapedit-page.js) keeps what was not saved.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/console/console.h"
#include "platform/console/end_request.h"

namespace platform {

namespace {

struct EndRequestState {
    bool Lost = false;          // the display is gone
    const char* LostWhat = "";  // how, in words
};

EndRequestState Ends;

}  // namespace

void WatchEndingSignals() {}

void IgnoreClosedPipes() {}

bool EndRequested() { return Ends.Lost; }

int EndSignal() { return 0; }

void NoteDisplayLost(const char* what) {
    Ends.LostWhat = what;
    Ends.Lost = true;
}

bool DisplayLost() { return Ends.Lost; }

const char* EndRequestText() { return Ends.Lost ? Ends.LostWhat : "nothing asked the run to end"; }

void EndAsRequested() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(1);
}

void TakeWake() {}

}  // namespace platform
