// The BIOS key table: for each key, what it gave alone and with Shift, Ctrl
// or Alt held, and for the keypad what it gave with NumLock on. Scan codes
// are those of the PC/AT enhanced keyboard BIOS.
#include "platform/keyboard/bios_keys.h"

#include <cctype>

namespace platform {

namespace {

constexpr BiosCode X(int scanCode) { return Extended(scanCode); }

struct BiosKey {
    Key Pressed;
    std::string_view Name;  // in a script of window actions
    BiosCode Normal;
    BiosCode Shift;
    BiosCode Ctrl;
    BiosCode Alt;
    BiosCode NumLock;  // keypad only: the character with NumLock on (Shift reverses it)
};

// A 0 in Normal or Shift leaves the key to text input, which knows the
// keyboard layout; Ctrl and Alt combinations type no text and come from here.
// PrintScreen and Pause give the program nothing: the display keeps them
// (the screen saved, Ctrl+Break).
// clang-format off
constexpr BiosKey BiosKeys[] = {
    // key              name         Normal  Shift   Ctrl    Alt     NumLock
    {Key::Enter,        "Enter",     13,     13,     10,     X(28),  0},
    {Key::Escape,       "Escape",    27,     27,     27,     X(1),   0},
    {Key::Backspace,    "Backspace", 8,      8,      127,    X(14),  0},
    {Key::Tab,          "Tab",       9,      X(15),  X(148), X(165), 0},
    {Key::Space,        "Space",     0,      0,      32,     32,     0},

    // The cursor block; Shift gives the plain key, as on the PC.
    {Key::Up,           "Up",        X(72),  X(72),  X(141), X(152), 0},
    {Key::Down,         "Down",      X(80),  X(80),  X(145), X(160), 0},
    {Key::Left,         "Left",      X(75),  X(75),  X(115), X(155), 0},
    {Key::Right,        "Right",     X(77),  X(77),  X(116), X(157), 0},
    {Key::Home,         "Home",      X(71),  X(71),  X(119), X(151), 0},
    {Key::End,          "End",       X(79),  X(79),  X(117), X(159), 0},
    {Key::PageUp,       "PageUp",    X(73),  X(73),  X(132), X(153), 0},
    {Key::PageDown,     "PageDown",  X(81),  X(81),  X(118), X(161), 0},
    {Key::Insert,       "Insert",    X(82),  X(82),  X(146), X(162), 0},
    {Key::Delete,       "Delete",    X(83),  X(83),  X(147), X(163), 0},

    // Function keys.
    {FunctionKey(1),    "F1",        X(59),  X(84),  X(94),  X(104), 0},
    {FunctionKey(2),    "F2",        X(60),  X(85),  X(95),  X(105), 0},
    {FunctionKey(3),    "F3",        X(61),  X(86),  X(96),  X(106), 0},
    {FunctionKey(4),    "F4",        X(62),  X(87),  X(97),  X(107), 0},
    {FunctionKey(5),    "F5",        X(63),  X(88),  X(98),  X(108), 0},
    {FunctionKey(6),    "F6",        X(64),  X(89),  X(99),  X(109), 0},
    {FunctionKey(7),    "F7",        X(65),  X(90),  X(100), X(110), 0},
    {FunctionKey(8),    "F8",        X(66),  X(91),  X(101), X(111), 0},
    {FunctionKey(9),    "F9",        X(67),  X(92),  X(102), X(112), 0},
    {FunctionKey(10),   "F10",       X(68),  X(93),  X(103), X(113), 0},
    {FunctionKey(11),   "F11",       X(133), X(135), X(137), X(139), 0},
    {FunctionKey(12),   "F12",       X(134), X(136), X(138), X(140), 0},

    // The keypad: with NumLock off (or Shift with it on) the cursor keys.
    // Alt with keypad digits typed a character by its code on the PC; that
    // is not offered, so Alt gives nothing.
    {KeypadDigit(8),    "KP8",       X(72),  X(72),  X(141), 0,      '8'},
    {KeypadDigit(2),    "KP2",       X(80),  X(80),  X(145), 0,      '2'},
    {KeypadDigit(4),    "KP4",       X(75),  X(75),  X(115), 0,      '4'},
    {KeypadDigit(6),    "KP6",       X(77),  X(77),  X(116), 0,      '6'},
    {KeypadDigit(7),    "KP7",       X(71),  X(71),  X(119), 0,      '7'},
    {KeypadDigit(1),    "KP1",       X(79),  X(79),  X(117), 0,      '1'},
    {KeypadDigit(9),    "KP9",       X(73),  X(73),  X(132), 0,      '9'},
    {KeypadDigit(3),    "KP3",       X(81),  X(81),  X(118), 0,      '3'},
    {KeypadDigit(5),    "KP5",       0,      0,      X(143), 0,      '5'},
    {KeypadDigit(0),    "KP0",       X(82),  X(82),  X(146), 0,      '0'},
    {Key::KeypadPeriod, "KP.",       X(83),  X(83),  X(147), 0,      '.'},
    {Key::KeypadDivide, "KP/",       '/',    '/',    X(149), X(164), 0},
    {Key::KeypadMultiply,"KP*",       '*',    '*',    X(150), X(55),  0},
    {Key::KeypadMinus,  "KP-",       '-',    '-',    X(142), X(74),  0},
    {Key::KeypadPlus,   "KP+",       '+',    '+',    X(144), X(78),  0},
    {Key::KeypadEnter,  "KPEnter",   13,     13,     10,     X(166), 0},

    // Letters: Ctrl gives 1 to 26, Alt the letter's scan code.
    {CharacterKey('a'), "a",         0,      0,      1,      X(30),  0},
    {CharacterKey('b'), "b",         0,      0,      2,      X(48),  0},
    {CharacterKey('c'), "c",         0,      0,      3,      X(46),  0},
    {CharacterKey('d'), "d",         0,      0,      4,      X(32),  0},
    {CharacterKey('e'), "e",         0,      0,      5,      X(18),  0},
    {CharacterKey('f'), "f",         0,      0,      6,      X(33),  0},
    {CharacterKey('g'), "g",         0,      0,      7,      X(34),  0},
    {CharacterKey('h'), "h",         0,      0,      8,      X(35),  0},
    {CharacterKey('i'), "i",         0,      0,      9,      X(23),  0},
    {CharacterKey('j'), "j",         0,      0,      10,     X(36),  0},
    {CharacterKey('k'), "k",         0,      0,      11,     X(37),  0},
    {CharacterKey('l'), "l",         0,      0,      12,     X(38),  0},
    {CharacterKey('m'), "m",         0,      0,      13,     X(50),  0},
    {CharacterKey('n'), "n",         0,      0,      14,     X(49),  0},
    {CharacterKey('o'), "o",         0,      0,      15,     X(24),  0},
    {CharacterKey('p'), "p",         0,      0,      16,     X(25),  0},
    {CharacterKey('q'), "q",         0,      0,      17,     X(16),  0},
    {CharacterKey('r'), "r",         0,      0,      18,     X(19),  0},
    {CharacterKey('s'), "s",         0,      0,      19,     X(31),  0},
    {CharacterKey('t'), "t",         0,      0,      20,     X(20),  0},
    {CharacterKey('u'), "u",         0,      0,      21,     X(22),  0},
    {CharacterKey('v'), "v",         0,      0,      22,     X(47),  0},
    {CharacterKey('w'), "w",         0,      0,      23,     X(17),  0},
    {CharacterKey('x'), "x",         0,      0,      24,     X(45),  0},
    {CharacterKey('y'), "y",         0,      0,      25,     X(21),  0},
    {CharacterKey('z'), "z",         0,      0,      26,     X(44),  0},

    // Digits and punctuation: typed as text; some have Ctrl and Alt codes.
    {CharacterKey('1'), "1",         0,      0,      0,      X(120), 0},
    {CharacterKey('2'), "2",         0,      0,      X(3),   X(121), 0},
    {CharacterKey('3'), "3",         0,      0,      0,      X(122), 0},
    {CharacterKey('4'), "4",         0,      0,      0,      X(123), 0},
    {CharacterKey('5'), "5",         0,      0,      0,      X(124), 0},
    {CharacterKey('6'), "6",         0,      0,      30,     X(125), 0},
    {CharacterKey('7'), "7",         0,      0,      0,      X(126), 0},
    {CharacterKey('8'), "8",         0,      0,      0,      X(127), 0},
    {CharacterKey('9'), "9",         0,      0,      0,      X(128), 0},
    {CharacterKey('0'), "0",         0,      0,      0,      X(129), 0},
    {CharacterKey('-'), "-",         0,      0,      31,     X(130), 0},
    {CharacterKey('='), "=",         0,      0,      0,      X(131), 0},
    {CharacterKey('['), "[",         0,      0,      27,     X(26),  0},
    {CharacterKey(']'), "]",         0,      0,      29,     X(27),  0},
    {CharacterKey('\\'),"\\",        0,      0,      28,     X(43),  0},
    {CharacterKey(';'), ";",         0,      0,      0,      X(39),  0},
    {CharacterKey('\''),"'",         0,      0,      0,      X(40),  0},
    {CharacterKey('`'), "`",         0,      0,      0,      X(41),  0},
    {CharacterKey(','), ",",         0,      0,      0,      X(51),  0},
    {CharacterKey('.'), ".",         0,      0,      0,      X(52),  0},
    {CharacterKey('/'), "/",         0,      0,      0,      X(53),  0},

    // Keys of the display's own.
    {Key::PrintScreen,  "PrintScreen", 0,    0,      0,      0,      0},
    {Key::Pause,        "Pause",     0,      0,      0,      0,      0},
};
// clang-format on

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

BiosCode BiosCodeOf(Key key, KeyModifiers held) {
    for (const BiosKey& entry : BiosKeys) {
        if (entry.Pressed != key) continue;
        // Ctrl and Alt together are how some systems report AltGr, which
        // types a character of the layout: leave it to text input.
        if (held.Ctrl && held.Alt) return 0;
        if (held.Alt) return entry.Alt;
        if (held.Ctrl) return entry.Ctrl;
        if (entry.NumLock != 0 && held.NumLock != held.Shift) return entry.NumLock;
        return held.Shift ? entry.Shift : entry.Normal;
    }
    return 0;
}

std::string_view KeyName(Key key) {
    for (const BiosKey& entry : BiosKeys) {
        if (entry.Pressed == key) return entry.Name;
    }
    return "";
}

Key KeyNamed(std::string_view name) {
    for (const BiosKey& entry : BiosKeys) {
        if (SameName(entry.Name, name)) return entry.Pressed;
    }
    return Key::None;
}

}  // namespace platform
