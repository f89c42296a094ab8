#pragma once
// The window's link to the display it is shown on, which can be lost while
// the run goes on: an X server killed, a dropped ssh -X, the window destroyed
// by another program. A loss is noted as a request to end the run
// (end_request.h), so that the edits are kept, instead of the process ending
// at once. How a loss shows differs by system, so each has its own form:
// display_link.cpp, Xlib's error handlers and the jump back out of SDL;
// win/display_link.cpp, nothing, as the Windows desktop does not go away and
// a window only its own thread can destroy.
#include <string>

struct SDL_Window;

namespace platform::sdl {

// After the window is made: losses of the display are heard from now on.
void WatchDisplayLink();

// Runs `work`, which calls SDL on the window, and returns what it returns;
// false without running it, or instead of its result, when the display is
// lost before or while it runs. Nothing of `work` is left to run after a loss.
bool WithDisplay(bool (*work)());

// SDL's quit event, which comes both for a window closed by the user (or
// the compositor on the user's behalf) and, under Wayland, for a connection
// to the compositor that broke: true for the second, which is then noted as
// a lost display (end_request.h); false for a close, to be read as "E".
bool QuitMeansDisplayLost(SDL_Window* window);

// What to add to the reason SDL gave when its video could not start: why
// there may be no display to open at all.
void ExplainNoDisplay(std::string& reason);

}  // namespace platform::sdl
