// The BIOS key table as data: what each key press gives to the program.
#include "platform/sdl/bios_keys.h"

#include <gtest/gtest.h>

using platform::sdl::BiosCode;
using platform::sdl::Extended;
using platform::sdl::KeyModifiers;
using platform::sdl::TranslateKey;

namespace {

constexpr KeyModifiers None{};
constexpr KeyModifiers Shift{true, false, false, false};
constexpr KeyModifiers Ctrl{false, true, false, false};
constexpr KeyModifiers Alt{false, false, true, false};
constexpr KeyModifiers NumLock{false, false, false, true};
constexpr KeyModifiers ShiftNumLock{true, false, false, true};
constexpr KeyModifiers AltGr{false, true, true, false};

}  // namespace

TEST(BiosKeys, TableGivesThePcCodes) {
    struct Case {
        const char* name;
        SDL_Keycode key;
        KeyModifiers held;
        BiosCode want;
    };
    const Case cases[] = {
        // The two keys the editor reads as commands through their scan codes.
        {"Insert is 0, 82", SDLK_INSERT, None, Extended(82)},
        {"F9 is 0, 67", SDLK_F9, None, Extended(67)},
        {"Delete", SDLK_DELETE, None, Extended(83)},
        {"Up", SDLK_UP, None, Extended(72)},
        {"Down", SDLK_DOWN, None, Extended(80)},
        {"Left", SDLK_LEFT, None, Extended(75)},
        {"Right", SDLK_RIGHT, None, Extended(77)},
        {"Shift+Right is Right", SDLK_RIGHT, Shift, Extended(77)},
        {"Home", SDLK_HOME, None, Extended(71)},
        {"End", SDLK_END, None, Extended(79)},
        {"PgUp", SDLK_PAGEUP, None, Extended(73)},
        {"PgDn", SDLK_PAGEDOWN, None, Extended(81)},
        {"Ctrl+Left", SDLK_LEFT, Ctrl, Extended(115)},
        {"Ctrl+Right", SDLK_RIGHT, Ctrl, Extended(116)},
        {"Ctrl+Home", SDLK_HOME, Ctrl, Extended(119)},
        {"Ctrl+End", SDLK_END, Ctrl, Extended(117)},
        {"Ctrl+PgUp", SDLK_PAGEUP, Ctrl, Extended(132)},
        {"Ctrl+PgDn", SDLK_PAGEDOWN, Ctrl, Extended(118)},
        {"F1", SDLK_F1, None, Extended(59)},
        {"F10", SDLK_F10, None, Extended(68)},
        {"F11", SDLK_F11, None, Extended(133)},
        {"F12", SDLK_F12, None, Extended(134)},
        {"Shift+F1", SDLK_F1, Shift, Extended(84)},
        {"Shift+F10", SDLK_F10, Shift, Extended(93)},
        {"Ctrl+F1", SDLK_F1, Ctrl, Extended(94)},
        {"Ctrl+F10", SDLK_F10, Ctrl, Extended(103)},
        {"Alt+F1", SDLK_F1, Alt, Extended(104)},
        {"Alt+F10", SDLK_F10, Alt, Extended(113)},
        {"Shift+F11", SDLK_F11, Shift, Extended(135)},
        {"Shift+F12", SDLK_F12, Shift, Extended(136)},
        {"Ctrl+F11", SDLK_F11, Ctrl, Extended(137)},
        {"Ctrl+F12", SDLK_F12, Ctrl, Extended(138)},
        {"Alt+F11", SDLK_F11, Alt, Extended(139)},
        {"Alt+F12", SDLK_F12, Alt, Extended(140)},
        {"Enter", SDLK_RETURN, None, 13},
        {"Esc", SDLK_ESCAPE, None, 27},
        {"Backspace", SDLK_BACKSPACE, None, 8},
        {"Tab", SDLK_TAB, None, 9},
        {"Shift+Tab", SDLK_TAB, Shift, Extended(15)},
        {"Ctrl+A", SDLK_a, Ctrl, 1},
        {"Ctrl+E", SDLK_e, Ctrl, 5},
        {"Ctrl+Z", SDLK_z, Ctrl, 26},
        {"Alt+Q", SDLK_q, Alt, Extended(16)},
        {"Alt+E", SDLK_e, Alt, Extended(18)},
        {"Alt+A", SDLK_a, Alt, Extended(30)},
        {"Alt+M", SDLK_m, Alt, Extended(50)},
        {"Alt+1", SDLK_1, Alt, Extended(120)},
        {"Alt+0", SDLK_0, Alt, Extended(129)},
        {"Alt+=", SDLK_EQUALS, Alt, Extended(131)},
        {"Ctrl+Space", SDLK_SPACE, Ctrl, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateKey(c.key, c.held), c.want);
    }
}

TEST(BiosKeys, KeypadFollowsNumLockAndShiftReversesIt) {
    struct Case {
        const char* name;
        SDL_Keycode key;
        KeyModifiers held;
        BiosCode want;
    };
    const Case cases[] = {
        {"KP8 NumLock on", SDLK_KP_8, NumLock, '8'},
        {"KP8 NumLock off is Up", SDLK_KP_8, None, Extended(72)},
        {"KP8 Shift with NumLock on is Up", SDLK_KP_8, ShiftNumLock, Extended(72)},
        {"KP8 Shift with NumLock off is 8", SDLK_KP_8, Shift, '8'},
        {"KP2 off is Down", SDLK_KP_2, None, Extended(80)},
        {"KP4 off is Left", SDLK_KP_4, None, Extended(75)},
        {"KP6 off is Right", SDLK_KP_6, None, Extended(77)},
        {"KP7 off is Home", SDLK_KP_7, None, Extended(71)},
        {"KP1 off is End", SDLK_KP_1, None, Extended(79)},
        {"KP9 off is PgUp", SDLK_KP_9, None, Extended(73)},
        {"KP3 off is PgDn", SDLK_KP_3, None, Extended(81)},
        {"KP5 off gives nothing", SDLK_KP_5, None, 0},
        {"KP0 off is Insert", SDLK_KP_0, None, Extended(82)},
        {"KP. off is Delete", SDLK_KP_PERIOD, None, Extended(83)},
        {"Ctrl+KP4 is Ctrl+Left", SDLK_KP_4, Ctrl, Extended(115)},
        {"KP2 on", SDLK_KP_2, NumLock, '2'},
        {"KP4 on", SDLK_KP_4, NumLock, '4'},
        {"KP5 on", SDLK_KP_5, NumLock, '5'},
        {"KP6 on", SDLK_KP_6, NumLock, '6'},
        {"KP0 on", SDLK_KP_0, NumLock, '0'},
        {"KP. on", SDLK_KP_PERIOD, NumLock, '.'},
        {"KP/ either way", SDLK_KP_DIVIDE, None, '/'},
        {"KP* either way", SDLK_KP_MULTIPLY, NumLock, '*'},
        {"KP- either way", SDLK_KP_MINUS, None, '-'},
        {"KP+ either way", SDLK_KP_PLUS, NumLock, '+'},
        {"KP Enter", SDLK_KP_ENTER, None, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateKey(c.key, c.held), c.want);
    }
}

// Keys that type text are left to text input, which knows the layout and the
// Shift state; so is AltGr, reported by some systems as Ctrl+Alt.
TEST(BiosKeys, TypingKeysAreLeftToTextInput) {
    struct Case {
        const char* name;
        SDL_Keycode key;
        KeyModifiers held;
    };
    const Case cases[] = {
        {"e", SDLK_e, None},        {"Shift+e", SDLK_e, Shift},
        {"8", SDLK_8, None},        {"=", SDLK_EQUALS, None},
        {"-", SDLK_MINUS, Shift},   {",", SDLK_COMMA, None},
        {".", SDLK_PERIOD, None},   {"space", SDLK_SPACE, None},
        {"AltGr+q", SDLK_q, AltGr}, {"a key not in the table", SDLK_CAPSLOCK, None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateKey(c.key, c.held), 0);
    }
}
