#pragma once
// The part of the console that differs by system: the terminal (or Windows
// console) under it, how a key or a line is read from it with echo and line
// editing, and the break key. Input that is not a terminal is read by the
// rules of console.cpp, which are the same everywhere. InputIsTerminal and
// RestoreTerminal are in console.h.
#include <string>
#include <string_view>

namespace platform {

// Finds out, on the first call only, whether input and output are a terminal,
// and sets up the break key.
void StartTerminal();

bool OutputIsTerminal();

// Writes all of `text` to standard output; a failure is a run-time error.
void WriteOutput(std::string_view text);

// Clears the terminal's screen and puts the cursor at the top left.
void ClearTerminalScreen();

// One key from the terminal without echo: its character, or 0 for an
// extended key. -1 at the end of input; the break key ends the program.
// `prompt` is what was written since the last read, drawn again where the
// system has job control and the program comes back from a stop.
int ReadTerminalKey(std::string_view prompt);

// One line from the terminal with echo and the console's line editing,
// without its line end. False at the end of input; the break key ends the
// program. `prompt` as for ReadTerminalKey, drawn again with the line typed
// so far.
bool ReadTerminalLine(std::string& line, std::string_view prompt);

}  // namespace platform
