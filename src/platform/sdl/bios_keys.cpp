// The BIOS key table: for each key, what it gave alone and with Shift, Ctrl
// or Alt held, and for the keypad what it gave with NumLock on. Scan codes
// are those of the PC/AT enhanced keyboard BIOS.
#include "platform/sdl/bios_keys.h"

namespace platform::sdl {

namespace {

constexpr BiosCode X(int scanCode) { return Extended(scanCode); }

struct BiosKey {
    SDL_Keycode Key;
    BiosCode Normal;
    BiosCode Shift;
    BiosCode Ctrl;
    BiosCode Alt;
    BiosCode NumLock;  // keypad only: the character with NumLock on (Shift reverses it)
};

// A 0 in Normal or Shift leaves the key to text input, which knows the
// keyboard layout; Ctrl and Alt combinations type no text and come from here.
// clang-format off
constexpr BiosKey BiosKeys[] = {
    // key              Normal  Shift   Ctrl    Alt     NumLock
    {SDLK_RETURN,      13,     13,     10,     X(28),  0},
    {SDLK_ESCAPE,      27,     27,     27,     X(1),   0},
    {SDLK_BACKSPACE,   8,      8,      127,    X(14),  0},
    {SDLK_TAB,         9,      X(15),  X(148), X(165), 0},
    {SDLK_SPACE,       0,      0,      32,     32,     0},

    // The cursor block; Shift gives the plain key, as on the PC.
    {SDLK_UP,          X(72),  X(72),  X(141), X(152), 0},
    {SDLK_DOWN,        X(80),  X(80),  X(145), X(160), 0},
    {SDLK_LEFT,        X(75),  X(75),  X(115), X(155), 0},
    {SDLK_RIGHT,       X(77),  X(77),  X(116), X(157), 0},
    {SDLK_HOME,        X(71),  X(71),  X(119), X(151), 0},
    {SDLK_END,         X(79),  X(79),  X(117), X(159), 0},
    {SDLK_PAGEUP,      X(73),  X(73),  X(132), X(153), 0},
    {SDLK_PAGEDOWN,    X(81),  X(81),  X(118), X(161), 0},
    {SDLK_INSERT,      X(82),  X(82),  X(146), X(162), 0},
    {SDLK_DELETE,      X(83),  X(83),  X(147), X(163), 0},

    // Function keys.
    {SDLK_F1,          X(59),  X(84),  X(94),  X(104), 0},
    {SDLK_F2,          X(60),  X(85),  X(95),  X(105), 0},
    {SDLK_F3,          X(61),  X(86),  X(96),  X(106), 0},
    {SDLK_F4,          X(62),  X(87),  X(97),  X(107), 0},
    {SDLK_F5,          X(63),  X(88),  X(98),  X(108), 0},
    {SDLK_F6,          X(64),  X(89),  X(99),  X(109), 0},
    {SDLK_F7,          X(65),  X(90),  X(100), X(110), 0},
    {SDLK_F8,          X(66),  X(91),  X(101), X(111), 0},
    {SDLK_F9,          X(67),  X(92),  X(102), X(112), 0},
    {SDLK_F10,         X(68),  X(93),  X(103), X(113), 0},
    {SDLK_F11,         X(133), X(135), X(137), X(139), 0},
    {SDLK_F12,         X(134), X(136), X(138), X(140), 0},

    // The keypad: with NumLock off (or Shift with it on) the cursor keys.
    // Alt with keypad digits typed a character by its code on the PC; that
    // is not offered, so Alt gives nothing.
    {SDLK_KP_8,        X(72),  X(72),  X(141), 0,      '8'},
    {SDLK_KP_2,        X(80),  X(80),  X(145), 0,      '2'},
    {SDLK_KP_4,        X(75),  X(75),  X(115), 0,      '4'},
    {SDLK_KP_6,        X(77),  X(77),  X(116), 0,      '6'},
    {SDLK_KP_7,        X(71),  X(71),  X(119), 0,      '7'},
    {SDLK_KP_1,        X(79),  X(79),  X(117), 0,      '1'},
    {SDLK_KP_9,        X(73),  X(73),  X(132), 0,      '9'},
    {SDLK_KP_3,        X(81),  X(81),  X(118), 0,      '3'},
    {SDLK_KP_5,        0,      0,      X(143), 0,      '5'},
    {SDLK_KP_0,        X(82),  X(82),  X(146), 0,      '0'},
    {SDLK_KP_PERIOD,   X(83),  X(83),  X(147), 0,      '.'},
    {SDLK_KP_DIVIDE,   '/',    '/',    X(149), X(164), 0},
    {SDLK_KP_MULTIPLY, '*',    '*',    X(150), X(55),  0},
    {SDLK_KP_MINUS,    '-',    '-',    X(142), X(74),  0},
    {SDLK_KP_PLUS,     '+',    '+',    X(144), X(78),  0},
    {SDLK_KP_ENTER,    13,     13,     10,     X(166), 0},

    // Letters: Ctrl gives 1 to 26, Alt the letter's scan code.
    {SDLK_a,           0,      0,      1,      X(30),  0},
    {SDLK_b,           0,      0,      2,      X(48),  0},
    {SDLK_c,           0,      0,      3,      X(46),  0},
    {SDLK_d,           0,      0,      4,      X(32),  0},
    {SDLK_e,           0,      0,      5,      X(18),  0},
    {SDLK_f,           0,      0,      6,      X(33),  0},
    {SDLK_g,           0,      0,      7,      X(34),  0},
    {SDLK_h,           0,      0,      8,      X(35),  0},
    {SDLK_i,           0,      0,      9,      X(23),  0},
    {SDLK_j,           0,      0,      10,     X(36),  0},
    {SDLK_k,           0,      0,      11,     X(37),  0},
    {SDLK_l,           0,      0,      12,     X(38),  0},
    {SDLK_m,           0,      0,      13,     X(50),  0},
    {SDLK_n,           0,      0,      14,     X(49),  0},
    {SDLK_o,           0,      0,      15,     X(24),  0},
    {SDLK_p,           0,      0,      16,     X(25),  0},
    {SDLK_q,           0,      0,      17,     X(16),  0},
    {SDLK_r,           0,      0,      18,     X(19),  0},
    {SDLK_s,           0,      0,      19,     X(31),  0},
    {SDLK_t,           0,      0,      20,     X(20),  0},
    {SDLK_u,           0,      0,      21,     X(22),  0},
    {SDLK_v,           0,      0,      22,     X(47),  0},
    {SDLK_w,           0,      0,      23,     X(17),  0},
    {SDLK_x,           0,      0,      24,     X(45),  0},
    {SDLK_y,           0,      0,      25,     X(21),  0},
    {SDLK_z,           0,      0,      26,     X(44),  0},

    // Digits and punctuation: typed as text; some have Ctrl and Alt codes.
    {SDLK_1,           0,      0,      0,      X(120), 0},
    {SDLK_2,           0,      0,      X(3),   X(121), 0},
    {SDLK_3,           0,      0,      0,      X(122), 0},
    {SDLK_4,           0,      0,      0,      X(123), 0},
    {SDLK_5,           0,      0,      0,      X(124), 0},
    {SDLK_6,           0,      0,      30,     X(125), 0},
    {SDLK_7,           0,      0,      0,      X(126), 0},
    {SDLK_8,           0,      0,      0,      X(127), 0},
    {SDLK_9,           0,      0,      0,      X(128), 0},
    {SDLK_0,           0,      0,      0,      X(129), 0},
    {SDLK_MINUS,       0,      0,      31,     X(130), 0},
    {SDLK_EQUALS,      0,      0,      0,      X(131), 0},
    {SDLK_LEFTBRACKET, 0,      0,      27,     X(26),  0},
    {SDLK_RIGHTBRACKET,0,      0,      29,     X(27),  0},
    {SDLK_BACKSLASH,   0,      0,      28,     X(43),  0},
    {SDLK_SEMICOLON,   0,      0,      0,      X(39),  0},
    {SDLK_QUOTE,       0,      0,      0,      X(40),  0},
    {SDLK_BACKQUOTE,   0,      0,      0,      X(41),  0},
    {SDLK_COMMA,       0,      0,      0,      X(51),  0},
    {SDLK_PERIOD,      0,      0,      0,      X(52),  0},
    {SDLK_SLASH,       0,      0,      0,      X(53),  0},
};
// clang-format on

}  // namespace

BiosCode TranslateKey(SDL_Keycode key, KeyModifiers held) {
    for (const BiosKey& entry : BiosKeys) {
        if (entry.Key != key) continue;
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

}  // namespace platform::sdl
