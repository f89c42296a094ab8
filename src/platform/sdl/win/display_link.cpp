// The display's link on Windows. The desktop does not go away under a
// running program as an X server can, and another program cannot destroy
// the window (only its own thread can); a close that another program asks
// for comes as SDL's quit event, which ends the run with the save as the
// close button does. So there is nothing to hear here, and nothing to explain.
#include "platform/sdl/display_link.h"

#include "platform/console/end_request.h"

namespace platform::sdl {

void WatchDisplayLink() {}

bool WithDisplay(bool (*work)()) { return !DisplayLost() && work(); }

bool QuitMeansDisplayLost(SDL_Window*) { return false; }

void ExplainNoDisplay(std::string&) {}

}  // namespace platform::sdl
