// No Wayland in the browser: SDL's canvas always has a framebuffer of its own.
#include "platform/sdl/wayland_surface.h"

namespace platform::sdl {

bool OpenWaylandSurface(SDL_Window*) { return false; }

bool PresentPageToWayland(SDL_Window*, bool) { return false; }

void CloseWaylandSurface() {}

}  // namespace platform::sdl
