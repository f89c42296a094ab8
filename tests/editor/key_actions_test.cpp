// Which key presses the editor takes as its actions, and that every key the
// old program read reaches the command it reached before: each byte from
// standard input, each byte typed in the window, each extended key and each
// chord the window reports.
#include "editor/key_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "editor_fixture.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/headless/headless_keys.h"

namespace editor_test {
namespace {

using editor::KeyAction;
using platform::InputEvent;
using platform::Key;
using platform::KeyModifiers;

const KeyModifiers None{};
const KeyModifiers Shift{.Shift = true};
const KeyModifiers Ctrl{.Ctrl = true};
const KeyModifiers CtrlShift{.Shift = true, .Ctrl = true};
const KeyModifiers Alt{.Alt = true};
const KeyModifiers NumLock{.NumLock = true};

// A byte as standard input gives it, or as the window's text input types it.
InputEvent Typed(int byte) {
    InputEvent input;
    input.Bytes[0] = std::uint8_t(byte);
    input.ByteCount = 1;
    return input;
}

TEST(KeyActions, ActionsComeOnlyFromPressesWhoseBytesAreNoCommand) {
    struct Case {
        const char* name;
        Key key;
        KeyModifiers held;
        KeyAction kind;
        int code;
    };
    const Case cases[] = {
        {"arrow up", Key::Up, None, KeyAction::Arrow, 72},
        {"Shift+arrow: the plain arrow", Key::Left, Shift, KeyAction::Arrow, 75},
        {"keypad 2, NumLock off", platform::KeypadDigit(2), None, KeyAction::Arrow, 80},
        {"keypad 6, NumLock on: the key 6", platform::KeypadDigit(6), NumLock, KeyAction::Keys, 0},
        {"Ctrl+arrow: no action", Key::Right, Ctrl, KeyAction::Keys, 0},
        {"F1", Key::F1, None, KeyAction::FunctionKey, 1},
        {"F2", platform::FunctionKey(2), None, KeyAction::FunctionKey, 2},
        {"F3 stays the key =", platform::FunctionKey(3), None, KeyAction::Keys, 0},
        {"F4", platform::FunctionKey(4), None, KeyAction::FunctionKey, 4},
        {"F5", platform::FunctionKey(5), None, KeyAction::FunctionKey, 5},
        {"F6", platform::FunctionKey(6), None, KeyAction::FunctionKey, 6},
        {"F7", platform::FunctionKey(7), None, KeyAction::FunctionKey, 7},
        {"F8", platform::FunctionKey(8), None, KeyAction::FunctionKey, 8},
        {"F9 stays the key C", platform::FunctionKey(9), None, KeyAction::Keys, 0},
        {"F10", platform::FunctionKey(10), None, KeyAction::FunctionKey, 10},
        {"F11", platform::FunctionKey(11), None, KeyAction::FunctionKey, 11},
        {"Shift+F1 stays the key T", Key::F1, Shift, KeyAction::Keys, 0},
        {"Ctrl+F1: no action", Key::F1, Ctrl, KeyAction::Keys, 0},
        {"Alt+F2: no action", platform::FunctionKey(2), Alt, KeyAction::Keys, 0},
        {"Shift+F12: no action", Key::F12, Shift, KeyAction::Keys, 0},
        {"Ctrl+Z", platform::CharacterKey('z'), Ctrl, KeyAction::Chord, 'Z'},
        {"Ctrl+Shift+Z", platform::CharacterKey('z'), CtrlShift, KeyAction::Chord, 'Z'},
        {"Ctrl+S", platform::CharacterKey('s'), Ctrl, KeyAction::Chord, 'S'},
        {"Ctrl+M: a chord, though Enter gives 13 too", platform::CharacterKey('m'), Ctrl,
         KeyAction::Chord, 'M'},
        {"Alt+Z: no action", platform::CharacterKey('z'), Alt, KeyAction::Keys, 0},
        {"Ctrl+Enter: no chord", Key::Enter, Ctrl, KeyAction::Keys, 0},
        {"Enter", Key::Enter, None, KeyAction::Keys, 0},
        {"Ctrl+[ gives 27, no letter", platform::CharacterKey('['), Ctrl, KeyAction::Keys, 0},
        {"Ctrl+6 gives 30, no letter", platform::CharacterKey('6'), Ctrl, KeyAction::Keys, 0},
        {"Insert stays the key R", Key::Insert, None, KeyAction::Keys, 0},
        {"Escape", Key::Escape, None, KeyAction::Keys, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const editor::KeyMeaning meaning = editor::MeaningOf(WindowPress(c.key, c.held));
        EXPECT_EQ(meaning.Kind, c.kind);
        if (c.kind != KeyAction::Keys) {
            EXPECT_EQ(meaning.Code, c.code);
        }
        if (c.kind == KeyAction::Chord) {
            EXPECT_EQ(meaning.Shift, c.held.Shift);
        }
    }
}

// Ctrl and Alt together are how some systems report AltGr: a display that
// reports such a press with a control character has typed text, no chord.
TEST(KeyActions, CtrlWithAltIsNoChord) {
    InputEvent press = Typed(26);
    press.Pressed = platform::CharacterKey('z');
    press.Ctrl = true;
    EXPECT_EQ(editor::MeaningOf(press).Kind, KeyAction::Chord);
    press.Alt = true;
    EXPECT_EQ(editor::MeaningOf(press).Kind, KeyAction::Keys);
}

// Standard input and the window's typed text give keys only: Ctrl+Z's byte
// 26, or 0 and 59 (F1's bytes) one by one, are keys as they always were.
TEST(KeyActions, EveryByteFromStandardInputOrTypedIsAKey) {
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(editor::MeaningOf(Typed(byte)).Kind, KeyAction::Keys) << byte;
    }
}

// What the editor should do, written out from the key table rather than
// from the editor's code: the state a command reaches from the state before.
struct Model {
    int CursorX = 1;
    int CursorY = 1;
    int Tile = 0;
    int Room = 0;
    int Trap = 0;
    bool TrapMode = false;
    bool Overlay = false;
    bool Painter = false;  // the tile painter: only F6 and Esc close it
    map::MapGrid Grid;

    void Character(int c) {
        const int w = Grid.MapWidth;
        const int h = Grid.MapHeight;
        switch (c) {
        case '8': CursorY = CursorY > 1 ? CursorY - 1 : CursorY; break;
        case '2': CursorY = CursorY < h ? CursorY + 1 : CursorY; break;
        case '4': CursorX = CursorX > 1 ? CursorX - 1 : CursorX; break;
        case '6': CursorX = CursorX < w ? CursorX + 1 : CursorX; break;
        case '=': Tile = Tile == 123 ? -9 : Tile + 1; break;
        case '-': Tile = Tile == -9 ? 123 : Tile - 1; break;
        case ' ': map::SetCell(Grid.TileLayer, CursorX, CursorY, Tile); break;
        case ',':
            if (TrapMode && Trap > 0) --Trap;
            if (!TrapMode && Room > 0) --Room;
            break;
        case '.': (TrapMode ? Trap : Room) += 1; break;
        case 'R':
            if (!TrapMode) map::SetCell(Grid.RoomLayer, CursorX, CursorY, Room);
            break;
        case 'T':
            if (TrapMode) map::SetCell(Grid.TrapLayer, CursorX, CursorY, Trap);
            break;
        case 'C': TrapMode = !TrapMode; break;
        default: break;  // "E" ends the loop, which this test does not run
        }
    }

    // A key read while an overlay is open only closes it.
    void Key(int c) {
        if (Painter) {
            Painter = c != 27;
            return;
        }
        if (Overlay) {
            Overlay = false;
            return;
        }
        Character(c);
    }

    // The window's actions, as the editor had them: the arrows move as 8, 2,
    // 4 and 6; F1, F2 and F4 open an overlay; F5 takes the cursor cell's tile;
    // F6 opens the painter.
    void Action(KeyAction kind, int code) {
        if (Painter) {
            Painter = !(kind == KeyAction::FunctionKey && code == 6);
            return;
        }
        if (Overlay) {
            Overlay = false;
            return;
        }
        if (kind == KeyAction::Arrow) {
            Character(code == 72 ? '8' : code == 80 ? '2' : code == 75 ? '4' : '6');
        } else if (kind == KeyAction::FunctionKey) {
            if (code == 1 || code == 2 || code == 4) Overlay = true;
            if (code == 5) Tile = map::GetCell(Grid.TileLayer, CursorX, CursorY);
            if (code == 6) Painter = true;
        }
    }
};

class OldKeysTest : public EditorTest {
protected:
    Model Want;

    void Start() {
        FillPatternMap(30, 20);
        StartSession();
        Want.Grid = map::Grid;
    }

    void ExpectAsModelled(const std::string& what) {
        SCOPED_TRACE(what);
        const auto& st = editor::State;
        EXPECT_EQ(st.CursorX, Want.CursorX);
        EXPECT_EQ(st.CursorY, Want.CursorY);
        EXPECT_EQ(st.CurrentTile, Want.Tile);
        EXPECT_EQ(st.CurrentRoom, Want.Room);
        EXPECT_EQ(st.CurrentTrap, Want.Trap);
        EXPECT_EQ(st.EditMode, Want.TrapMode ? editor::TrapMode : editor::RoomMode);
        EXPECT_EQ(st.Overlay != editor::NoOverlay, Want.Overlay || Want.Painter);
        EXPECT_EQ(map::FormatMapFile(map::Grid), map::FormatMapFile(Want.Grid));
    }

    // A press reported by the window, handled as the loop handles it: a
    // press read as keys takes one pass of the loop a byte.
    void SendPress(const InputEvent& press) {
        platform::headless::QueueInput(press);
        editor::HandleKey();
        editor::RefreshView();
        if (editor::State.SecondByte >= 0) {
            editor::HandleKey();
            editor::RefreshView();
        }
    }
};

// Every byte 0 to 255 from standard input, then every extended key as the
// two bytes 0 and its scan code: each carries out the command of its
// character and nothing else (Insert's 82 is "R", F9's 67 is "C").
TEST_F(OldKeysTest, EveryByteAndEveryExtendedKeyFromStandardInputReachesItsCommand) {
    Start();
    for (int byte = 0; byte < 256; ++byte) {
        Press(std::string(1, char(byte)));
        Want.Key(byte);
        ExpectAsModelled("byte " + std::to_string(byte));
    }
    for (int scan = 0; scan < 256; ++scan) {
        Press(std::string(1, '\0') + char(scan));
        Want.Key(0);
        Want.Key(scan);
        ExpectAsModelled("0 and " + std::to_string(scan));
    }
    ExpectViewMatchesMap();
}

// Every key of the BIOS table as the window reports it, alone and with each
// modifier: a press whose bytes were a command reaches that command, byte by
// byte; the arrows and F1, F2, F4 to F8, F10 and F11 alone reach their
// actions; Ctrl with a letter does nothing but its chord (Ctrl+Z, Y and S
// are the chords' own tests).
TEST_F(OldKeysTest, EveryKeyTheWindowReportsReachesTheCommandItReachedBefore) {
    Start();
    std::vector<Key> keys;
    for (const char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789-=[]\\;'`,./"))
        keys.push_back(platform::CharacterKey(c));
    for (int n = 1; n <= 12; ++n) keys.push_back(platform::FunctionKey(n));
    for (int d = 0; d <= 9; ++d) keys.push_back(platform::KeypadDigit(d));
    for (const Key k : {Key::Enter,        Key::Escape,       Key::Backspace,
                        Key::Tab,          Key::Space,        Key::Up,
                        Key::Down,         Key::Left,         Key::Right,
                        Key::Home,         Key::End,          Key::PageUp,
                        Key::PageDown,     Key::Insert,       Key::Delete,
                        Key::KeypadPeriod, Key::KeypadDivide, Key::KeypadMultiply,
                        Key::KeypadMinus,  Key::KeypadPlus,   Key::KeypadEnter})
        keys.push_back(k);
    // The scan codes of the actions, as the editor has had them.
    const std::vector<std::pair<int, int>> functionKeys = {
        {59, 1}, {60, 2}, {62, 4}, {63, 5}, {64, 6}, {65, 7}, {66, 8}, {68, 10}, {133, 11}};
    int presses = 0;
    for (const Key key : keys) {
        for (const KeyModifiers held :
             {None, Shift, Ctrl, Alt, NumLock, KeyModifiers{true, false, false, true}}) {
            const platform::BiosCode code = platform::BiosCodeOf(key, held);
            if (code == 0) continue;  // typed as text, or nothing
            const char letter = platform::LetterOf(key);
            // The chords that act on the map or the clipboard are tested on their own.
            if (held.Ctrl && std::string_view("ZYSCXVF").find(letter) != std::string_view::npos)
                continue;
            const std::string what = std::string(platform::KeyName(key)) + " with " +
                                     std::to_string(held.Shift) + std::to_string(held.Ctrl) +
                                     std::to_string(held.Alt) + std::to_string(held.NumLock);
            SendPress(WindowPress(key, held));
            ++presses;
            if (platform::IsExtended(code)) {
                const int scan = platform::ScanCodeOf(code);
                int number = 0;
                for (const auto& [s, n] : functionKeys) number = s == scan ? n : number;
                if (scan == 72 || scan == 80 || scan == 75 || scan == 77) {
                    Want.Action(KeyAction::Arrow, scan);
                } else if (number != 0) {
                    // F8 and F10 open the entry (the counter, the map's size),
                    // which takes every key; Esc leaves it with nothing changed.
                    const bool entry = (number == 8 || number == 10) && !Want.Overlay;
                    Want.Action(KeyAction::FunctionKey, number);
                    if (entry) SendPress(WindowPress(Key::Escape));
                } else {
                    Want.Key(0);
                    Want.Key(scan);
                }
            } else if (held.Ctrl && letter != '\0') {
                Want.Action(KeyAction::Chord, letter);
            } else {
                Want.Key(code);
            }
            ExpectAsModelled(what);
        }
    }
    EXPECT_GT(presses, 300);
    ExpectViewMatchesMap();
}

}  // namespace
}  // namespace editor_test
