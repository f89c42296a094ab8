// The display's link in the browser: the canvas goes only with the page, and
// the program with it, so there is nothing to hear and nothing to explain.
#include "platform/sdl/display_link.h"

#include "platform/console/end_request.h"

namespace platform::sdl {

void WatchDisplayLink() {}

bool WithDisplay(bool (*work)()) { return !DisplayLost() && work(); }

bool QuitMeansDisplayLost(SDL_Window*) { return false; }

void ExplainNoDisplay(std::string&) {}

}  // namespace platform::sdl
