// The desktop's clipboard for the window, through SDL (on X, the CLIPBOARD
// selection, which the window serves while it runs).
#include <SDL.h>

#include <string>

#include "platform/display.h"

namespace platform {

bool SetClipboardText(std::string_view text, std::string& failureReason) {
    failureReason.clear();
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
        failureReason = SDL_GetError();
        return false;
    }
    return true;
}

bool GetClipboardText(std::string& text, std::string& failureReason) {
    failureReason.clear();
    text.clear();
    char* held = SDL_GetClipboardText();
    if (held == nullptr) {
        failureReason = SDL_GetError();
        return false;
    }
    text = held;
    SDL_free(held);
    return true;
}

}  // namespace platform
