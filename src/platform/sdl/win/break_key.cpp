// Ctrl+Pause on Windows. Windows sends the press as VK_PAUSE, or with Ctrl
// held as VK_CANCEL, under scan code 0x45, which is also NumLock's; SDL then
// names it Pause or NumLock depending on the path it came by (under Wine it is
// NumLock). Both with Ctrl held are the break key.
#include "platform/sdl/break_key.h"

namespace platform::sdl {

bool IsBreakKey(const SDL_Keysym& key) {
    return key.sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE ||
           key.sym == SDLK_NUMLOCKCLEAR || key.scancode == SDL_SCANCODE_NUMLOCKCLEAR;
}

}  // namespace platform::sdl
