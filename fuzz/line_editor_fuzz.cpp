// The console's line editing fed raw key bytes, as a terminal delivers them.
// The last 8 bytes of the input tell, key by key, whether the next byte had
// already arrived (what tells an extended key's escape sequence from the Esc
// key); the rest are the keys.
//
// A model terminal draws the echo: a complete UTF-8 character takes a column,
// bytes of a character that never completes draw nothing, and "\b \b" blanks
// the last column; blanking a column left of the line's start would eat the
// prompt before it. After every key the terminal must show exactly the line
// typed so far, the line must fit ConsoleLineMax bytes, and an ended line must
// hold whole characters only and become the previous line.
//
// A model of the line, written here from the rules of the line editing, says
// what each key does to the line; after every key the editor's line must be
// the model's.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/line_editor.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::size_t CharacterLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The characters a terminal shows for `bytes`: whole UTF-8 characters only.
std::vector<std::string> Characters(std::string_view bytes) {
    std::vector<std::string> shown;
    std::string pending;
    std::size_t wanted = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (!pending.empty() && IsContinuation(byte)) {
            pending += c;
        } else {
            pending.assign(1, c);
            wanted = CharacterLength(byte);
        }
        if (wanted != 0 && pending.size() == wanted) {
            shown.push_back(pending);
            pending.clear();
        } else if (wanted == 0 || pending.size() > wanted) {
            pending.clear();
        }
    }
    return shown;
}

struct Terminal {
    std::vector<std::string> Columns;  // what is drawn, one character a column
    std::string Partial;               // bytes of a character still arriving

    // False when the echo erased past the start of the line.
    bool Draw(std::string_view echo) {
        static constexpr std::string_view Erase = "\b \b";
        while (!echo.empty()) {
            if (echo.substr(0, Erase.size()) == Erase) {
                Settle();
                if (Columns.empty()) return false;
                Columns.pop_back();
                echo.remove_prefix(Erase.size());
                continue;
            }
            const auto byte = static_cast<unsigned char>(echo.front());
            if (!IsContinuation(byte)) Settle();
            Partial += echo.front();
            echo.remove_prefix(1);
            const std::vector<std::string> whole = Characters(Partial);
            if (!whole.empty()) {
                Columns.insert(Columns.end(), whole.begin(), whole.end());
                Partial.clear();
            }
        }
        return true;
    }
    // A character that stops arriving drew nothing.
    void Settle() { Partial.clear(); }
};

// --- The model of the line -----------------------------------------------------
// Backspace (8), DEL (127) and Ctrl-S (19) take away the last character; Ctrl-A
// (1), and Esc (27) that comes alone, empty the line. Ctrl-D (4) adds the
// previous line's character that starts at the line's length in bytes, if it
// is whole there and fits; Ctrl-F (6) does so until it cannot. Enter (13 or
// 10) ends the line, which becomes the previous line. Other bytes below 32 do
// nothing. A byte from 32 up starts a character of 1 to 4 bytes (by its UTF-8
// lead), taken when all of it fits in ConsoleLineMax bytes, or continues the
// character the line ends inside. Any byte but a continuation first drops a
// character left incomplete. Esc with the next byte already there may open an
// extended key: "[" or "O" after it does (a second "[" after "[" too), then
// bytes 0x20 to 0x3F go on and one byte from 0x40 to 0x7E ends it, all
// dropped; a byte that does not fit ends it and is a key of its own, and after
// a bare Esc it also means that the Esc was the Esc key.
struct ModelLine {
    std::string Line;
    std::string Previous;
    enum { Plain, AfterEsc, AfterBracket, InKey } Escape = Plain;
    bool Ended = false;

    std::size_t Max() const { return static_cast<std::size_t>(platform::ConsoleLineMax); }

    // The line's last character is incomplete: its lead wants more bytes than follow.
    bool EndsInside() const {
        std::size_t start = Line.size();
        while (start > 0 && IsContinuation(static_cast<unsigned char>(Line[start - 1]))) --start;
        if (start == 0) return false;
        return Line.size() - (start - 1) <
               CharacterLength(static_cast<unsigned char>(Line[start - 1]));
    }

    void DropLastCharacter() {
        while (!Line.empty() && IsContinuation(static_cast<unsigned char>(Line.back())))
            Line.pop_back();
        if (!Line.empty()) Line.pop_back();
    }

    bool BringBackOne() {
        const std::size_t at = Line.size();
        if (at >= Previous.size()) return false;
        const std::size_t length = CharacterLength(static_cast<unsigned char>(Previous[at]));
        if (length == 0 || at + length > Previous.size() || at + length > Max()) return false;
        Line += Previous.substr(at, length);
        return true;
    }

    void Key(unsigned char key, bool nextWaiting) {
        if (Ended) return;
        if (Escape == AfterEsc) {
            Escape = key == '[' ? AfterBracket : key == 'O' ? InKey : Plain;
            if (Escape != Plain) return;
            Line.clear();  // the Esc key after all
        } else if (Escape == AfterBracket && key == '[') {
            Escape = InKey;
            return;
        } else if (Escape != Plain) {
            if (key >= 0x20 && key <= 0x3F) {
                Escape = InKey;
                return;
            }
            Escape = Plain;
            if (key >= 0x40 && key <= 0x7E) return;
        }
        if (!IsContinuation(key) && EndsInside()) DropLastCharacter();
        if (key == 8 || key == 127 || key == 19) {
            DropLastCharacter();
        } else if (key == 1 || (key == 27 && !nextWaiting)) {
            Line.clear();
        } else if (key == 27) {
            Escape = AfterEsc;
        } else if (key == 4) {
            BringBackOne();
        } else if (key == 6) {
            while (BringBackOne()) {}
        } else if (key == 13 || key == 10) {
            Previous = Line;
            Ended = true;
        } else if (key >= 32 && IsContinuation(key)) {
            if (EndsInside()) Line += static_cast<char>(key);
        } else if (key >= 32) {
            const std::size_t length = CharacterLength(key);
            if (length != 0 && Line.size() + length <= Max()) Line += static_cast<char>(key);
        }
    }
};

[[noreturn]] void Fail(const char* what, std::size_t key) {
    std::fprintf(stderr, "line editor fuzz: %s (key %zu)\n", what, key);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto waiting = input.ConsumeIntegral<std::uint64_t>();
    const std::vector<std::uint8_t> keys = input.ConsumeRemainingBytes<std::uint8_t>();

    platform::LineEditor editor;
    platform::BeginLine(editor);
    Terminal terminal;
    ModelLine model;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const bool nextWaiting = i + 1 < keys.size() && ((waiting >> (i % 64)) & 1) != 0;
        const std::string echo = platform::EditLine(editor, keys[i], nextWaiting);
        model.Key(keys[i], nextWaiting);
        if (editor.Line != model.Line) Fail("the key did to the line what the model does not", i);
        if (editor.Done != model.Ended) Fail("the line ended where the model's did not", i);
        if (editor.Line.size() > static_cast<std::size_t>(platform::ConsoleLineMax))
            Fail("the line outgrew the console's limit", i);
        if (editor.Done) {
            if (echo.empty() || echo.back() != '\n') Fail("Enter echoed no line end", i);
            if (!terminal.Draw(echo.substr(0, echo.size() - 1)))
                Fail("the echo erased the prompt", i);
            terminal.Settle();
            if (terminal.Columns != Characters(editor.Line))
                Fail("the screen differs from the ended line", i);
            std::string whole;
            for (const std::string& c : Characters(editor.Line)) whole += c;
            if (whole != editor.Line) Fail("an ended line holds part of a character", i);
            if (editor.PreviousLine != editor.Line)
                Fail("the ended line is not the previous line", i);
            if (editor.PreviousLine != model.Previous)
                Fail("the previous line is not the model's", i);
            platform::BeginLine(editor);
            terminal = Terminal{};
            model.Line.clear();
            model.Escape = ModelLine::Plain;
            model.Ended = false;
            continue;
        }
        if (!terminal.Draw(echo)) Fail("the echo erased the prompt", i);
        if (echo.find('\n') != std::string::npos) Fail("a line end echoed before Enter", i);
        if (terminal.Columns != Characters(editor.Line))
            Fail("the screen differs from the line typed", i);
    }
    return 0;
}
