#pragma once
// The console's line editing: a typed line built key by key, with the echo
// that shows each change on the screen. A plain record and a procedure over
// key bytes, so that every key's effect is checked without a terminal.
//
// Keys: Backspace (8), DEL (127, what terminals send for Backspace) and
// Ctrl-S (19) erase the last character; Esc (27) and Ctrl-A (1) erase the
// whole line; Ctrl-D (4) brings back the character of the previous line that
// stands at the current length, Ctrl-F (6) all the rest of the previous line;
// Enter (13, or 10) ends the line. Other control keys are ignored, and so are
// extended keys, which a terminal sends as escape sequences (Esc '[' ... or
// Esc 'O' ..., up to a final byte from 0x40 to 0x7E). At most ConsoleLineMax
// bytes are taken. Bytes from 128 up are taken as parts of UTF-8 characters:
// a character is erased and brought back whole, and a line never ends inside
// one.
#include <string>

#include "platform/console/console.h"

namespace platform {

// How far an extended key's escape sequence has been read.
enum class EscapeStage {
    None,      // not in a sequence
    Esc,       // an Esc with another byte right behind it: the Esc key or an extended key
    Csi,       // Esc '[' read; a second '[' (the Linux console's F1 to F5) continues it
    Sequence,  // inside a sequence, up to and including its final byte
};

struct LineEditor {
    std::string Line;          // typed so far, at most ConsoleLineMax bytes
    std::string PreviousLine;  // the line ended last, for Ctrl-D and Ctrl-F
    EscapeStage Escape = EscapeStage::None;
    bool Done = false;  // Enter has ended Line
};

// Starts a new, empty line; the previous line stays for Ctrl-D and Ctrl-F.
void BeginLine(LineEditor& editor);

// Feeds one byte to an escape sequence in progress. Returns true when the byte
// belongs to the sequence (and is dropped); false when it does not, which ends
// the sequence. In stage Esc, false means the Esc was a key of its own.
bool StepEscape(EscapeStage& stage, int key);

// Applies one key byte and returns the echo that shows its effect: the
// characters taken, "\b \b" for each character erased, "\n" for Enter.
// `nextWaiting` tells whether another byte had already arrived when this one
// was read; it only matters for Esc, as a terminal sends an extended key's
// whole sequence at once while the Esc key comes alone.
std::string EditLine(LineEditor& editor, int key, bool nextWaiting);

}  // namespace platform
