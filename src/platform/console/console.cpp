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
#include "platform/console/console.h"

#include <string>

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

int NextByte() {
    auto& p = Plain;
    if (p.HeldByte != NoByte) {
        const int byte = p.HeldByte;
        p.HeldByte = NoByte;
        return byte;
    }
    return ReadInputByte();
}

void DropPendingLineEnd() {
    auto& p = Plain;
    while (p.Pending != PendingLineEnd::None) {
        const PendingLineEnd pending = p.Pending;
        p.Pending = PendingLineEnd::None;
        const int byte = NextByte();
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
        const int byte = NextByte();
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
    return InputIsTerminal() ? ReadTerminalLine(line) : ReadPlainLine(line);
}

}  // namespace

void ClearScreen() {
    StartTerminal();
    if (OutputIsTerminal()) ClearTerminalScreen();
}

void Write(std::string_view text) {
    StartTerminal();
    WriteOutput(text);
}

void WriteLine(std::string_view text) {
    StartTerminal();
    std::string line(text);
    line += '\n';
    WriteOutput(line);
}

int ReadKeyNoEcho() {
    auto& p = Plain;
    StartTerminal();
    if (InputIsTerminal()) {
        const int key = ReadTerminalKey();
        if (key < 0) EndOfInput();
        return key;
    }
    DropPendingLineEnd();
    const int key = NextByte();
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
