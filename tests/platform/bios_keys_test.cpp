// The BIOS key table as data: the few presses the program's users rely on by
// name, then what holds for the whole table, key group by key group.
#include "platform/sdl/bios_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using platform::sdl::BiosCode;
using platform::sdl::Extended;
using platform::sdl::IsExtended;
using platform::sdl::KeyModifiers;
using platform::sdl::ScanCodeOf;
using platform::sdl::TranslateKey;

namespace {

constexpr KeyModifiers None{};
constexpr KeyModifiers Shift{true, false, false, false};
constexpr KeyModifiers Ctrl{false, true, false, false};
constexpr KeyModifiers Alt{false, false, true, false};
constexpr KeyModifiers NumLock{false, false, false, true};
constexpr KeyModifiers ShiftNumLock{true, false, false, true};
constexpr KeyModifiers AltGr{false, true, true, false};

const std::vector<SDL_Keycode> CursorBlock = {
    SDLK_UP,  SDLK_DOWN,   SDLK_LEFT,     SDLK_RIGHT,  SDLK_HOME,
    SDLK_END, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_INSERT, SDLK_DELETE,
};
// The keypad keys that are cursor keys with NumLock off, in the order of
// CursorBlock, and the characters they type with NumLock on.
const std::vector<SDL_Keycode> KeypadCursorKeys = {
    SDLK_KP_8, SDLK_KP_2, SDLK_KP_4, SDLK_KP_6, SDLK_KP_7,
    SDLK_KP_1, SDLK_KP_9, SDLK_KP_3, SDLK_KP_0, SDLK_KP_PERIOD,
};
const std::string KeypadCharacters = "824671930.";

// Every key that a test here looks at, for the properties of the whole table.
std::vector<SDL_Keycode> AllKeys() {
    std::vector<SDL_Keycode> keys = {
        SDLK_RETURN,    SDLK_ESCAPE,    SDLK_BACKSPACE,   SDLK_TAB,         SDLK_SPACE,
        SDLK_KP_5,      SDLK_KP_DIVIDE, SDLK_KP_MULTIPLY, SDLK_KP_MINUS,    SDLK_KP_PLUS,
        SDLK_KP_ENTER,  SDLK_MINUS,     SDLK_EQUALS,      SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET,
        SDLK_BACKSLASH, SDLK_SEMICOLON, SDLK_QUOTE,       SDLK_BACKQUOTE,   SDLK_COMMA,
        SDLK_PERIOD,    SDLK_SLASH};
    keys.insert(keys.end(), CursorBlock.begin(), CursorBlock.end());
    keys.insert(keys.end(), KeypadCursorKeys.begin(), KeypadCursorKeys.end());
    for (int i = 0; i < 12; ++i) keys.push_back(SDLK_F1 + i);
    for (char c = 'a'; c <= 'z'; ++c) keys.push_back(c);
    for (char c = '0'; c <= '9'; ++c) keys.push_back(c);
    return keys;
}

}  // namespace

// The presses that mean something to the editor and the console by name.
TEST(BiosKeys, ThePressesTheProgramReadsByName) {
    struct Case {
        const char* name;
        SDL_Keycode key;
        KeyModifiers held;
        BiosCode want;
    };
    const Case cases[] = {
        {"Insert is 0, 82: the editor's R", SDLK_INSERT, None, Extended(82)},
        {"F9 is 0, 67: the editor's C", SDLK_F9, None, Extended(67)},
        {"Up is 0, 72, which is no command", SDLK_UP, None, Extended(72)},
        {"keypad 8 with NumLock on is the editor's 8", SDLK_KP_8, NumLock, '8'},
        {"Enter ends a typed line", SDLK_RETURN, None, 13},
        {"Esc erases it", SDLK_ESCAPE, None, 27},
        {"Backspace erases a character", SDLK_BACKSPACE, None, 8},
        {"Ctrl+S erases a character", SDLK_s, Ctrl, 19},
        {"Ctrl+Space is a space", SDLK_SPACE, Ctrl, 32},
        {"Shift+Tab is 0, 15", SDLK_TAB, Shift, Extended(15)},
        {"keypad 5 with NumLock off gives nothing", SDLK_KP_5, None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateKey(c.key, c.held), c.want);
    }
}

// Keys that type text are left to text input, which knows the layout and the
// Shift state; so is AltGr, which some systems report as Ctrl+Alt.
TEST(BiosKeys, TypingKeysAndAltGrAreLeftToTextInput) {
    for (char c = 'a'; c <= 'z'; ++c) {
        EXPECT_EQ(TranslateKey(c, None), 0) << c;
        EXPECT_EQ(TranslateKey(c, Shift), 0) << c;
    }
    for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(TranslateKey(c, None), 0) << c;
    for (const SDL_Keycode key : {SDLK_SPACE, SDLK_MINUS, SDLK_EQUALS, SDLK_COMMA, SDLK_PERIOD})
        EXPECT_EQ(TranslateKey(key, None), 0) << key;
    for (const SDL_Keycode key : AllKeys()) EXPECT_EQ(TranslateKey(key, AltGr), 0) << key;
    EXPECT_EQ(TranslateKey(SDLK_CAPSLOCK, None), 0) << "a key not in the table";
}

// Ctrl with a letter gives its place in the alphabet; Alt gives the letter
// key's scan code, which follows the key's place in its row of the keyboard.
TEST(BiosKeys, CtrlAndAltWithALetterFollowTheAlphabetAndTheKeyboardRows) {
    for (char c = 'a'; c <= 'z'; ++c) EXPECT_EQ(TranslateKey(c, Ctrl), c - 'a' + 1) << c;
    const std::map<std::string, int> rows = {
        {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
    for (const auto& [row, first] : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(TranslateKey(row[i], Alt), Extended(first + int(i))) << row[i];
        }
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(TranslateKey("1234567890"[i], Alt), Extended(120 + i)) << "Alt+digit " << i;
    }
}

// F1 to F10 in four runs of ten scan codes, alone, with Shift, Ctrl and Alt;
// F11 and F12 in pairs after them.
TEST(BiosKeys, FunctionKeysRunInBlocks) {
    const KeyModifiers held[] = {None, Shift, Ctrl, Alt};
    const int firstOfTen[] = {59, 84, 94, 104};
    const int firstOfF11[] = {133, 135, 137, 139};
    for (int m = 0; m < 4; ++m) {
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(TranslateKey(SDLK_F1 + i, held[m]), Extended(firstOfTen[m] + i))
                << "F" << i + 1 << " in block " << m;
        }
        EXPECT_EQ(TranslateKey(SDLK_F11, held[m]), Extended(firstOfF11[m])) << "block " << m;
        EXPECT_EQ(TranslateKey(SDLK_F12, held[m]), Extended(firstOfF11[m] + 1)) << "block " << m;
    }
}

// The cursor block is the same with Shift; the keypad is the cursor block with
// NumLock off or with Shift and NumLock on, and types its character otherwise.
TEST(BiosKeys, TheKeypadIsTheCursorBlockOrItsCharactersByNumLockAndShift) {
    for (std::size_t i = 0; i < CursorBlock.size(); ++i) {
        SCOPED_TRACE(KeypadCharacters.substr(i, 1));
        const BiosCode cursor = TranslateKey(CursorBlock[i], None);
        EXPECT_TRUE(IsExtended(cursor));
        EXPECT_EQ(TranslateKey(CursorBlock[i], Shift), cursor);
        EXPECT_EQ(TranslateKey(KeypadCursorKeys[i], None), cursor);
        EXPECT_EQ(TranslateKey(KeypadCursorKeys[i], ShiftNumLock), cursor);
        EXPECT_EQ(TranslateKey(KeypadCursorKeys[i], Ctrl), TranslateKey(CursorBlock[i], Ctrl));
        EXPECT_EQ(TranslateKey(KeypadCursorKeys[i], NumLock), KeypadCharacters[i]);
        EXPECT_EQ(TranslateKey(KeypadCursorKeys[i], Shift), KeypadCharacters[i]);
    }
    EXPECT_EQ(TranslateKey(SDLK_KP_5, NumLock), '5');
    EXPECT_EQ(TranslateKey(SDLK_KP_ENTER, None), TranslateKey(SDLK_RETURN, None));
    EXPECT_EQ(TranslateKey(SDLK_KP_ENTER, Ctrl), TranslateKey(SDLK_RETURN, Ctrl));
}

// Over the whole table: every code is a character below 128 or an extended
// key, and no two keys give the same code with Alt (outside the keypad, whose
// keys are the cursor block's), so no press can pass for another.
TEST(BiosKeys, EveryCodeIsACharacterOrAScanCodeAndAltCodesAreOneAKey) {
    std::map<BiosCode, SDL_Keycode> altCodes;
    for (const SDL_Keycode key : AllKeys()) {
        for (const KeyModifiers held : {None, Shift, Ctrl, Alt, NumLock, ShiftNumLock}) {
            const BiosCode code = TranslateKey(key, held);
            if (IsExtended(code)) {
                EXPECT_GE(ScanCodeOf(code), 1) << key;
                EXPECT_LE(ScanCodeOf(code), 166) << key;
            } else {
                EXPECT_LT(code, 128) << key;
            }
        }
        const BiosCode alt = TranslateKey(key, Alt);
        if (alt == 0 || alt == ' ') continue;
        const auto [at, added] = altCodes.emplace(alt, key);
        EXPECT_TRUE(added) << "keys " << at->second << " and " << key << " give the same Alt code";
    }
}
