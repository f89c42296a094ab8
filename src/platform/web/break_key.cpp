// The break key in the browser: Ctrl+Pause where the keyboard has Pause, and
// Ctrl+K everywhere, for the keyboards without it (a Mac's, a Chromebook's).
#include "platform/sdl/break_key.h"

namespace platform::sdl {

bool IsBreakKey(const SDL_Keysym& key) {
    return key.sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE || key.sym == SDLK_k;
}

}  // namespace platform::sdl
