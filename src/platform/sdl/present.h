#pragma once
// The visual page in the window: fitted crisply into the 4:3 rectangle of the
// window's surface, black bars around it. Only the page rectangles drawn on
// since the last present are fitted again and sent to the screen; a switch of
// the visual page, a new window size or an exposed window sends it whole.
// It takes the rectangles at the next ReadInput with nothing waiting, fits the
// shown pixels they reach into the window's surface (picture/page_fit.h, the
// crisp 4:3 fit) and sends just them (SDL_UpdateWindowSurfaceRects). Its own
// library, mapedit_present, so that the benchmarks time it; the 4:3 shape
// (window_rect.h) and the screenshots in it (screenshot.h) have no SDL and
// are a library of their own too, mapedit_screen_shape, for both displays.
#include <SDL.h>

#include "platform/graph/graph.h"

namespace platform::sdl {

// The rectangles of a surface that DrawChanges drew into.
struct SurfaceUpdate {
    bool Whole = false;  // all of it
    int Count = 0;
    SDL_Rect Rects[ShownChanges::RectsMost]{};
};

// The visual page's changes since the last call (all of it when `whole`, or
// when the surface's size changed) fitted into `surface`, a window's surface
// or one of its size and format. False when the surface cannot be locked.
bool DrawChanges(SDL_Surface& surface, bool whole, SurfaceUpdate& update);

// Brings the window up to date with the visual page (the whole window when
// `whole`): DrawChanges into the window's surface, and those rectangles sent
// to the screen. False when the window has no surface to draw on (SDL says why).
bool PresentPage(SDL_Window* window, bool whole);

// Forgets the window's size and fit, when its window goes.
void ForgetPresentation();

}  // namespace platform::sdl
