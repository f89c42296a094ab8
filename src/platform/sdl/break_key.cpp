// Ctrl+Pause under X11 and Wayland: the Pause key with Ctrl held.
#include "platform/sdl/break_key.h"

namespace platform::sdl {

bool IsBreakKey(const SDL_Keysym& key) {
    return key.sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE;
}

}  // namespace platform::sdl
