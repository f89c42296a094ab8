// The text screen and keyboard, on a terminal or on pipes and files.
//
// On a terminal, keys and lines come from the terminal form of this system
// (terminal.h), with its own echo and line editing.
//
// Not on a terminal, a line is the bytes up to LF, CR or CR LF, and a key is
// one byte. A line end right behind a key read that way belongs to the key,
// since a piped answer to "Y/N" stands on a line of its own; and the LF of a
// CR LF may not have arrived yet when its CR ends a line. Both are dropped at
// the start of the console's next read, which has to wait for input anyway:
// an LF after a CR that ended a line, and a line end (LF, CR or CR LF) after
// a key.
//
// What was written since the last read is the prompt of the next one: the
// terminal form draws it again when the program comes back from a stop (job
// control). An ending signal noted while piped input is awaited ends the run
// (end_request.h); no edits are open while the console reads.
#include "platform/console/console.h"

#include <string>

#include "platform/console/end_request.h"
#include "platform/console/input_stream.h"
#include "platform/console/terminal.h"
#include "platform/run_error.h"

namespace platform {

namespace {

constexpr int NoByte = -2;  // nothing held back (-1 is the end of input)

// What the next read drops first when it comes (see the top of the file).
enum class PendingLineEnd { None, Lf, Any };

struct PlainInput {
    int HeldByte = NoByte;  // read ahead while dropping a line end, for the next read
    PendingLineEnd Pending = PendingLineEnd::None;
};

PlainInput Plain;

std::string Prompt;  // written since the last read ended

int NextByte() {
    auto& p = Plain;
    if (p.HeldByte != NoByte) {
        const int byte = p.HeldByte;
        p.HeldByte = NoByte;
        return byte;
    }
    return ReadInputByte();
}

// The next byte of piped input; ending signals are acted on while it waits.
int NextPlainByte() {
    for (;;) {
        const int byte = NextByte();
        if (byte != InputSignalled) return byte;
        TakeWake();
        if (EndRequested()) EndAsRequested();
    }
}

void DropPendingLineEnd() {
    auto& p = Plain;
    while (p.Pending != PendingLineEnd::None) {
        const PendingLineEnd pending = p.Pending;
        p.Pending = PendingLineEnd::None;
        const int byte = NextPlainByte();
        if (byte == '\n') return;
        if (byte == '\r' && pending == PendingLineEnd::Any) {
            p.Pending = PendingLineEnd::Lf;
            continue;
        }
        p.HeldByte = byte;
    }
}

[[noreturn]] void EndOfInput() {
    RestoreTerminal();
    Break();
}

// A plain line of piped or redirected input. Past ConsoleLineMax bytes the
// rest of the line is dropped. A last line without a line end still counts;
// false only when the input ended before any byte of the line.
bool ReadPlainLine(std::string& line) {
    auto& p = Plain;
    DropPendingLineEnd();
    line.clear();
    bool any = false;
    for (;;) {
        const int byte = NextPlainByte();
        if (byte < 0) return any;
        any = true;
        if (byte == '\n') return true;
        if (byte == '\r') {
            p.Pending = PendingLineEnd::Lf;
            return true;
        }
        if (line.size() < static_cast<std::size_t>(ConsoleLineMax)) line += static_cast<char>(byte);
    }
}

bool ReadAnyLine(std::string& line) {
    StartTerminal();
    const bool got = InputIsTerminal() ? ReadTerminalLine(line, Prompt) : ReadPlainLine(line);
    Prompt.clear();
    return got;
}

}  // namespace

void ClearScreen() {
    StartTerminal();
    if (OutputIsTerminal()) ClearTerminalScreen();
}

void Write(std::string_view text) {
    StartTerminal();
    Prompt += text;
    WriteOutput(text);
}

void WriteLine(std::string_view text) {
    StartTerminal();
    std::string line(text);
    line += '\n';
    Prompt += line;
    WriteOutput(line);
}

int ReadKeyNoEcho() {
    auto& p = Plain;
    StartTerminal();
    if (InputIsTerminal()) {
        const int key = ReadTerminalKey(Prompt);
        Prompt.clear();
        if (key < 0) EndOfInput();
        return key;
    }
    DropPendingLineEnd();
    Prompt.clear();
    const int key = NextPlainByte();
    if (key < 0) EndOfInput();
    if (key == '\r') {
        p.Pending = PendingLineEnd::Lf;
    } else if (key != '\n') {
        p.Pending = PendingLineEnd::Any;
    }
    return key;
}

std::string ReadLine() {
    std::string line;
    if (!ReadAnyLine(line)) EndOfInput();
    return line;
}

void WaitForEnter() {
    std::string line;
    ReadAnyLine(line);
}

}  // namespace platform
