#pragma once
// The visual page in the window: fitted crisply into the 4:3 rectangle of the
// window's surface, black bars around it. Only the page rectangles drawn on
// since the last present are fitted again and sent to the screen; a switch of
// the visual page, a new window size or an exposed window sends it whole.
#include <SDL.h>

namespace platform::sdl {

// Brings the window up to date with the visual page (the whole window when
// `whole`). False when the window has no surface to draw on (SDL says why).
bool PresentPage(SDL_Window* window, bool whole);

// Forgets the window's size and fit, when its window goes.
void ForgetPresentation();

}  // namespace platform::sdl
