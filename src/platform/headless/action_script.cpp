// The headless display's script of window actions, line by line.
#include "platform/headless/action_script.h"

#include <cctype>
#include <charconv>
#include <cstddef>

#include "platform/graph/graph.h"
#include "platform/keyboard/bios_keys.h"

namespace platform::headless {

namespace {

// The cells that "cell C R" counts: the map view's, 30 x 25 pixels from the
// screen's top left corner.
constexpr int CellWidth = 30;
// An odd height, so the halving in Place rounds down: the middle of a cell is 12 pixels below its
// top, not 12.5.
constexpr int CellHeight = 25;
// It fits a 32-bit long with either sign, so negating a number that passed the limit cannot
// overflow.
constexpr long MaxCount = 1000000000L;  // keys before an action; a wheel's notches are few

// The line's words, and which one is read next.
struct Words {
    // Views into the script's text, not copies: they are good only while the caller's text stands.
    std::vector<std::string_view> List;
    std::size_t Next = 0;
    bool AtEnd() const { return Next >= List.size(); }
    // An empty view stands for the line's end. Split stores no empty word, so callers can test
    // what they took instead of asking AtEnd first.
    std::string_view Peek() const { return AtEnd() ? std::string_view() : List[Next]; }
    std::string_view Take() { return AtEnd() ? std::string_view() : List[Next++]; }
};

// Blanks and tabs part the words, however many there are. After trailing blanks no word is left
// and nothing is added, so a blank line gives an empty list.
Words Split(std::string_view line) {
    Words words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > i) words.List.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

// Equal but for the case of letters, so "Ctrl+F2" and "ctrl+f2" read alike. The casts matter
// because tolower is undefined for a negative char, which a byte above 127 can be.
bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A whole decimal number, with a sign when `signedAllowed`, within +-MaxCount.
bool Number(std::string_view word, long& value, bool signedAllowed) {
    bool negative = false;
    if (signedAllowed && !word.empty() && (word[0] == '+' || word[0] == '-')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    // from_chars takes a minus sign of its own, so without the digit test "--5" would pass once
    // its first sign is cut off, and "-5" would pass where no sign is allowed.
    if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0]))) return false;
    long magnitude = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude);
    // The whole word must be used up, which refuses "3x", and a number too large for long comes
    // back as an error in `ec`. `value` is left as it was on failure.
    if (ec != std::errc() || end != word.data() + word.size() || magnitude > MaxCount) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

std::string Quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

// One line's reading: the actions it gives, or why not.
struct LineReader {
    // Replaced for each line, while the held buttons and the pointer's place carry on through the
    // whole script.
    Words W;
    std::string Error;
    bool LeftHeld = false;  // the script's buttons, from line to line
    bool RightHeld = false;
    int PointerX = -1;  // where the pointer last was
    int PointerY = -1;

    // Returns false so that a caller can fail and return in one statement. The first reason stays
    // if a second one follows.
    bool Fail(std::string why) {
        if (Error.empty()) Error = std::move(why);
        return false;
    }

    // "shift+ctrl" and the like: every part a modifier, none twice.
    bool Modifiers(std::string_view word, KeyModifiers& held, bool numLockAllowed) {
        while (!word.empty()) {
            // Takes one part a turn: "shift+ctrl" gives "shift", then "ctrl", where no plus is
            // left and the loop ends. A missing part, as in "shift++alt", is empty and refused as
            // no modifier.
            const std::size_t plus = word.find('+');
            const std::string_view part = word.substr(0, plus);
            bool* flag = nullptr;
            if (Same(part, "shift")) flag = &held.Shift;
            if (Same(part, "ctrl")) flag = &held.Ctrl;
            if (Same(part, "alt")) flag = &held.Alt;
            if (numLockAllowed && Same(part, "numlock")) flag = &held.NumLock;
            if (flag == nullptr) return Fail(Quoted(part) + " is no modifier (shift, ctrl, alt)");
            if (*flag) return Fail(Quoted(part) + " is held twice");
            *flag = true;
            if (plus == std::string_view::npos) break;
            word.remove_prefix(plus + 1);
            if (word.empty()) return Fail("a modifier is missing after the last '+'");
        }
        return true;
    }

    // The optional modifiers that end a mouse line.
    bool MouseModifiers(InputEvent& input) {
        // The modifiers are a single word, so "shift ctrl" with a blank between fails on "ctrl".
        // Num Lock is not accepted here, since only the three flags below are passed on to a mouse
        // event.
        KeyModifiers held;
        if (!W.AtEnd() && !Modifiers(W.Take(), held, false)) return false;
        if (!W.AtEnd()) return Fail("unexpected " + Quoted(W.Peek()) + " at the end");
        input.Shift = held.Shift;
        input.Ctrl = held.Ctrl;
        input.Alt = held.Alt;
        return true;
    }

    // Takes three words and changes x and y only on success. If words are missing, Take gives
    // empty ones and Number refuses them, so a short line needs no test of its own.
    bool Place(int& x, int& y) {
        const std::string_view kind = W.Take();
        if (kind.empty()) return Fail("a place is missing: cell COLUMN ROW or pixel X Y");
        const bool cell = Same(kind, "cell");
        if (!cell && !Same(kind, "pixel")) {
            return Fail(Quoted(kind) + " is no place: cell COLUMN ROW or pixel X Y");
        }
        long a = 0;
        long b = 0;
        const std::string_view first = W.Take();
        const std::string_view second = W.Take();
        // A sign is allowed for a pixel, which may lie left of or above the screen, but not for a
        // cell, which counts from 1.
        if (!Number(first, a, !cell) || !Number(second, b, !cell)) {
            return Fail(cell ? "a cell is two numbers from 1: cell COLUMN ROW"
                             : "a pixel is two whole numbers: pixel X Y");
        }
        if (cell) {
            // The last column and row may be cut by the screen's edge.
            constexpr int columns = (ScreenWidth + CellWidth - 1) / CellWidth;
            constexpr int rows = (ScreenHeight + CellHeight - 1) / CellHeight;
            if (a < 1 || b < 1 || a > columns || b > rows) {
                return Fail("cell " + std::string(first) + " " + std::string(second) +
                            " is off the screen (columns 1 to " + std::to_string(columns) +
                            ", rows 1 to " + std::to_string(rows) + ")");
            }
            // Cells count from 1 and pixels from 0, hence the minus one: cell 3 2 gives x = 2 * 30
            // + 15 = 75 and y = 1 * 25 + 12 = 37.
            x = int(a - 1) * CellWidth + CellWidth / 2;
            y = int(b - 1) * CellHeight + CellHeight / 2;
        } else {
            // A pixel off the screen is where the window reports a pointer
            // over its bars; a few screens' worth is plenty.
            if (a < -ScreenWidth || b < -ScreenHeight || a >= 2 * ScreenWidth ||
                b >= 2 * ScreenHeight) {
                return Fail("pixel " + std::string(first) + " " + std::string(second) +
                            " is too far off the screen");
            }
            x = int(a);
            y = int(b);
        }
        return true;
    }

    bool Button(int& button) {
        const std::string_view word = W.Take();
        if (Same(word, "left")) {
            button = LeftButton;
        } else if (Same(word, "right")) {
            button = RightButton;
        } else {
            return Fail((word.empty() ? "a button is missing" : Quoted(word) + " is no button") +
                        ": left or right");
        }
        return true;
    }

    // Builds the event and also moves the remembered pointer there, so that a later wheel line
    // without a place turns at this one. The modifiers are filled in afterwards by WithModifiers.
    InputEvent Mouse(InputKind kind, int code, int x, int y) {
        InputEvent input;
        input.Kind = kind;
        input.Code = code;
        input.X = x;
        input.Y = y;
        PointerX = x;
        PointerY = y;
        return input;
    }

    // The events of `list` get the line's modifiers.
    bool WithModifiers(std::vector<InputEvent>& list) {
        // A scratch event that only carries the three flags from MouseModifiers to the list. This
        // must run after the action has taken its own words, as whatever is left is read as
        // modifiers.
        InputEvent held;
        if (!MouseModifiers(held)) return false;
        for (InputEvent& input : list) {
            input.Shift = held.Shift;
            input.Ctrl = held.Ctrl;
            input.Alt = held.Alt;
        }
        return true;
    }

    // A button goes down only when it is up and up only when it is down, as
    // the window reports them.
    bool Track(const InputEvent& input) {
        // Moves and wheel turns change no button, so they pass untouched.
        if (input.Kind != InputKind::MouseDown && input.Kind != InputKind::MouseUp) return true;
        bool& held = input.Code == LeftButton ? LeftHeld : RightHeld;
        const char* name = input.Code == LeftButton ? "the left button" : "the right button";
        const bool down = input.Kind == InputKind::MouseDown;
        if (down && held) return Fail(std::string(name) + " is already down");
        if (!down && !held) return Fail(std::string(name) + " is not down");
        held = down;
        return true;
    }

    bool KeyAction(std::vector<InputEvent>& out) {
        const std::string_view word = W.Take();
        if (word.empty()) return Fail("a key is missing: key NAME, as key F1 or key ctrl+z");
        // A key's modifiers are joined to its name, so the action is one word and "key ctrl z" is
        // refused.
        if (!W.AtEnd()) return Fail("unexpected " + Quoted(W.Peek()) + " at the end");
        // The key's name is the last part; a name of "+" alone ends in "++".
        std::size_t cut = word.rfind('+');
        // A plus at the very end belongs to the name, so the cut goes to the plus before it:
        // "ctrl+kp+" parts into "ctrl" and "kp+", and "kp+" alone has no modifiers.
        if (cut != std::string_view::npos && cut + 1 == word.size() && cut > 0) {
            cut = word.substr(0, cut).rfind('+');
        }
        const std::string_view name = cut == std::string_view::npos ? word : word.substr(cut + 1);
        KeyModifiers held;
        if (cut != std::string_view::npos && !Modifiers(word.substr(0, cut), held, true)) {
            return false;
        }
        const Key key = KeyNamed(name);
        if (key == Key::None) return Fail(Quoted(name) + " is no key name");
        InputEvent input;
        input.Kind = InputKind::Key;
        input.Pressed = key;
        input.Shift = held.Shift;
        input.Ctrl = held.Ctrl;
        input.Alt = held.Alt;
        const bool alone = !held.Shift && !held.Ctrl && !held.Alt;
        if (key == Key::PrintScreen || (key == Key::F12 && alone)) {
            // The display's own key: it saves the screen and gives no byte.
            out.push_back(input);
            return true;
        }
        // This chord and the break key are refused before the key's code is looked up, so that the
        // author reads the particular reason and not the general one.
        if (held.Alt && !held.Ctrl && (key == Key::Enter || key == Key::KeypadEnter)) {
            return Fail(Quoted(word) + " makes the window full screen and reaches no program");
        }
        if (held.Ctrl && key == Key::Pause) {
            return Fail(Quoted(word) +
                        " is the break key; the end of standard input ends a run as it does");
        }
        const BiosCode code = BiosCodeOf(key, held);
        if (code == 0) {
            return Fail(Quoted(word) +
                        " gives the program no key (the window types it as text, or it "
                        "gives nothing): put a typed character on standard input");
        }
        // An extended key is two bytes for the program, a zero and then the scan code; any other
        // is one byte, as ctrl+z is 26.
        if (IsExtended(code)) {
            input.Bytes[0] = 0;
            input.Bytes[1] = static_cast<std::uint8_t>(ScanCodeOf(code));
            input.ByteCount = 2;
        } else {
            input.Bytes[0] = static_cast<std::uint8_t>(code);
            input.ByteCount = 1;
        }
        out.push_back(input);
        return true;
    }

    // The action of the rest of the line, as the window's reports.
    bool Action(std::vector<InputEvent>& out) {
        const std::string_view verb = W.Take();
        if (verb.empty()) return Fail("an action is missing after the place in the key stream");
        if (Same(verb, "key")) return KeyAction(out);
        if (Same(verb, "close")) {
            if (!W.AtEnd()) return Fail("unexpected " + Quoted(W.Peek()) + " at the end");
            InputEvent input;
            input.Kind = InputKind::Quit;
            // The byte is set here because the display queues script actions as they are, and its
            // ReadKey passes over events without bytes: a close without it would be lost there.
            input.Bytes[0] = 'E';
            input.ByteCount = 1;
            out.push_back(input);
            return true;
        }
        int x = 0;
        int y = 0;
        int button = 0;
        std::vector<InputEvent> list;
        if (Same(verb, "press") || Same(verb, "release") || Same(verb, "click")) {
            // The button is read before the place, in the order of the words on the line.
            if (!Button(button) || !Place(x, y)) return false;
            const bool click = Same(verb, "click");
            // A click passes both tests and gives a down and an up at the same place; press and
            // release give one event each.
            if (click || Same(verb, "press"))
                list.push_back(Mouse(InputKind::MouseDown, button, x, y));
            if (click || Same(verb, "release"))
                list.push_back(Mouse(InputKind::MouseUp, button, x, y));
        } else if (Same(verb, "move")) {
            if (!Place(x, y)) return false;
            // The window names the left button while both are held, and no
            // button while none is.
            list.push_back(Mouse(InputKind::MouseMove,
                                 LeftHeld    ? LeftButton
                                 : RightHeld ? RightButton
                                             : 0,
                                 x, y));
        } else if (Same(verb, "drag")) {
            button = LeftButton;
            // Only looks at the next word, so that in "drag cell 2 4 to cell 7 4" the word "cell"
            // is still there for Place.
            if ((Same(W.Peek(), "left") || Same(W.Peek(), "right")) && !Button(button))
                return false;
            if (!Place(x, y)) return false;
            list.push_back(Mouse(InputKind::MouseDown, button, x, y));
            // x and y keep the latest place, which is where the button comes up. "drag cell 2 4 to
            // cell 7 4" gives a down at 45, 87, a move to 195, 87 and an up there.
            while (Same(W.Peek(), "to")) {
                W.Take();
                if (!Place(x, y)) return false;
                // A move while the other button is held names the left one.
                list.push_back(Mouse(InputKind::MouseMove, LeftHeld ? LeftButton : button, x, y));
            }
            // One event means the down alone, with no "to" after it.
            if (list.size() < 2) return Fail("a drag goes somewhere: drag AT to AT");
            list.push_back(Mouse(InputKind::MouseUp, button, x, y));
        } else if (Same(verb, "wheel")) {
            long notches = 0;
            const std::string_view word = W.Take();
            if (!Number(word, notches, true) || notches == 0 || notches > 100 || notches < -100) {
                return Fail("the wheel turns by notches from -100 to 100, not 0: wheel +1");
            }
            // Where the last mouse action left the pointer, or -1, -1 when the script has had
            // none. A next word that is no place is left for the modifiers.
            x = PointerX;
            y = PointerY;
            const std::string_view next = W.Peek();
            if ((Same(next, "cell") || Same(next, "pixel")) && !Place(x, y)) return false;
            // For a wheel event the code is the signed count of notches, not a button.
            list.push_back(Mouse(InputKind::Wheel, int(notches), x, y));
        } else {
            return Fail(Quoted(verb) +
                        " is no action: key, press, release, click, move, drag, wheel or close");
        }
        if (!WithModifiers(list)) return false;
        // The buttons are followed only now, so LeftHeld and RightHeld above still tell the state
        // before this line. `out` gets the events only if all of them pass.
        for (const InputEvent& input : list) {
            if (!Track(input)) return false;
        }
        out.insert(out.end(), list.begin(), list.end());
        return true;
    }
};

}  // namespace

// Stops at the first wrong line. An empty script, or one of comments alone, succeeds with no
// actions.
bool ParseActionScript(std::string_view text, std::vector<ScriptAction>& actions,
                       std::string& error) {
    actions.clear();
    error.clear();
    LineReader reader;
    long lastAfter = 0;
    long lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are passed over, so the number in an error is the
        // one an editor shows.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline. Adding one to npos would wrap to zero, remove
        // nothing and read the same line forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // No key is named "#": it starts a comment wherever it stands.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        reader.W = Split(line);
        if (reader.W.AtEnd()) continue;
        reader.Error.clear();
        long after = 0;
        std::vector<InputEvent> inputs;
        bool ok = true;
        if (!Same(reader.W.Take(), "at")) {
            ok = reader.Fail("a line starts with its place in the key stream: at N ACTION");
        } else if (const std::string_view n = reader.W.Take(); !Number(n, after, false)) {
            ok = reader.Fail("after 'at' comes how many keys come before: a number from 0, not " +
                             Quoted(n));
        } else if (after < lastAfter) {
            // An equal number is fine, a smaller one is not: the display queues actions from the
            // front and stops at the first that is not yet due.
            ok = reader.Fail("at " + std::to_string(after) + " comes before the line above's at " +
                             std::to_string(lastAfter));
        } else {
            ok = reader.Action(inputs);
        }
        if (!ok) {
            error = "line " + std::to_string(lineNumber) + ": " + reader.Error;
            actions.clear();
            return false;
        }
        lastAfter = after;
        // Events of one line share its number, so a drag's down, moves and up fall due together.
        for (const InputEvent& input : inputs) actions.push_back({after, input});
    }
    return true;
}

}  // namespace platform::headless
