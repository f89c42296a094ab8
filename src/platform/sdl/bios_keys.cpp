// The window's keys are the BIOS table's keys: SDL2 numbers a key by its
// character, or by its USB HID usage with bit 30 set, as the table does.
#include "platform/sdl/bios_keys.h"

namespace platform::sdl {

namespace {

// KeyOf is a bare cast, so the two numberings must agree value for value. These checks hold that
// at compile time: a key numbered otherwise stops the build instead of reaching the program as
// another key.
static_assert(KeyOf(SDLK_RETURN) == Key::Enter);
static_assert(KeyOf(SDLK_ESCAPE) == Key::Escape);
static_assert(KeyOf(SDLK_BACKSPACE) == Key::Backspace);
static_assert(KeyOf(SDLK_TAB) == Key::Tab);
static_assert(KeyOf(SDLK_SPACE) == Key::Space);
// Delete goes by its character, 127, while Insert, Home and the arrows carry bit 30.
static_assert(KeyOf(SDLK_DELETE) == Key::Delete);
static_assert(KeyOf(SDLK_F1) == Key::F1 && KeyOf(SDLK_F12) == Key::F12);
static_assert(KeyOf(SDLK_F2) == FunctionKey(2) && KeyOf(SDLK_F11) == FunctionKey(11));
static_assert(KeyOf(SDLK_PRINTSCREEN) == Key::PrintScreen);
static_assert(KeyOf(SDLK_PAUSE) == Key::Pause);
static_assert(KeyOf(SDLK_INSERT) == Key::Insert);
static_assert(KeyOf(SDLK_HOME) == Key::Home);
static_assert(KeyOf(SDLK_PAGEUP) == Key::PageUp);
static_assert(KeyOf(SDLK_END) == Key::End);
static_assert(KeyOf(SDLK_PAGEDOWN) == Key::PageDown);
static_assert(KeyOf(SDLK_RIGHT) == Key::Right);
static_assert(KeyOf(SDLK_LEFT) == Key::Left);
static_assert(KeyOf(SDLK_DOWN) == Key::Down);
static_assert(KeyOf(SDLK_UP) == Key::Up);
static_assert(KeyOf(SDLK_KP_DIVIDE) == Key::KeypadDivide);
static_assert(KeyOf(SDLK_KP_MULTIPLY) == Key::KeypadMultiply);
static_assert(KeyOf(SDLK_KP_MINUS) == Key::KeypadMinus);
static_assert(KeyOf(SDLK_KP_PLUS) == Key::KeypadPlus);
static_assert(KeyOf(SDLK_KP_ENTER) == Key::KeypadEnter);
// The keypad's usages run from 1 to 9 and then 0, so 0 follows 9 and needs its own check.
static_assert(KeyOf(SDLK_KP_1) == KeypadDigit(1) && KeyOf(SDLK_KP_9) == KeypadDigit(9));
static_assert(KeyOf(SDLK_KP_5) == KeypadDigit(5) && KeyOf(SDLK_KP_0) == KeypadDigit(0));
static_assert(KeyOf(SDLK_KP_PERIOD) == Key::KeypadPeriod);
// The second half pairs SDL's lower-case z with 'Z': CharacterKey must give one key for both cases
// of a letter.
static_assert(KeyOf(SDLK_a) == CharacterKey('a') && KeyOf(SDLK_z) == CharacterKey('Z'));
static_assert(KeyOf(SDLK_0) == CharacterKey('0') && KeyOf(SDLK_SLASH) == CharacterKey('/'));
static_assert(KeyOf(SDLK_QUOTE) == CharacterKey('\'') &&
              KeyOf(SDLK_BACKQUOTE) == CharacterKey('`'));

}  // namespace

// HandleKeyDown drops the text SDL types for a press whenever this is not 0, so a wrong code here
// would also swallow a typed character.
BiosCode TranslateKey(SDL_Keycode key, KeyModifiers held) { return BiosCodeOf(KeyOf(key), held); }

}  // namespace platform::sdl
