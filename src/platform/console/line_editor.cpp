// The console's line editing, key by key, with its echo.
#include "platform/console/line_editor.h"

#include <cstddef>

namespace platform {

namespace {

constexpr int KeyCtrlA = 1;
constexpr int KeyCtrlD = 4;
constexpr int KeyCtrlF = 6;
constexpr int KeyBackspace = 8;
constexpr int KeyLineFeed = 10;
constexpr int KeyEnter = 13;
constexpr int KeyCtrlS = 19;
constexpr int KeyEsc = 27;
constexpr int KeyDel = 127;

constexpr const char* EraseEcho = "\b \b";  // back, blank out, back again

// UTF-8 continuation bytes have the bits 10xxxxxx (0x80 to 0xBF), so no ASCII byte or lead byte
// matches.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes of the UTF-8 character that `lead` starts; 0 for a byte that starts none.
std::size_t CharacterLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 would pass U+10FFFF, so
    // they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Steps back over the continuation bytes, then over the lead byte before them: for 61 C3 A9 it
// goes from 3 to 2 and returns 1. An empty line gives 0.
std::size_t StartOfLastCharacter(const std::string& line) {
    std::size_t start = line.size();
    while (start > 0 && IsContinuation(static_cast<unsigned char>(line[start - 1]))) --start;
    return start > 0 ? start - 1 : 0;
}

bool EndsInsideCharacter(const std::string& line) {
    if (line.empty()) return false;
    const std::size_t start = StartOfLastCharacter(line);
    // With 61 E2 82 the last character starts at 1 and has 2 of its 3 bytes, so the line is still
    // inside it.
    return line.size() - start < CharacterLength(static_cast<unsigned char>(line[start]));
}

// A character whose bytes stopped coming is dropped; the terminal drew nothing for it.
void DropIncompleteCharacter(std::string& line) {
    if (EndsInsideCharacter(line)) line.resize(StartOfLastCharacter(line));
}

// EditLine has already dropped an incomplete character, so the one removed here is on the screen
// and one erase echo matches it, taking it as one column wide.
std::string EraseLastCharacter(LineEditor& editor) {
    if (editor.Line.empty()) return {};
    editor.Line.resize(StartOfLastCharacter(editor.Line));
    return EraseEcho;
}

std::string EraseWholeLine(LineEditor& editor) {
    std::string echo;
    for (const char c : editor.Line) {
        // One erase per character, not per byte: counting continuation bytes too would move the
        // cursor back into the prompt.
        if (!IsContinuation(static_cast<unsigned char>(c))) echo += EraseEcho;
    }
    editor.Line.clear();
    return echo;
}

// Ctrl-D: the previous line's character at the current length, if it fits.
bool BringBackCharacter(LineEditor& editor, std::string& echo) {
    const std::string& previous = editor.PreviousLine;
    // The position is counted in bytes. If it falls on a continuation byte of the previous line,
    // CharacterLength gives 0 and nothing is brought back.
    const std::size_t at = editor.Line.size();
    if (at >= previous.size()) return false;
    const std::size_t length = CharacterLength(static_cast<unsigned char>(previous[at]));
    if (length == 0 || at + length > previous.size()) return false;
    if (at + length > static_cast<std::size_t>(ConsoleLineMax)) return false;
    editor.Line.append(previous, at, length);
    echo.append(previous, at, length);
    return true;
}

// A typed byte of a character: taken when the line has room for the whole character.
bool TakeByte(LineEditor& editor, unsigned char byte) {
    std::string& line = editor.Line;
    if (IsContinuation(byte)) {
        // No length check is needed here, as room for the whole character was checked at its lead
        // byte. When a lead was refused, its continuation bytes are refused here too.
        if (!EndsInsideCharacter(line)) return false;
    } else {
        const std::size_t length = CharacterLength(byte);
        if (length == 0 || line.size() + length > static_cast<std::size_t>(ConsoleLineMax))
            return false;
    }
    line += static_cast<char>(byte);
    return true;
}

}  // namespace

// Needed before each line: while Done is set, EditLine ignores every key.
void BeginLine(LineEditor& editor) {
    editor.Line.clear();
    editor.Escape = EscapeStage::None;
    editor.Done = false;
}

bool StepEscape(EscapeStage& stage, int key) {
    switch (stage) {
    case EscapeStage::None: return false;
    case EscapeStage::Esc:
        if (key == '[') {
            stage = EscapeStage::Csi;
            return true;
        }
        if (key == 'O') {
            stage = EscapeStage::Sequence;
            return true;
        }
        stage = EscapeStage::None;
        return false;
    case EscapeStage::Csi:
        // '[' is itself in the range of final bytes; without this case Esc [ [ A would end at the
        // second '[' and leave the A as typed text.
        if (key == '[') {
            stage = EscapeStage::Sequence;
            return true;
        }
        [[fallthrough]];
    case EscapeStage::Sequence:
        // Parameter and intermediate bytes, then one final byte.
        if (key >= 0x20 && key <= 0x3F) {
            stage = EscapeStage::Sequence;
            return true;
        }
        // A byte outside both ranges, such as a control key or -1, ends the sequence but is not
        // consumed; the caller still has to handle it.
        stage = EscapeStage::None;
        return key >= 0x40 && key <= 0x7E;
    }
    return false;
}

std::string EditLine(LineEditor& editor, int key, bool nextWaiting) {
    std::string echo;
    if (editor.Done || key < 0 || key > 255) return echo;

    if (editor.Escape != EscapeStage::None) {
        const bool afterEsc = editor.Escape == EscapeStage::Esc;
        // When the byte is not part of the sequence it goes on below as a key of its own: Esc then
        // x erases the line and then types x.
        if (StepEscape(editor.Escape, key)) return echo;
        if (afterEsc) echo += EraseWholeLine(editor);  // it was the Esc key after all
    }

    const auto byte = static_cast<unsigned char>(key);
    // Done before the key acts, so that Enter never stores a partial character and an erase never
    // blanks a column for one that was not drawn.
    if (!IsContinuation(byte)) DropIncompleteCharacter(editor.Line);

    switch (key) {
    case KeyBackspace:
    case KeyDel:
    case KeyCtrlS: echo += EraseLastCharacter(editor); break;
    case KeyEsc:
        if (nextWaiting) {
            editor.Escape = EscapeStage::Esc;
        } else {
            echo += EraseWholeLine(editor);
        }
        break;
    case KeyCtrlA: echo += EraseWholeLine(editor); break;
    case KeyCtrlD: BringBackCharacter(editor, echo); break;
    case KeyCtrlF:
        // Ends because each success lengthens Line, which can't pass the previous line's end or
        // ConsoleLineMax.
        while (BringBackCharacter(editor, echo)) {}
        break;
    case KeyEnter:
    case KeyLineFeed:
        // Line itself is kept for the caller to read until BeginLine clears it. An empty line also
        // replaces the previous one, leaving nothing to bring back.
        editor.PreviousLine = editor.Line;
        editor.Done = true;
        echo += '\n';
        break;
    default:
        if (key >= 32 && TakeByte(editor, byte)) echo += static_cast<char>(byte);
        break;
    }
    return echo;
}

}  // namespace platform
