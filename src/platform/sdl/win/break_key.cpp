// Ctrl+Pause on Windows. Windows sends the press as VK_PAUSE, or with Ctrl
// held as VK_CANCEL, under scan code 0x45, which is also NumLock's; SDL then
// names it Pause or NumLock depending on the path it came by (under Wine it is
// NumLock). A press that SDL names NumLock is told apart by the window
// message it came from: the NumLock key's press carries the extended-key flag
// (its scan code is E0 45, or 45 with the flag), the Pause key's does not.
// SDL's message hook sees each key message before SDL turns it into an
// event, so the presses under scan code 0x45 with Ctrl held are noted in
// their order, and each NumLock event with Ctrl held takes the oldest note.
#include <windows.h>

#include <SDL_system.h>

#include "platform/sdl/break_key.h"

namespace platform::sdl {

namespace {

constexpr unsigned PauseScanCode = 0x45;
constexpr int MaxNoted = 16;

struct PressNotes {
    bool Pause[MaxNoted] = {};  // per noted press: the Pause key's, not NumLock's
    int First = 0;
    int Count = 0;
};

PressNotes Notes;

void SDLCALL NoteKeyMessage(void*, void*, unsigned int message, Uint64, Sint64 lParam) {
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return;
    const auto bits = static_cast<Uint64>(lParam);
    if (((bits >> 16) & 0xFF) != PauseScanCode || (GetKeyState(VK_CONTROL) & 0x8000) == 0) return;
    auto& n = Notes;
    if (n.Count == MaxNoted) {  // presses SDL never made into events: the oldest goes
        n.First = (n.First + 1) % MaxNoted;
        --n.Count;
    }
    n.Pause[(n.First + n.Count) % MaxNoted] = (bits & (Uint64(1) << 24)) == 0;
    ++n.Count;
}

// Set before SDL opens the window, so that no press comes by unseen.
[[maybe_unused]] const bool HookSet = [] {
    SDL_SetWindowsMessageHook(NoteKeyMessage, nullptr);
    return true;
}();

// Whether the oldest noted press was the Pause key's; false when none is noted.
bool TakePauseNote() {
    auto& n = Notes;
    if (n.Count == 0) return false;
    const bool pause = n.Pause[n.First];
    n.First = (n.First + 1) % MaxNoted;
    --n.Count;
    return pause;
}

}  // namespace

bool IsBreakKey(const SDL_Keysym& key) {
    if (key.sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE) {
        TakePauseNote();  // its own press, noted too
        return true;
    }
    if (key.sym == SDLK_NUMLOCKCLEAR || key.scancode == SDL_SCANCODE_NUMLOCKCLEAR)
        return TakePauseNote();
    return false;
}

}  // namespace platform::sdl
