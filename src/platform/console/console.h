#pragma once
// The text screen and keyboard of the start dialogue and the closing save.
#include <string>
#include <string_view>

namespace platform {

// Longest line the console takes from the user.
constexpr int ConsoleLineMax = 126;

void ClearScreen();                          // ANSI clear and home on a terminal; nothing otherwise
void Write(std::string_view text);           // text at the cursor, no line end
void WriteLine(std::string_view text = {});  // text and a line end

// One key without echo. The end of input ends the program as the break key does.
int ReadKeyNoEcho();

// One typed line, with echo and the console's line editing, without its line
// end. The end of input ends the program as the break key does.
std::string ReadLine();

// The closing wait: reads and drops one line; the end of input counts as Enter.
void WaitForEnter();

// True when the keys come from a terminal (not a pipe or a file).
bool InputIsTerminal();

// Puts the terminal back into the mode it had when the program started.
// Safe to call at any time and more than once, also from a signal handler.
void RestoreTerminal();

}  // namespace platform
