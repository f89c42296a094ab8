#pragma once
// The part of the console that differs by system: the terminal (or Windows
// console) under it, how a key or a line is read from it with echo and line
// editing, and the break key. Input that is not a terminal is read by the
// rules of console.cpp, which are the same everywhere. InputIsTerminal and
// RestoreTerminal are in console.h.
//
// The two forms: terminal.cpp, raw mode and escape sequences, the break key
// by SIGINT, job control at the prompts (Ctrl+Z and SIGTSTP stop, SIGCONT
// redraws the prompt and the line; SIGTSTP and SIGCONT are watched only
// during these raw reads); win/terminal.cpp, console input records with the
// key's character or scan code, the break key by SetConsoleCtrlHandler, no
// job control (byte 26 stays a key).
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
