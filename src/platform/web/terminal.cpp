// The console in the browser: the page's terminal panel. Its keys come as the
// bytes a terminal sends (Enter 13, Backspace 127, an arrow as its escape
// sequence), read through the same line editing as on a terminal
// (line_editor.h), and the echo goes back to the panel. There are no
// signals: the break key is Ctrl+C typed on the panel.
#include "platform/console/terminal.h"

#include <string>

#include "platform/console/console.h"
#include "platform/console/input_stream.h"
#include "platform/console/line_editor.h"
#include "platform/run_error.h"
#include "platform/web/page_bridge.h"

namespace platform {

namespace {

constexpr int KeyBreak = 3;  // Ctrl-C
constexpr int KeyEsc = 27;
constexpr int KeyExtended = 0;  // what a key read gives for an extended key
// The page sends an extended key's whole sequence at once.
constexpr int EscapeWaitMs = 20;
constexpr int NoByte = -2;

struct TerminalState {
    int HeldByte = NoByte;  // read ahead after an Esc, for the next read
    LineEditor Editor;      // keeps the previous line for Ctrl-D and Ctrl-F
};

TerminalState Terminal;

int NextByte() {
    auto& t = Terminal;
    if (t.HeldByte != NoByte) {
        const int byte = t.HeldByte;
        t.HeldByte = NoByte;
        return byte;
    }
    return ReadInputByte();
}

}  // namespace

void StartTerminal() {}

bool InputIsTerminal() { return true; }

bool OutputIsTerminal() { return true; }

void WriteOutput(std::string_view text) { web::PageWrite(text); }

void ClearTerminalScreen() { WriteOutput("\x1b[2J\x1b[H"); }

bool ReadTerminalLine(std::string& line, std::string_view) {
    auto& t = Terminal;
    web::PageReadingKey(false);
    BeginLine(t.Editor);
    while (!t.Editor.Done) {
        const int byte = NextByte();
        if (byte < 0) return false;
        if (byte == KeyBreak) Break();
        const bool nextWaiting = byte == KeyEsc && InputByteWithin(EscapeWaitMs);
        WriteOutput(EditLine(t.Editor, byte, nextWaiting));
    }
    line = t.Editor.Line;
    return true;
}

int ReadTerminalKey(std::string_view) {
    auto& t = Terminal;
    web::PageReadingKey(true);
    int key = NextByte();
    if (key < 0) return -1;
    if (key == KeyBreak) Break();
    if (key == KeyEsc && InputByteWithin(EscapeWaitMs)) {
        EscapeStage stage = EscapeStage::Esc;
        const int next = NextByte();
        if (StepEscape(stage, next)) {
            while (stage != EscapeStage::None) {
                const int byte = NextByte();
                if (!StepEscape(stage, byte)) {
                    t.HeldByte = byte;
                    break;
                }
            }
            key = KeyExtended;
        } else {
            t.HeldByte = next;
        }
    }
    return key;
}

void RestoreTerminal() {}

}  // namespace platform
