// The console's line editing, key by key: the line it builds and the echo that
// shows it. Keys are given as bursts: the bytes of one burst arrive at once, as
// a terminal sends an extended key's escape sequence; a burst's last byte has
// nothing behind it, as when the Esc key is pressed alone.
#include "platform/console/line_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Drives the console line editor with raw key bytes and checks both the line it holds and the echo
// it returns. Key bytes go through one helper into EditLine, and what the editor carries from byte
// to byte lives in the LineEditor passed along. A table runs single lines on fresh editors, and
// further tests keep one editor over several BeginLine calls to see what survives and what is
// cleared. The last test plays the echo of random keys on a model screen and compares that screen
// with the line. BeginLine comes before the first key of a line, and PreviousLine, where a test
// sets it, before that.
std::string Feed(platform::LineEditor& editor, const std::vector<std::string>& bursts) {
    std::string echo;
    for (const std::string& burst : bursts) {
        for (std::size_t i = 0; i < burst.size(); ++i) {
            // True for all but the last byte of a burst: in "\x1b[D" Esc sees a byte waiting and
            // can open a sequence, while in the burst "\x1b" it sees none and is the Esc key.
            const bool nextWaiting = i + 1 < burst.size();
            echo += platform::EditLine(editor, static_cast<unsigned char>(burst[i]), nextWaiting);
        }
    }
    return echo;
}

// The echo that wipes characters off the end of the line: step back, overwrite with a space, step
// back again. It counts characters, not bytes, so a euro sign and an accented e, five bytes
// together, need Erased(2).
std::string Erased(int characters) {
    std::string echo;
    for (int i = 0; i < characters; ++i) echo += "\b \b";
    return echo;
}

struct EditCase {
    const char* Name;
    // The line that Ctrl-D and Ctrl-F copy from, by position: with "hello" here and "ab" typed,
    // Ctrl-D takes the character at index 2, an 'l'.
    std::string Previous;
    std::vector<std::string> Bursts;
    std::string Line;
    // All that was sent to the terminal, in order, so erased characters stay in it: "abc" and then
    // Ctrl-A gives "abc" followed by three erasures, though the line ends up empty.
    std::string Echo;
    bool Done;
};

TEST(LineEditor, KeysGiveTheLineAndItsEcho) {
    const std::string a126(126, 'a');
    // One byte short of the limit, so a two-byte character would make 127 and must be refused
    // whole rather than split.
    const std::string a125(125, 'a');
    // Some literals are split in two because a hex escape swallows any hex digit after it: "\x1b"
    // followed directly by c would read as one escape. The row with a zero byte needs the s
    // suffix, since a plain literal would end at that byte.
    const std::vector<EditCase> cases = {
        {"typed characters and Enter", "", {"abc\r"}, "abc", "abc\n", true},
        {"LF ends the line too", "", {"ab\n"}, "ab", "ab\n", true},
        {"no Enter yet", "", {"ab"}, "ab", "ab", false},
        {"Backspace erases the last character", "", {"abc\b"}, "ab", "abc\b \b", false},
        {"DEL erases the last character", "", {"abc\x7f"}, "ab", "abc\b \b", false},
        {"Ctrl-S erases the last character", "", {"abc\x13"}, "ab", "abc\b \b", false},
        {"erasing on an empty line shows nothing", "", {"\b\x7f\x13"}, "", "", false},
        {"a lone Esc erases the whole line", "", {"abc", "\x1b"}, "", "abc" + Erased(3), false},
        {"Ctrl-A erases the whole line", "", {"abc\x01"}, "", "abc" + Erased(3), false},
        {"Esc with a letter behind it is still the Esc key",
         "",
         {"abc\x1bxy"},
         "xy",
         "abc" + Erased(3) + "xy",
         false},
        {"Esc Esc erases twice over",
         "",
         {"ab\x1b\x1b"
          "c"},
         "c",
         "ab" + Erased(2) + "c",
         false},
        {"an arrow key is ignored", "", {"ab\x1b[Dc"}, "abc", "abc", false},
        {"an SS3 key (F1) is ignored", "", {"a\x1bOPb"}, "ab", "ab", false},
        {"a key with modifiers (Ctrl+Right) is ignored", "", {"a\x1b[1;5Cb"}, "ab", "ab", false},
        {"Delete and PgUp are ignored", "", {"ab\x1b[3~\x1b[5~c"}, "abc", "abc", false},
        {"the Linux console's F1 is ignored", "", {"a\x1b[[Ab"}, "ab", "ab", false},
        {"an Esc that came alone, then '[' typed",
         "",
         {"ab", "\x1b", "[D"},
         "[D",
         "ab" + Erased(2) + "[D",
         false},
        {"a control byte breaks off a sequence and is a key",
         "",
         {"ab\x1b[1\x7f"},
         "a",
         "ab\b \b",
         false},
        {"Enter inside a sequence still ends the line", "", {"ab\x1b[\r"}, "ab", "ab\n", true},
        {"other control keys are ignored",
         "",
         {"a\x02\x03\x05\x07\x09\x0b\x0c\x0e\x10\x1a\x1c\x1f\0b"s},
         "ab",
         "ab",
         false},
        {"Ctrl-D brings back one character of the previous line",
         "hello",
         {"\x04\x04"},
         "he",
         "he",
         false},
        {"Ctrl-D takes the character at the current length",
         "hello",
         {"ab\x04"},
         "abl",
         "abl",
         false},
        {"Ctrl-D past the previous line does nothing", "hi", {"abc\x04"}, "abc", "abc", false},
        {"Ctrl-F brings back the rest of the previous line",
         "hello",
         {"he\x06"},
         "hello",
         "hello",
         false},
        {"Ctrl-F after a longer line does nothing", "hi", {"abc\x06"}, "abc", "abc", false},
        {"Ctrl-F with no previous line does nothing", "", {"\x06"}, "", "", false},
        {"at most 126 characters are taken",
         "",
         {std::string(130, 'a') + "\r"},
         a126,
         a126 + "\n",
         true},
        {"Backspace at the limit makes room again",
         "",
         {a126 + "\bz"},
         a125 + "z",
         a126 + "\b \bz",
         false},
        {"Ctrl-F stops at the limit",
         std::string(126, 'b'),
         {"a\x06"},
         "a" + std::string(125, 'b'),
         "a" + std::string(125, 'b'),
         false},
        {"a UTF-8 character is taken", "", {"a\xc3\xa9"}, "a\xc3\xa9", "a\xc3\xa9", false},
        {"Backspace erases a UTF-8 character whole",
         "",
         {"a\xc3\xa9\b"},
         "a",
         "a\xc3\xa9\b \b",
         false},
        {"Esc counts characters, not bytes",
         "",
         {"\xe2\x82\xac\xc3\xa9", "\x1b"},
         "",
         "\xe2\x82\xac\xc3\xa9" + Erased(2),
         false},
        {"Ctrl-D brings back a UTF-8 character whole",
         "\xc3\xa9!",
         {"\x04"},
         "\xc3\xa9",
         "\xc3\xa9",
         false},
        {"Ctrl-D never starts inside a character", "\xc3\xa9!", {"x\x04"}, "x", "x", false},
        {"a character that does not fit is refused whole",
         "",
         {a125 + "\xc3\xa9"},
         a125,
         a125,
         false},
        {"stray and invalid bytes are ignored",
         "",
         {"\x80"
          "a\xff\xc0"
          "b"},
         "ab",
         "ab",
         false},
        {"a character cut short is dropped",
         "",
         {"a\xc3"
          "b"},
         "ab",
         "a\xc3"
         "b",
         false},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        platform::LineEditor editor;
        // Set before BeginLine, which has to leave the previous line in place for the recall keys.
        editor.PreviousLine = c.Previous;
        platform::BeginLine(editor);
        const std::string echo = Feed(editor, c.Bursts);
        EXPECT_EQ(editor.Line, c.Line);
        EXPECT_EQ(echo, c.Echo);
        EXPECT_EQ(editor.Done, c.Done);
    }
}

TEST(LineEditor, EnterMakesTheLineThePreviousOne) {
    platform::LineEditor editor;
    platform::BeginLine(editor);
    Feed(editor, {"abc\r"});
    EXPECT_EQ(editor.PreviousLine, "abc");

    platform::BeginLine(editor);
    EXPECT_EQ(editor.Line, "");
    EXPECT_FALSE(editor.Done);
    // After the x the line has length 1, so Ctrl-F adds "abc" from index 1 on, giving "xbc".
    EXPECT_EQ(Feed(editor, {"x\x06\r"}), "xbc\n");
    EXPECT_EQ(editor.Line, "xbc");
    EXPECT_EQ(editor.PreviousLine, "xbc");

    // An empty line is a previous line too.
    platform::BeginLine(editor);
    // Enter on an empty line must replace "xbc" as the previous line, or the Ctrl-F below would
    // bring it back.
    Feed(editor, {"\r"});
    platform::BeginLine(editor);
    EXPECT_EQ(Feed(editor, {"\x06"}), "");
}

TEST(LineEditor, KeysAfterEnterAreLeftAlone) {
    platform::LineEditor editor;
    platform::BeginLine(editor);
    Feed(editor, {"ab\r"});
    // Once Done is set, typing and erasing keys alike give no echo and leave the line as it was,
    // until BeginLine starts another.
    EXPECT_EQ(Feed(editor, {"cd\b\x01"}), "");
    EXPECT_EQ(editor.Line, "ab");
}

TEST(LineEditor, AnEscapeSequenceCutShortByANewLineDoesNotCarryOver) {
    platform::LineEditor editor;
    platform::BeginLine(editor);
    // Stops after a sequence's parameter digit. If BeginLine kept that state, the 'A' below would
    // be taken as the sequence's final byte and vanish.
    Feed(editor, {"a\x1b[1"});
    platform::BeginLine(editor);
    EXPECT_EQ(Feed(editor, {"A"}), "A");
    EXPECT_EQ(editor.Line, "A");
}

// The screen a terminal shows for the echo: one cell per character, "\b"
// moving back one cell, anything else written at the cursor.
struct Screen {
    std::vector<std::string> Cells;
    std::size_t Cursor = 0;
    std::string Pending;  // bytes of a UTF-8 character still coming

    void Show(const std::string& echo) {
        for (const char c : echo) {
            if (c == '\b') {
                // Cursor is unsigned, so stepping back from 0 would wrap to a huge index. The
                // assertion leaves only Show, so the caller has to check for the failure itself.
                ASSERT_GT(Cursor, 0u) << "backspace at the left edge";
                --Cursor;
                continue;
            }
            if (c == '\n') continue;
            Pending += c;
            // The cast matters where char is signed: 0xC3 would be negative there and pass for a
            // one-byte character.
            const auto lead = static_cast<unsigned char>(Pending[0]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            if (Pending.size() < length) continue;
            // A cell is added only at the right end; elsewhere the old one is overwritten. Erasing
            // the last of three characters thus leaves three cells, the third blank, with the
            // cursor at 2.
            if (Cursor == Cells.size()) Cells.emplace_back();
            Cells[Cursor++] = Pending;
            Pending.clear();
        }
    }

    std::string Text() const {
        std::string text;
        for (std::size_t i = 0; i < Cursor; ++i) text += Cells[i];
        return text;
    }

    // Text stops at the cursor, so it can't notice a character that was dropped from the line but
    // left on the screen; this check does.
    bool BlankAfterCursor() const {
        for (std::size_t i = Cursor; i < Cells.size(); ++i) {
            if (Cells[i] != " ") return false;
        }
        return true;
    }
};

// Random typing, from keys a terminal really sends: after every key the
// screen shows exactly the line, and the line stays within its limit.
TEST(LineEditor, TheEchoAlwaysShowsTheLine) {
    // Each key is a list of bursts, so { Esc, x } is Esc pressed alone and then a letter.
    // Characters come whole, because a cut one is echoed but not kept in the line, and screen and
    // line would differ. The run of 40 makes the length limit come within reach.
    const std::vector<std::vector<std::string>> keys = {
        {"a"},         {"Z"},
        {"7"},         {" "},
        {"\xc3\xa9"},  {"\xe2\x82\xac"},
        {"\b"},        {"\x7f"},
        {"\x13"},      {"\x01"},
        {"\x04"},      {"\x06"},
        {"\x02"},      {"\x1b"},
        {"\x1b[A"},    {"\x1bOP"},
        {"\x1b[1;5C"}, {"\x1b", "x"},
        {"\x1b[[B"},   {std::string(40, 'q')},
    };
    // A fixed seed repeats the same keys from run to run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    for (int run = 0; run < 300; ++run) {
        platform::LineEditor editor;
        // 132 bytes, longer than a line may be, so Ctrl-F can run into the limit. The two-byte
        // character at bytes 60 and 61 lets a recall at length 61 fall inside it. Only the first
        // line of a run sees this text, as Enter replaces it.
        editor.PreviousLine = std::string(60, 'p') + "\xc3\xa9" + std::string(70, 'r');
        Screen screen;
        for (int line = 0; line < 3; ++line) {
            platform::BeginLine(editor);
            screen = Screen{};
            for (int k = 0; k < 60; ++k) {
                const auto& key = keys[pick(random)];
                screen.Show(Feed(editor, key));
                // A failed assertion inside Show returns only from Show, so the test has to stop
                // here itself.
                if (HasFatalFailure()) return;
                ASSERT_LE(editor.Line.size(), static_cast<std::size_t>(platform::ConsoleLineMax));
                ASSERT_EQ(screen.Text(), editor.Line) << "run " << run;
                ASSERT_TRUE(screen.BlankAfterCursor()) << "run " << run;
            }
            // Ends the line so that the next round recalls from what was typed at random.
            Feed(editor, {"\r"});
            ASSERT_TRUE(editor.Done);
        }
    }
}

}  // namespace
