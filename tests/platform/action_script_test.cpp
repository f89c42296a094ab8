// The headless display's script of window actions, read line by line: what
// each good line gives, as the window would report it, and what a wrong line
// is told.
#include "platform/headless/action_script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::InputEvent;
using platform::InputKind;
using platform::headless::ParseActionScript;
using platform::headless::ScriptAction;

// An action as one short line of text, for comparing lists:
// "2 key F1 0,59", "0 down 1 (45,37) shift", "3 wheel -1 (-1,-1)".
std::string Shown(const ScriptAction& action) {
    const InputEvent& in = action.Input;
    std::ostringstream out;
    // The place in the key stream leads every line, so an action with the right content but the
    // wrong place still fails the comparison.
    out << action.AfterKeys << ' ';
    switch (in.Kind) {
    case InputKind::Key:
        // The name comes without its modifiers, which are added from the flags at the end: ctrl+z
        // reads "key z 26 ctrl".
        out << "key " << platform::KeyName(in.Pressed) << ' ';
        // The cast prints each byte as a number, so a control character such as 26 stays readable
        // in a failure message. Only the first ByteCount entries are read.
        for (int i = 0; i < in.ByteCount; ++i) out << (i > 0 ? "," : "") << int(in.Bytes[i]);
        // Says outright that the key has no bytes, as for F12 alone, so that it can't be taken for
        // a key whose bytes were left out by mistake.
        if (in.ByteCount == 0) out << "no bytes";
        break;
    // Code is the button for a press or release, 1 for left and 3 for right. For a move it is the
    // held button, or 0 with none held, and for the wheel it is the signed number of notches.
    case InputKind::MouseDown: out << "down " << in.Code; break;
    case InputKind::MouseMove: out << "move " << in.Code; break;
    case InputKind::MouseUp: out << "up " << in.Code; break;
    case InputKind::Wheel: out << "wheel " << in.Code; break;
    // Closing the window carries a byte, compared here as a number: "at 7 close" must give "7 quit
    // 69".
    case InputKind::Quit: out << "quit " << int(in.Bytes[0]); break;
    // No wanted list below holds this kind or the two after it, so one of them turning up fails
    // its case with a line that names it.
    case InputKind::End: out << "end"; break;
    case InputKind::Waited: out << "waited"; break;
    case InputKind::Told: out << "told " << in.Text; break;
    }
    // Keys and the closing of the window are shown without a place; a wheel turn does have one,
    // (-1,-1) until the pointer has been somewhere.
    if (in.Kind != InputKind::Key && in.Kind != InputKind::Quit) {
        out << " (" << in.X << ',' << in.Y << ')';
    }
    // The flags come in this fixed order, whatever order the script used: Ctrl+Shift+Z reads
    // "shift ctrl".
    if (in.Shift) out << " shift";
    if (in.Ctrl) out << " ctrl";
    if (in.Alt) out << " alt";
    return out.str();
}

// Both tests go through here: the actions come back as text and the parser's message through
// error, so error may be compared only after this call.
std::vector<std::string> Parsed(const std::string& text, std::string& error) {
    std::vector<ScriptAction> actions;
    const bool ok = ParseActionScript(text, actions, error);
    std::vector<std::string> shown;
    for (const ScriptAction& action : actions) shown.push_back(Shown(action));
    if (!ok) {
        // A wrong line must also drop the actions of the good lines before it. Without this check
        // a caller could run the first half of a bad script.
        EXPECT_TRUE(actions.empty()) << "a wrong script gives no actions";
    }
    return shown;
}

// Each case is a whole script parsed on its own, so held buttons and the pointer's place must
// start anew: the wheel case that wants (-1,-1) comes after cases that clicked.
TEST(ActionScript, GoodLinesGiveWhatTheWindowReports) {
    struct Case {
        const char* name;
        std::string text;
        // The order counts as well as the content, since the lists are compared whole: a click is
        // its down, then its up.
        std::vector<std::string> want;
    };
    // Cell places are wanted as the middle of a cell 30 pixels wide and 25 high: x is (column - 1)
    // * 30 + 15 and y is (row - 1) * 25 + 12, so cell 2 3 is (45,62). A drag gives a down at its
    // first place, a move at each later one and an up at the last, so three places make four
    // actions. Moves name the left button when both are held, even inside a right-button drag.
    // "ctrl+KP+" must split into ctrl and the key KP+, whose name itself ends in a plus sign.
    const Case cases[] = {
        {"nothing: blank lines and comments", "\n   \n# a comment\n\t# another\n", {}},
        {"a function key, 0 and its scan code", "at 0 key F1", {"0 key F1 0,59"}},
        {"F3 gives its bytes, whatever they mean", "at 0 key F3", {"0 key F3 0,61"}},
        {"Shift+F1", "at 4 key shift+F1", {"4 key F1 0,84 shift"}},
        {"Ctrl+Z, a control character", "at 2 key ctrl+z", {"2 key z 26 ctrl"}},
        {"Ctrl+Shift+Z in any case", "AT 2 KEY Ctrl+Shift+Z", {"2 key z 26 shift ctrl"}},
        {"Alt+Q", "at 0 key alt+q", {"0 key q 0,16 alt"}},
        {"the arrow keys", "at 0 key Up\nat 0 key left", {"0 key Up 0,72", "0 key Left 0,75"}},
        {"the keypad with NumLock on types its digit", "at 0 key numlock+KP8", {"0 key KP8 56"}},
        {"the keypad's plus, alone and with Ctrl",
         "at 0 key KP+\nat 0 key ctrl+KP+",
         {"0 key KP+ 43", "0 key KP+ 0,144 ctrl"}},
        {"Enter and Escape",
         "at 1 key Enter\nat 1 key escape",
         {"1 key Enter 13", "1 key Escape 27"}},
        {"a click on a cell: its middle, down and up",
         "at 0 click left cell 2 3",
         {"0 down 1 (45,62)", "0 up 1 (45,62)"}},
        {"a right click on a pixel",
         "at 0 click right pixel 639 349",
         {"0 down 3 (639,349)", "0 up 3 (639,349)"}},
        {"a pixel off the screen, over the window's bars",
         "at 0 click left pixel -20 400",
         {"0 down 1 (-20,400)", "0 up 1 (-20,400)"}},
        {"a click with modifiers",
         "at 0 click left cell 1 1 shift+ctrl",
         {"0 down 1 (15,12) shift ctrl", "0 up 1 (15,12) shift ctrl"}},
        {"press, move and release",
         "at 0 press left cell 2 4\nat 0 move cell 7 4\nat 0 release left cell 7 4",
         {"0 down 1 (45,87)", "0 move 1 (195,87)", "0 up 1 (195,87)"}},
        {"a drag through cells, with Shift",
         "at 5 drag cell 2 6 to cell 3 7 to cell 4 8 shift",
         {"5 down 1 (45,137) shift", "5 move 1 (75,162) shift", "5 move 1 (105,187) shift",
          "5 up 1 (105,187) shift"}},
        {"a right-button drag with Ctrl: its moves name the right button",
         "at 1 drag right cell 2 2 to cell 4 3 ctrl",
         {"1 down 3 (45,37) ctrl", "1 move 3 (105,62) ctrl", "1 up 3 (105,62) ctrl"}},
        {"moves with no button held, before a press and after its release",
         "at 0 move cell 2 2\nat 0 press left cell 1 1\nat 0 release left cell 1 1\n"
         "at 0 move pixel 300 10 ctrl",
         {"0 move 0 (45,37)", "0 down 1 (15,12)", "0 up 1 (15,12)", "0 move 0 (300,10) ctrl"}},
        {"a move while only the right button is held",
         "at 0 press right cell 1 1\nat 0 move cell 2 1\nat 0 release right cell 2 1",
         {"0 down 3 (15,12)", "0 move 3 (45,12)", "0 up 3 (45,12)"}},
        {"a right drag while the left button is held: the moves name the left",
         "at 0 press left cell 1 1\nat 0 drag right cell 2 2 to cell 3 3\nat 0 release left "
         "cell 3 3",
         {"0 down 1 (15,12)", "0 down 3 (45,37)", "0 move 1 (75,62)", "0 up 3 (75,62)",
          "0 up 1 (75,62)"}},
        {"the wheel at the pointer's last place",
         "at 0 click left cell 3 2\nat 0 wheel +2",
         {"0 down 1 (75,37)", "0 up 1 (75,37)", "0 wheel 2 (75,37)"}},
        {"the wheel before the pointer was anywhere, with Shift",
         "at 0 wheel -1 shift",
         {"0 wheel -1 (-1,-1) shift"}},
        {"the wheel at a place", "at 0 wheel 1 pixel 5 6", {"0 wheel 1 (5,6)"}},
        {"the window closed", "at 7 close", {"7 quit 69"}},
        {"F12 alone and PrintScreen: the display's own keys, no bytes",
         "at 0 key F12\nat 0 key shift+PrintScreen",
         {"0 key F12 no bytes", "0 key PrintScreen no bytes shift"}},
        {"F12 with Shift gives its bytes", "at 0 key shift+F12", {"0 key F12 0,136 shift"}},
        {"places may stay or grow; comments after an action; CR LF lines",
         "at 0 key F2   # the palette\r\nat 0 key F4\r\nat 3 key F5\r\n",
         {"0 key F2 0,60", "0 key F4 0,62", "3 key F5 0,63"}},
        {"a last line without its line end", "at 1 key Down", {"1 key Down 0,80"}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure's message. The checks are EXPECTs, so the later cases
        // still run after one fails.
        SCOPED_TRACE(c.name);
        // Starts with text in it, to prove that a good script clears the message and does not
        // merely leave it alone.
        std::string error = "not cleared";
        EXPECT_EQ(Parsed(c.text, error), c.want);
        EXPECT_EQ(error, "");
    }
}

// Messages are compared whole, so any change to the parser's wording has to be made here too.
TEST(ActionScript, AWrongLineIsToldWithItsNumberAndWhy) {
    struct Case {
        // The script itself serves as the case's name in the trace below.
        const char* text;
        std::string error;
    };
    const Case cases[] = {
        {"key F1", "line 1: a line starts with its place in the key stream: at N ACTION"},
        {"at key F1",
         "line 1: after 'at' comes how many keys come before: a number from 0, "
         "not 'key'"},
        {"at -1 key F1",
         "line 1: after 'at' comes how many keys come before: a number from 0, "
         "not '-1'"},
        {"at 3x key F1",
         "line 1: after 'at' comes how many keys come before: a number from 0, "
         "not '3x'"},
        {"at 99999999999 key F1",
         "line 1: after 'at' comes how many keys come before: a number "
         "from 0, not '99999999999'"},
        {"at 0", "line 1: an action is missing after the place in the key stream"},
        {"# first\n\nat 2 key F1\nat 1 key F2", "line 4: at 1 comes before the line above's at 2"},
        {"at 0 clik left cell 1 1",
         "line 1: 'clik' is no action: key, press, release, click, move, drag, wheel or close"},
        {"at 0 key", "line 1: a key is missing: key NAME, as key F1 or key ctrl+z"},
        {"at 0 key F13", "line 1: 'F13' is no key name"},
        {"at 0 key ctrl+", "line 1: 'ctrl+' is no key name"},
        {"at 0 key hyper+a", "line 1: 'hyper' is no modifier (shift, ctrl, alt)"},
        {"at 0 key ctrl+ctrl+a", "line 1: 'ctrl' is held twice"},
        {"at 0 key F1 F2", "line 1: unexpected 'F2' at the end"},
        {"at 0 key a",
         "line 1: 'a' gives the program no key (the window types it as text, or it gives "
         "nothing): put a typed character on standard input"},
        {"at 0 key ctrl+alt+a",
         "line 1: 'ctrl+alt+a' gives the program no key (the window types it as text, or it "
         "gives nothing): put a typed character on standard input"},
        {"at 0 key alt+Enter",
         "line 1: 'alt+Enter' makes the window full screen and reaches no "
         "program"},
        {"at 0 key ctrl+Pause",
         "line 1: 'ctrl+Pause' is the break key; the end of standard "
         "input ends a run as it does"},
        {"at 0 click middle cell 1 1", "line 1: 'middle' is no button: left or right"},
        {"at 0 click", "line 1: a button is missing: left or right"},
        {"at 0 click left", "line 1: a place is missing: cell COLUMN ROW or pixel X Y"},
        {"at 0 click left cel 1 1", "line 1: 'cel' is no place: cell COLUMN ROW or pixel X Y"},
        {"at 0 click left cell 0 1",
         "line 1: cell 0 1 is off the screen (columns 1 to 22, "
         "rows 1 to 14)"},
        {"at 0 click left cell 23 1",
         "line 1: cell 23 1 is off the screen (columns 1 to 22, "
         "rows 1 to 14)"},
        {"at 0 click left cell 1 15",
         "line 1: cell 1 15 is off the screen (columns 1 to 22, "
         "rows 1 to 14)"},
        {"at 0 click left cell 1", "line 1: a cell is two numbers from 1: cell COLUMN ROW"},
        {"at 0 click left cell -1 2", "line 1: a cell is two numbers from 1: cell COLUMN ROW"},
        {"at 0 click left pixel 1 y", "line 1: a pixel is two whole numbers: pixel X Y"},
        {"at 0 click left pixel 1280 0", "line 1: pixel 1280 0 is too far off the screen"},
        {"at 0 click left cell 1 1 meta", "line 1: 'meta' is no modifier (shift, ctrl, alt)"},
        {"at 0 click left cell 1 1 shift ctrl", "line 1: unexpected 'ctrl' at the end"},
        {"at 0 click left cell 1 1 shift+", "line 1: a modifier is missing after the last '+'"},
        {"at 0 move cell 2", "line 1: a cell is two numbers from 1: cell COLUMN ROW"},
        {"at 0 press left cell 1 1\nat 0 press left cell 2 2",
         "line 2: the left button is already down"},
        {"at 0 press left cell 1 1\nat 0 drag cell 2 2 to cell 3 3",
         "line 2: the left button is already down"},
        {"at 0 press right cell 1 1\nat 0 drag right cell 2 2 to cell 3 3",
         "line 2: the right button is already down"},
        {"at 0 drag middle cell 2 2 to cell 3 3",
         "line 1: 'middle' is no place: cell COLUMN ROW or pixel X Y"},
        {"at 0 release left cell 1 1", "line 1: the left button is not down"},
        {"at 0 press right cell 1 1\nat 0 click right cell 1 1",
         "line 2: the right button is already down"},
        {"at 0 press right cell 1 1\nat 0 release right cell 1 1\nat 0 release right cell 1 1",
         "line 3: the right button is not down"},
        {"at 0 drag cell 2 2", "line 1: a drag goes somewhere: drag AT to AT"},
        {"at 0 drag cell 2 2 to", "line 1: a place is missing: cell COLUMN ROW or pixel X Y"},
        {"at 0 wheel", "line 1: the wheel turns by notches from -100 to 100, not 0: wheel +1"},
        {"at 0 wheel 0", "line 1: the wheel turns by notches from -100 to 100, not 0: wheel +1"},
        {"at 0 wheel 101", "line 1: the wheel turns by notches from -100 to 100, not 0: wheel +1"},
        {"at 0 wheel up", "line 1: the wheel turns by notches from -100 to 100, not 0: wheel +1"},
        {"at 0 close now", "line 1: unexpected 'now' at the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Empty at the start, so the text compared below can only come from the parser.
        std::string error;
        EXPECT_EQ(Parsed(c.text, error), std::vector<std::string>{});
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
