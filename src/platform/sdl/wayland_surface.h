#pragma once
// The page into a Wayland window without OpenGL: SDL's Wayland driver has no
// window framebuffer of its own, so the window's surface gets buffers of
// shared memory (wl_shm) of the window's size in pixels from here, as X11's
// shared memory is under X. The page is fitted into the buffer (present.h's
// DrawChanges), only the changed rectangles are damaged and committed, and
// no renderer, texture or software rasteriser is loaded.
#include <SDL.h>

namespace platform::sdl {

// Takes the window's Wayland surface; false when the window is no Wayland
// one or shared memory cannot be had (then nothing is kept).
bool OpenWaylandSurface(SDL_Window* window);

// Brings the window up to date with the visual page (the whole of it when
// `whole`); false when no buffer could be made or the connection is gone.
bool PresentPageToWayland(SDL_Window* window, bool whole);

// Lets the buffers and the shared memory go, before the window goes.
void CloseWaylandSurface();

}  // namespace platform::sdl
